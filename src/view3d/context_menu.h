#pragma once
// The 3D view's context menu: its items in order and which of them can be chosen. The
// window shows it at the cursor and hands the chosen command back to the view.
#include <string>
#include <vector>

namespace corvina::view3d {

inline constexpr int kCmdSelectCamera = 32790;
inline constexpr int kCmdCentre = 32791;
inline constexpr int kCmdDelete = 32792;
inline constexpr int kCmdUndo = 32793;

struct MenuItem {
    int command = 0;   // 0: a separator
    std::string text;  // Shift-JIS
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
};

ContextMenu BuildContextMenu(const ContextMenuState& state);

}  // namespace corvina::view3d
