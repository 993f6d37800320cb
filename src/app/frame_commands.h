#pragma once
// The main frame's commands as rules over the settings and the edit state: which setting a
// command changes, whom it tells, and which toolbar buttons are checked afterwards. The
// window side only maps its buttons and menu items onto these.
#include <array>
#include <string>
#include <string_view>

#include "app/communicator.h"

namespace corvina::app {

// Command ids: the framework's standard ones, then the program's own.
enum CommandId : int {
    kIdFileNew = 57600,
    kIdFileOpen = 57601,
    kIdFileSave = 57603,
    kIdFileSaveAs = 57604,
    kIdFileMru1 = 57616,  // the recent files follow this one
    kIdEditUndo = 57643,  // Ctrl+Z, Alt+Backspace: the 3D view's undo
    kIdAppAbout = 57664,
    kIdAppExit = 57665,
    kIdViewToolbar = 59392,
    kIdViewStatusBar = 59393,
    kIdRenderMenu = 32774,
    kIdAxisFree = 32777,
    kIdAxisX = 32778,
    kIdAxisY = 32779,
    kIdAxisZ = 32780,
    kIdShadePoints = 32781,
    kIdShadeWireframe = 32782,
    kIdShadeFlat = 32783,
    kIdShadeGouraud = 32784,
    kIdRender = 32785,
    kIdSmooth = 32786,
    kIdSimpleDisplay = 32787,
    kIdRenderMask = 32788,
    kIdHelp = 32789,
    kIdApplyCollection = 32794,
    // Beyond the first version's ids.
    kIdJointMode = 32900,  // drags of a body part turn it at its joint ("view"/"joint")
};

// The tolerance the smoothing command hands to the 3D view.
inline constexpr float kSmoothingTolerance = 0.01f;

// The shading mode a command chooses, or -1 when id is no shading command.
int ShadingModeOfCommand(int id);
// The axis lock a command chooses (0 X, 1 Y, 2 Z, 3 free), or -1.
int AxisLockOfCommand(int id);

// Stores mode in "dev"/"mode" and posts UM_SETTINGS_CHANGED to the 3D view when it differs
// from the setting; false (and nothing told) when it is already the mode.
bool ChooseShadingMode(CCommunicator& comm, int mode);

enum class ViewToggle { SimpleDisplay, RenderMask };  // "view"/"s_mode", "view"/"mask"
// Stores the logical inverse of the setting (0 or 1) and posts UM_SETTINGS_CHANGED to the 3D view.
void ToggleViewSetting(CCommunicator& comm, ViewToggle which);

void ChooseAxisLock(CCommunicator& comm, int lock);

// Joint mode on or off ("view"/"joint", 0 by default). The view reads it at each press, so
// nothing needs rebuilding.
void ToggleJointMode(CCommunicator& comm);

struct ToolbarCheck {
    int id;
    bool checked;
};
// The check state of every button that has one, from the settings and the axis lock: one
// shading button of "dev"/"mode" (none for an unknown mode), the two view toggles, and the
// axis button of m_nAxisLock, and the joint button.
std::array<ToolbarCheck, 11> ToolbarChecks(const CCommunicator& comm);

// "MoldraHelp.HTML" in the base directory.
std::string HelpFilePath(const CCommunicator& comm);
inline constexpr std::string_view kHelpFileName = "MoldraHelp.HTML";

}  // namespace corvina::app
