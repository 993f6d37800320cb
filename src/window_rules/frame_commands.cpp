/*
 * Turns the main frame's command ids into setting changes on the communicator. Two tables tie ids
 * to shading modes and to axis locks. Shading choices and view toggles post a settings notice
 * through the UI ports afterwards. Axis lock and the joint toggles only store their value.
 * ToolbarChecks reads the same settings back into a fixed array of twelve checks.
 */
#include "window_rules/frame_commands.h"

#include "platform/ui/ports.h"

namespace corvina::window_rules {

namespace {

struct ShadingButton {
    int id;
    int mode;
};
// Both lookups scan in order and return at the first matching id.
constexpr ShadingButton kShadingButtons[] = {
    {services::kIdShadePoints, services::kShadePoints},
    {services::kIdShadeWireframe, services::kShadeWireframe},
    {services::kIdShadeFlat, services::kShadeFlat},
    {services::kIdShadeGouraud, services::kShadeGouraud},
};
// A button's index in this array is its lock value.
constexpr int kAxisButtons[] = {services::kIdAxisX, services::kIdAxisY, services::kIdAxisZ, services::kIdAxisFree};  // by lock 0..3

const services::IntSetting& ToggleSetting(ViewToggle which) {
    return which == ViewToggle::SimpleDisplay ? services::kSimpleDisplay : services::kRenderMask;
}

// Only shading choices and view toggles call this; joint settings are read at each press, and the
// axis lock lives only in m_nAxisLock.
void TellView3D() { ui::GetPorts().notices->PostSettingsChanged(); }

}  // namespace

int ShadingModeOfCommand(int id) {
    for (const ShadingButton& b : kShadingButtons) {
        if (b.id == id) return b.mode;
    }
    return -1;
}

int AxisLockOfCommand(int id) {
    for (int lock = 0; lock < 4; ++lock) {
        if (kAxisButtons[lock] == id) return lock;
    }
    return -1;
}

bool ChooseShadingMode(services::CCommunicator& comm, int mode) {
    // An unchanged choice writes nothing and posts no notice.
    if (comm.Read(services::kShadingMode) == mode) return false;
    comm.Write(services::kShadingMode, mode);
    TellView3D();
    return true;
}

void ToggleViewSetting(services::CCommunicator& comm, ViewToggle which) {
    const int value = comm.Read(ToggleSetting(which));
    // Any nonzero value counts as on: 5 becomes 0, and 0 becomes 1.
    comm.Write(ToggleSetting(which), value == 0 ? 1 : 0);
    TellView3D();
}

// No range check: a lock outside 0..3 leaves every axis button unchecked in ToolbarChecks.
void ChooseAxisLock(services::CCommunicator& comm, int lock) { comm.m_nAxisLock = lock; }

void ToggleJointMode(services::CCommunicator& comm) {
    // Nothing is told; the view reads the setting at each press.
    comm.Write(services::kJointMode, comm.Read(services::kJointMode) == 0 ? 1 : 0);
}

void ToggleJointLimits(services::CCommunicator& comm) {
    comm.Write(services::kJointLimits, comm.Read(services::kJointLimits) == 0 ? 1 : 0);
}

std::array<ToolbarCheck, 12> ToolbarChecks(const services::CCommunicator& comm) {
    // 4 shading + 2 view toggles + 4 axes + 2 joint buttons fill exactly 12 slots, so another
    // button needs a larger array.
    std::array<ToolbarCheck, 12> checks{};
    size_t n = 0;
    const int mode = comm.Read(services::kShadingMode);
    // A mode with no table entry leaves all four shading buttons unchecked.
    for (const ShadingButton& b : kShadingButtons) checks[n++] = {b.id, b.mode == mode};
    checks[n++] = {services::kIdRenderMask, comm.Read(services::kRenderMask) != 0};
    checks[n++] = {services::kIdSimpleDisplay, comm.Read(services::kSimpleDisplay) != 0};
    for (int lock = 0; lock < 4; ++lock) checks[n++] = {kAxisButtons[lock], comm.m_nAxisLock == lock};
    checks[n++] = {services::kIdJointMode, comm.Read(services::kJointMode) != 0};
    checks[n++] = {services::kIdJointLimits, comm.Read(services::kJointLimits) != 0};
    return checks;
}

std::string HelpFilePath(const services::CCommunicator& comm, ui::InterfaceLanguage language) {
    // The file name is joined straight to the base directory with nothing in between. Only English
    // picks the English page.
    return comm.GetBaseDirectory() +
           std::string(language == ui::InterfaceLanguage::English ? kEnglishHelpFileName : kHelpFileName);
}

}  // namespace corvina::window_rules
