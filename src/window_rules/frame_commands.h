#pragma once
// The main frame's commands as rules over the settings and the edit state: which setting a
// command changes, whom it tells, and which toolbar buttons are checked afterwards. The
// window side only maps its buttons and menu items onto these.
#include <array>
#include <string>
#include <string_view>

#include "platform/ui/interface_language.h"
#include "services/command_ids.h"
#include "services/communicator.h"

namespace corvina::window_rules {

// The tolerance the smoothing command hands to the 3D view.
inline constexpr float kSmoothingTolerance = 0.01f;

// The shading mode a command chooses, or -1 when id is no shading command.
int ShadingModeOfCommand(int id);
// The axis lock a command chooses (0 X, 1 Y, 2 Z, 3 free), or -1.
int AxisLockOfCommand(int id);

// Stores mode in "dev"/"mode" and tells the 3D view (later) when it differs
// from the setting; false (and nothing told) when it is already the mode.
bool ChooseShadingMode(services::CCommunicator& comm, int mode);

enum class ViewToggle { SimpleDisplay, RenderMask };  // "view"/"s_mode", "view"/"mask"
// Stores the logical inverse of the setting (0 or 1) and tells the 3D view (later).
void ToggleViewSetting(services::CCommunicator& comm, ViewToggle which);

void ChooseAxisLock(services::CCommunicator& comm, int lock);

// Joint mode on or off ("view"/"joint", 0 by default). The view reads it at each press, so
// nothing needs rebuilding.
void ToggleJointMode(services::CCommunicator& comm);
// Joint limits on or off ("view"/"limits", 1 by default), read at each press like joint mode.
void ToggleJointLimits(services::CCommunicator& comm);

struct ToolbarCheck {
    int id;
    bool checked;
};
// The check state of every button that has one, from the settings and the axis lock: one
// shading button of "dev"/"mode" (none for an unknown mode), the two view toggles, and the
// axis button of m_nAxisLock, the joint button and the limits button.
std::array<ToolbarCheck, 12> ToolbarChecks(const services::CCommunicator& comm);

// The help page in the base directory for the interface language: "MoldraHelp.HTML", the
// program's own, or its English counterpart "MoldraHelp_en.HTML".
std::string HelpFilePath(const services::CCommunicator& comm,
                         ui::InterfaceLanguage language = ui::InterfaceLanguage::Japanese);
inline constexpr std::string_view kHelpFileName = "MoldraHelp.HTML";
inline constexpr std::string_view kEnglishHelpFileName = "MoldraHelp_en.HTML";

}  // namespace corvina::window_rules
