#pragma once
// The 3D view's context menu: its items in order and which of them can be chosen. The
// window shows it at the cursor and hands the chosen command back to the view.
#include <string>
#include <vector>

#include "platform/text/core_text.h"
#include "platform/text/listed_text.h"
#include "services/command_ids.h"

namespace corvina::view3d {

// The menu's command ids live with all the others.
using services::kCmdCentre;
using services::kCmdDelete;
using services::kCmdMirrorPose;
using services::kCmdSavePose;
using services::kCmdPin;
using services::kCmdResetAllPoses;
using services::kCmdResetPose;
using services::kCmdSelectCamera;
using services::kCmdUndo;
using services::kCmdUnpin;

struct MenuItem {
    int command = 0;   // 0: a separator
    text::CoreText text;
    bool enabled = true;
};

struct ContextMenu {
    std::vector<MenuItem> items;
    const MenuItem* Find(int command) const;
};

// What the rules depend on.
struct ContextMenuState {
    bool undoListEmpty = true;
    // The kind of the selected item's parent item contains "ADD": the selection is an added part.
    bool selectionIsAddedPart = false;
    // Joint mode is on: the menu offers the pose entries.
    bool jointMode = false;
    bool selectionIsBodyPart = false;
    bool figureHasBodyParts = false;
    bool selectionHasOpposite = false;  // the selected limb has a counterpart on the other side
    bool selectionIsLimbEnd = false;    // a hand or a foot: it can be pinned
    bool selectionIsPinned = false;
};

ContextMenu BuildContextMenu(const ContextMenuState& state);

// Every text the menu can show.
text::TextList ContextMenuTexts();

}  // namespace corvina::view3d
