/*
 * Turns toolbar command ids into changes of the shared view settings and reports which toolbar
 * buttons show as checked. Tables map shading buttons to modes and axis buttons to locks 0 to 3.
 * Shading and view toggles write through CCommunicator and post a settings-changed message to the
 * 3D view. ToolbarChecks reads the same state back.
 */
#include "app/frame_commands.h"

#include "platform/ui/ports.h"

namespace corvina::app {

namespace {


struct ShadingButton {
    int id;
    int mode;
};
constexpr ShadingButton kShadingButtons[] = {
    {kIdShadePoints, kShadePoints},
    {kIdShadeWireframe, kShadeWireframe},
    {kIdShadeFlat, kShadeFlat},
    {kIdShadeGouraud, kShadeGouraud},
};
constexpr int kAxisButtons[] = {kIdAxisX, kIdAxisY, kIdAxisZ, kIdAxisFree};  // by lock 0..3

const IntSetting& ToggleSetting(ViewToggle which) {
    // Any value other than SimpleDisplay selects the render mask setting.
    return which == ViewToggle::SimpleDisplay ? kSimpleDisplay : kRenderMask;
}

void TellView3D() { ui::GetPorts().windows->Post(ui::WindowId::View3D, ui::UM_SETTINGS_CHANGED); }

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

bool ChooseShadingMode(CCommunicator& comm, int mode) {
    // Choosing the mode already stored returns false and posts nothing.
    if (comm.Read(kShadingMode) == mode) return false;
    comm.Write(kShadingMode, mode);
    TellView3D();
    return true;
}

void ToggleViewSetting(CCommunicator& comm, ViewToggle which) {
    const int value = comm.Read(ToggleSetting(which));
    // Any nonzero value counts as on and becomes 0; 0 becomes 1.
    comm.Write(ToggleSetting(which), value == 0 ? 1 : 0);
    TellView3D();
}

void ChooseAxisLock(CCommunicator& comm, int lock) { comm.m_nAxisLock = lock; }

void ToggleJointMode(CCommunicator& comm) {
    comm.Write(kJointMode, comm.Read(kJointMode) == 0 ? 1 : 0);
}

std::array<ToolbarCheck, 11> ToolbarChecks(const CCommunicator& comm) {
    // The eleven slots hold four shading buttons, render mask, simple display, four axis locks and
    // joint mode, in that order; a mode matching no button leaves every shading check off.
    std::array<ToolbarCheck, 11> checks{};
    size_t n = 0;
    const int mode = comm.Read(kShadingMode);
    for (const ShadingButton& b : kShadingButtons) checks[n++] = {b.id, b.mode == mode};
    checks[n++] = {kIdRenderMask, comm.Read(kRenderMask) != 0};
    checks[n++] = {kIdSimpleDisplay, comm.Read(kSimpleDisplay) != 0};
    for (int lock = 0; lock < 4; ++lock) checks[n++] = {kAxisButtons[lock], comm.m_nAxisLock == lock};
    checks[n++] = {kIdJointMode, comm.Read(kJointMode) != 0};
    return checks;
}

std::string HelpFilePath(const CCommunicator& comm, ui::InterfaceLanguage language) {
    return comm.GetBaseDirectory() +
           std::string(language == ui::InterfaceLanguage::English ? kEnglishHelpFileName : kHelpFileName);
}

}  // namespace corvina::app
