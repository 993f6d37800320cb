/*
 * Builds the 3D view's context menu from a ContextMenuState. Nine fixed entries (move, camera,
 * delete, undo, with separators) come first, and eight pose and pin entries follow only in joint
 * mode. Every text comes from one macro list expanded twice: once into the accessors in menu_text,
 * once into the table ContextMenuTexts returns. That keeps the two in step.
 */
#include "view3d/context_menu.h"

#include "view3d/drag.h"

namespace corvina::view3d {

namespace {

// The menu's texts; the window side translates them, so an item added here needs its
// English in the catalogue.
#define CORVINA_MENU_TEXTS(X)             \
    X(planeMove, "平面移動")              \
    X(zMove, "ズーム")                    \
    X(rotate, "回転")                     \
    X(selectCamera, "カメラを選択")       \
    X(centre, "センタリング")             \
    X(remove, "削除")                     \
    X(undo, "取り消し")                   \
    X(resetPose, "ポーズを戻す")          \
    X(resetAllPoses, "全身のポーズを戻す") \
    X(mirrorPose, "左右反転コピー")       \
    X(savePose, "ポーズを保存…")          \
    X(pin, "固定")                        \
    X(unpin, "固定を解除")

namespace menu_text {
// Each entry becomes an accessor in menu_text, such as planeMove(), which BuildContextMenu calls.
CORVINA_MENU_TEXTS(CORVINA_LISTED_TEXT)
}  // namespace menu_text

}  // namespace

text::TextList ContextMenuTexts() {
    // Static, so the table is built once and lives for the whole run.
    static constexpr text::ListedText kTexts[] = {
        CORVINA_MENU_TEXTS(CORVINA_LISTED_ENTRY)
    };
    return kTexts;
}

// Linear search for the first item with that command; Find(0) returns the first separator.
const MenuItem* ContextMenu::Find(int command) const {
    for (const MenuItem& item : items)
        if (item.command == command) return &item;
    return nullptr;
}

ContextMenu BuildContextMenu(const ContextMenuState& state) {
    ContextMenu menu;
    namespace t = menu_text;
    // Separators are command 0 with no text. Delete is enabled only for an added part, and Undo
    // only when the undo list has entries.
    menu.items = {
        {kCmdPlaneMove, t::planeMove(), true},
        {kCmdZMove, t::zMove(), true},
        {kCmdRotate, t::rotate(), true},
        {0, {}, true},
        {kCmdSelectCamera, t::selectCamera(), true},
        {kCmdCentre, t::centre(), true},
        {0, {}, true},
        {kCmdDelete, t::remove(), state.selectionIsAddedPart},
        {kCmdUndo, t::undo(), !state.undoListEmpty},
    };
    // In joint mode the menu grows from 9 to 17 items.
    if (state.jointMode) {
        menu.items.push_back({0, {}, true});
        menu.items.push_back({kCmdResetPose, t::resetPose(), state.selectionIsBodyPart});
        menu.items.push_back({kCmdResetAllPoses, t::resetAllPoses(), state.figureHasBodyParts});
        menu.items.push_back({kCmdMirrorPose, t::mirrorPose(), state.selectionHasOpposite});
        menu.items.push_back({kCmdSavePose, t::savePose(), state.figureHasBodyParts});
        menu.items.push_back({0, {}, true});
        // Pin needs an unpinned hand or foot, so Pin and Unpin are never enabled together.
        menu.items.push_back({kCmdPin, t::pin(), state.selectionIsLimbEnd && !state.selectionIsPinned});
        menu.items.push_back({kCmdUnpin, t::unpin(), state.selectionIsPinned});
    }
    return menu;
}

}  // namespace corvina::view3d
