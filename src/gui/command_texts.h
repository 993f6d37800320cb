#pragma once
// The texts of every frame command: menu text, status-bar prompt and tooltip. One QAction
// per id is made from this table and shared by menu, toolbar and context menu. The texts
// are the Japanese source texts; the frame translates them as it makes its actions.
#include <QString>

namespace corvina::gui {

struct CommandText {
    int id;
    const char* menuText;  // UTF-8; empty for toolbar-only commands
    const char* prompt;    // UTF-8, the status-bar prompt
    const char* tooltip;   // UTF-8
};

// nullptr for an id without texts.
const CommandText* FindCommandText(int id);

// The toolbar's buttons in order; 0 stands for a separator.
extern const int kToolbarOrder[23];

}  // namespace corvina::gui
