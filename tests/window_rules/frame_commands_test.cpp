/*
 * Tests the rules behind the main frame. Toolbar commands switch shading, view options, joint mode
 * and axis lock; the test reads their effect from settings in a CCommunicator and from the
 * SettingsChanged notices counted on an in-memory port set. It also checks the main view's four
 * areas for a given client size, the window height that fits a panel page without scrolling, and
 * which data folder is chosen. Each test or case builds its own ui::MemoryPorts and CCommunicator,
 * so settings and notices never carry over from earlier work. Checks turns the toolbar state into
 * an id-to-checked map, so a whole expected set is compared at once.
 */
#include <gtest/gtest.h>

#include <map>

#include "services/data_folder.h"
#include "window_rules/frame_commands.h"
#include "window_rules/main_view_layout.h"
#include "window_rules/panel_scroll.h"
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include "platform/ui/memory_ports.h"

using namespace corvina;
using namespace corvina::services;
using namespace corvina::window_rules;

namespace {

// The whole map is compared, so any extra or missing toolbar id fails the test; if an id appeared
// twice, only its last state would survive.
std::map<int, bool> Checks(const CCommunicator& comm) {
    std::map<int, bool> result;
    for (const ToolbarCheck& c : ToolbarChecks(comm)) result[c.id] = c.checked;
    return result;
}

// Only posted notices (not sent ones) are counted, so a notice delivered synchronously would not
// satisfy these expectations.
int SettingsChangedPosts(const ui::MemoryWindowNotices& notices) {
    int n = 0;
    for (const ui::Notice& m : notices.notices) {
        if (m.kind == ui::Notice::Kind::SettingsChanged && !m.sent) ++n;
    }
    return n;
}

}  // namespace

TEST(FrameCommands, ShadingStoresAndTellsTheViewOnlyWhenItChanges) {
    struct Case {
        int command;
        int before;  // -1: no setting yet (Gouraud by default)
        bool changes;
    };
    // With no setting, Gouraud (mode 2) is already in effect, so choosing it changes nothing and
    // writes nothing. Points on an existing 4 is also a no-op, while Gouraud on 3 is a change.
    const Case cases[] = {
        {kIdShadeGouraud, -1, false}, {kIdShadeFlat, -1, true},     {kIdShadeWireframe, 2, true},
        {kIdShadePoints, 1, true},    {kIdShadePoints, 4, false},   {kIdShadeGouraud, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Fresh ports per case keep the notice count below to this case alone.
        ui::MemoryPorts ports;
        CCommunicator comm;
        if (c.before >= 0) comm.WriteSettingInt("dev", "mode", c.before);
        const int mode = ShadingModeOfCommand(c.command);
        EXPECT_EQ(ChooseShadingMode(comm, mode), c.changes);
        // The fallback -7 comes back only when nothing was ever written. A change stores the new
        // mode, and an existing value that did not change already equals it.
        EXPECT_EQ(comm.ReadSettingInt("dev", "mode", -7), c.changes || c.before >= 0 ? mode : -7);
        EXPECT_EQ(SettingsChangedPosts(ports.notices), c.changes ? 1 : 0);
    }
}

TEST(FrameCommands, TogglesInvertFromTheirDefaultsAndTellTheView) {
    ui::MemoryPorts ports;
    CCommunicator comm;
    // "s_mode" starts at 1, "mask" at 0.
    ToggleViewSetting(comm, ViewToggle::SimpleDisplay);
    // Each toggle inverts the effective value, defaults included: s_mode goes from 1 to 0 and mask
    // from 0 to 1.
    ToggleViewSetting(comm, ViewToggle::RenderMask);
    EXPECT_EQ(comm.ReadSettingInt("view", "s_mode", -1), 0);
    EXPECT_EQ(comm.ReadSettingInt("view", "mask", -1), 1);
    // Any non-zero value counts as on, and comes back as 0.
    comm.WriteSettingInt("view", "mask", 7);
    ToggleViewSetting(comm, ViewToggle::RenderMask);
    EXPECT_EQ(comm.ReadSettingInt("view", "mask", -1), 0);
    // One posted notice for each of the three toggles.
    EXPECT_EQ(SettingsChangedPosts(ports.notices), 3);
}

TEST(FrameCommands, ToolbarChecksFollowSettingsAndAxisLock) {
    struct Case {
        int mode;  // -1: unset
        int lock;
        int mask, simple;  // -1: unset
        std::map<int, bool> expected;
    };
    // Lock 3 checks the free-axis button, and 0, 1 and 2 check X, Y and Z. Shading modes 0, 2 and
    // 4 check wireframe, Gouraud and points. The unset limits setting leaves its button checked in
    // every case.
    const Case cases[] = {
        {-1, 3, -1, -1,
         {{kIdShadeGouraud, true}, {kIdShadeFlat, false}, {kIdShadeWireframe, false}, {kIdShadePoints, false},
          {kIdRenderMask, false}, {kIdSimpleDisplay, true}, {kIdAxisFree, true}, {kIdAxisX, false},
          {kIdAxisY, false}, {kIdAxisZ, false}, {kIdJointMode, false}, {kIdJointLimits, true}}},
        {4, 0, 1, 0,
         {{kIdShadeGouraud, false}, {kIdShadeFlat, false}, {kIdShadeWireframe, false}, {kIdShadePoints, true},
          {kIdRenderMask, true}, {kIdSimpleDisplay, false}, {kIdAxisFree, false}, {kIdAxisX, true},
          {kIdAxisY, false}, {kIdAxisZ, false}, {kIdJointMode, false}, {kIdJointLimits, true}}},
        // Mode 3 has no button: none of the four is checked.
        {3, 2, 0, 1,
         {{kIdShadeGouraud, false}, {kIdShadeFlat, false}, {kIdShadeWireframe, false}, {kIdShadePoints, false},
          {kIdRenderMask, false}, {kIdSimpleDisplay, true}, {kIdAxisFree, false}, {kIdAxisX, false},
          {kIdAxisY, false}, {kIdAxisZ, true}, {kIdJointMode, false}, {kIdJointLimits, true}}},
        {0, 1, -1, -1,
         {{kIdShadeGouraud, false}, {kIdShadeFlat, false}, {kIdShadeWireframe, true}, {kIdShadePoints, false},
          {kIdRenderMask, false}, {kIdSimpleDisplay, true}, {kIdAxisFree, false}, {kIdAxisX, false},
          {kIdAxisY, true}, {kIdAxisZ, false}, {kIdJointMode, false}, {kIdJointLimits, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CCommunicator comm;
        if (c.mode >= 0) comm.WriteSettingInt("dev", "mode", c.mode);
        if (c.mask >= 0) comm.WriteSettingInt("view", "mask", c.mask);
        if (c.simple >= 0) comm.WriteSettingInt("view", "s_mode", c.simple);
        // The lock is set in every case, even 3, so the axis checks always follow the lock passed
        // rather than a default.
        ChooseAxisLock(comm, c.lock);
        EXPECT_EQ(Checks(comm), c.expected);
    }
}

TEST(FrameCommands, TheJointButtonTogglesJointModeWithoutRebuildingTheView) {
    ui::MemoryPorts ports;
    CCommunicator comm;
    EXPECT_FALSE(Checks(comm).at(kIdJointMode));
    ToggleJointMode(comm);
    EXPECT_EQ(comm.ReadSettingInt("view", "joint", -1), 1);
    EXPECT_TRUE(Checks(comm).at(kIdJointMode));
    // Any non-zero joint value shows as checked, and the next toggle writes 0.
    comm.WriteSettingInt("view", "joint", 5);
    EXPECT_TRUE(Checks(comm).at(kIdJointMode));
    ToggleJointMode(comm);
    EXPECT_EQ(comm.ReadSettingInt("view", "joint", -1), 0);
    // Unlike the view toggles, joint mode posts no SettingsChanged notice.
    EXPECT_EQ(SettingsChangedPosts(ports.notices), 0);
}

TEST(FrameCommands, TheLimitsButtonIsOnByDefaultAndTogglesTheSetting) {
    ui::MemoryPorts ports;
    CCommunicator comm;
    // With no limits setting stored, the button starts checked, and the first toggle writes 0.
    EXPECT_TRUE(Checks(comm).at(kIdJointLimits));
    ToggleJointLimits(comm);
    EXPECT_EQ(comm.ReadSettingInt("view", "limits", -1), 0);
    EXPECT_FALSE(Checks(comm).at(kIdJointLimits));
    ToggleJointLimits(comm);
    EXPECT_EQ(comm.ReadSettingInt("view", "limits", -1), 1);
    EXPECT_EQ(SettingsChangedPosts(ports.notices), 0);
}

// Commands outside each group map to -1.
TEST(FrameCommands, CommandIdsMapToModesAndLocks) {
    EXPECT_EQ(AxisLockOfCommand(kIdAxisFree), 3);
    EXPECT_EQ(AxisLockOfCommand(kIdAxisX), 0);
    EXPECT_EQ(AxisLockOfCommand(kIdAxisY), 1);
    EXPECT_EQ(AxisLockOfCommand(kIdAxisZ), 2);
    EXPECT_EQ(AxisLockOfCommand(kIdRender), -1);
    EXPECT_EQ(ShadingModeOfCommand(kIdShadePoints), 4);
    EXPECT_EQ(ShadingModeOfCommand(kIdShadeWireframe), 0);
    EXPECT_EQ(ShadingModeOfCommand(kIdShadeFlat), 1);
    EXPECT_EQ(ShadingModeOfCommand(kIdShadeGouraud), 2);
    EXPECT_EQ(ShadingModeOfCommand(kIdHelp), -1);
}

TEST(MainViewLayout, AreasFromTheClientSize) {
    struct Case {
        int w, h, screen;
        LayoutRect tree, tabs, view3d, host;
    };
    // For 1000×700, the tree is 180 wide and 700−12 high, and the tabs start at 1000−6−200 = 794.
    // The 3D view fills 192 to 788, a width of 596. The host starts at y 28 with a height of
    // 688−36 = 652. With the screen 900 high, the 3D view stays 887 high for client heights 899,
    // 900 and 950, while the other areas follow the height minus 12.
    const Case cases[] = {
        {1000, 700, 1080, {6, 6, 180, 688}, {794, 6, 200, 688}, {192, 6, 596, 688}, {6, 28, 188, 652}},
        // Narrower or lower than 604 × 300: laid out as 604 × 300.
        {400, 200, 1080, {6, 6, 180, 288}, {398, 6, 200, 288}, {192, 6, 200, 288}, {6, 28, 188, 252}},
        {604, 300, 1080, {6, 6, 180, 288}, {398, 6, 200, 288}, {192, 6, 200, 288}, {6, 28, 188, 252}},
        {605, 301, 1080, {6, 6, 180, 289}, {399, 6, 200, 289}, {192, 6, 201, 289}, {6, 28, 188, 253}},
        // As high as the screen: only the 3D view is kept a row shorter.
        {1200, 900, 900, {6, 6, 180, 888}, {994, 6, 200, 888}, {192, 6, 796, 887}, {6, 28, 188, 852}},
        {1200, 950, 900, {6, 6, 180, 938}, {994, 6, 200, 938}, {192, 6, 796, 887}, {6, 28, 188, 902}},
        {1200, 899, 900, {6, 6, 180, 887}, {994, 6, 200, 887}, {192, 6, 796, 887}, {6, 28, 188, 851}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const MainViewLayout l = ComputeMainViewLayout(c.w, c.h, c.screen);
        EXPECT_EQ(l.tree, c.tree);
        EXPECT_EQ(l.tabs, c.tabs);
        EXPECT_EQ(l.view3d, c.view3d);
        EXPECT_EQ(l.host, c.host);
    }
}

// For each page, the height from MainViewHeightForPage must leave the host tall enough to switch
// its scroll bar off.
TEST(MainViewLayout, AViewHighEnoughForAPageHostsItWithoutScrolling) {
    for (const int page : {0, 252, 686, 799, 1200}) {
        SCOPED_TRACE(page);
        const int height = MainViewHeightForPage(page);
        const MainViewLayout l = ComputeMainViewLayout(800, height, 2000);
        EXPECT_FALSE(ScrollBarForPage(page, l.host.height).enabled);
        // One pixel less must turn the bar on, unless the height is already the minimum. Below
        // that, the layout is clamped to the minimum, so the host cannot shrink.
        EXPECT_TRUE(ScrollBarForPage(page, ComputeMainViewLayout(800, height - 1, 2000).host.height).enabled ||
                    height == kMainViewMinHeight);
    }
}

TEST(DataFolder, BesideTheProgramOrInTheInstallationsShareFolder) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps concurrent runs apart, and the removal clears
    // anything left from an earlier run.
    const fs::path root = fs::path(::testing::TempDir()) / ("corvina-datafolder-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // An installation: PREFIX/bin and PREFIX/share/corvina.
    fs::create_directories(root / "prefix" / "bin");
    fs::create_directories(root / "prefix" / "share" / "corvina");
    EXPECT_EQ(DataFolderFor(root / "prefix" / "bin"), root / "prefix" / "share" / "corvina");
    // A build tree: the data beside the programs wins.
    fs::create_directories(root / "build" / "bin");
    // A drive.dat beside the programs makes the bin folder win, even though share/corvina also
    // exists.
    std::ofstream(root / "build" / "bin" / "drive.dat") << "x|y|\n";
    fs::create_directories(root / "build" / "share" / "corvina");
    EXPECT_EQ(DataFolderFor(root / "build" / "bin"), root / "build" / "bin");
    // Neither: the program's folder, as before.
    fs::create_directories(root / "lone");
    // With neither a data file nor a share folder, the program's own folder is returned.
    EXPECT_EQ(DataFolderFor(root / "lone"), root / "lone");
    // EXPECT failures do not abort the test, so this cleanup still runs after one.
    fs::remove_all(root);
}
