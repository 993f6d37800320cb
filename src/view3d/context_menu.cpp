#include "view3d/context_menu.h"

#include "platform/text/sjis.h"
#include "view3d/drag.h"

namespace corvina::view3d {

namespace {

// The texts as the menu shows them, converted once.
struct MenuTexts {
    std::string planeMove = text::Utf8ToSjis("平面移動");
    std::string zMove = text::Utf8ToSjis("ズーム");
    std::string rotate = text::Utf8ToSjis("回転");
    std::string selectCamera = text::Utf8ToSjis("カメラを選択");
    std::string centre = text::Utf8ToSjis("センタリング");
    std::string remove = text::Utf8ToSjis("削除");
    std::string undo = text::Utf8ToSjis("取り消し");
    std::string resetPose = text::Utf8ToSjis("ポーズを戻す");
    std::string resetAllPoses = text::Utf8ToSjis("全身のポーズを戻す");
    std::string mirrorPose = text::Utf8ToSjis("左右反転コピー");
};

const MenuTexts& Texts() {
    static const MenuTexts texts;
    return texts;
}

}  // namespace

const MenuItem* ContextMenu::Find(int command) const {
    for (const MenuItem& item : items)
        if (item.command == command) return &item;
    return nullptr;
}

ContextMenu BuildContextMenu(const ContextMenuState& state) {
    ContextMenu menu;
    const MenuTexts& t = Texts();
    menu.items = {
        {kCmdPlaneMove, t.planeMove, true},
        {kCmdZMove, t.zMove, true},
        {kCmdRotate, t.rotate, true},
        {0, {}, true},
        {kCmdSelectCamera, t.selectCamera, true},
        {kCmdCentre, t.centre, true},
        {0, {}, true},
        {kCmdDelete, t.remove, state.selectionIsAddedPart},
        {kCmdUndo, t.undo, !state.undoListEmpty},
    };
    if (state.jointMode) {
        menu.items.push_back({0, {}, true});
        menu.items.push_back({kCmdResetPose, t.resetPose, state.selectionIsBodyPart});
        menu.items.push_back({kCmdResetAllPoses, t.resetAllPoses, state.figureHasBodyParts});
        menu.items.push_back({kCmdMirrorPose, t.mirrorPose, state.selectionHasOpposite});
    }
    return menu;
}

}  // namespace corvina::view3d
