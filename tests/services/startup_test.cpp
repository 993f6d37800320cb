#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/os/user_profile.h"
#include "platform/ui/memory_ports.h"
#include "services/core_startup.h"
#include "services/startup.h"
#include "support/temp_folder_test.h"

using namespace corvina;
namespace fs = std::filesystem;

TEST(CommandLine, BaseDirectoryOptionThenEnvironmentThenProgramFolder) {
    struct Case {
        std::vector<std::string> args;
        const char* home;
        std::string baseDir;
        std::string startupFile;
        bool splash;
    };
    const Case cases[] = {
        {{"corvina"}, nullptr, "/opt/my.app/bin/", "", true},
        {{"corvina", "scene.cvn"}, nullptr, "/opt/my.app/bin/", "scene.cvn", true},
        {{"corvina", "--base-dir", "/data/c"}, "/home/x", "/data/c/", "", true},
        {{"corvina", "--base-dir=/data/c/", "a.cvn", "b.cvn"}, nullptr, "/data/c/", "a.cvn", true},
        {{"corvina"}, "/home/x/corvina", "/home/x/corvina/", "", true},
        {{"corvina", "-Embedding"}, "", "/opt/my.app/bin/", "", false},
        {{"corvina", "/automation"}, nullptr, "/opt/my.app/bin/", "", false},
        {{"corvina", "--base-dir", "/a/./b/../c"}, nullptr, "/a/c/", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        auto cl = services::ParseCommandLine(c.args, c.home, "/opt/my.app/bin");
        EXPECT_EQ(cl.baseDir, c.baseDir);
        EXPECT_EQ(cl.startupFile, c.startupFile);
        EXPECT_EQ(cl.showSplash, c.splash);
    }
    // A relative directory is taken from the working directory once, at start.
    auto cl = services::ParseCommandLine(std::vector<std::string>{"corvina", "--base-dir", "rel"}, nullptr, "/x");
    EXPECT_EQ(cl.baseDir, (fs::current_path() / "rel").string() + "/");
}

TEST(DriveFile, FirstLineIsTheFolderListCutAt255Bytes) {
    auto d = services::ParseDriveText("/d1/|/d2/\r\nsecond\r\nthird");
    EXPECT_EQ(d.folders, "/d1/|/d2/");
    EXPECT_EQ(d.second, "second");
    EXPECT_EQ(services::ParseDriveText(std::string(300, 'a')).folders, std::string(255, 'a'));
    EXPECT_EQ(services::ParseDriveText("").folders, "");
    EXPECT_EQ(services::VolumeList("/b/"), "/b/disk1.vd|/b/disk2.vd|");
}

// Each test has a runtime folder of its own, so its lock meets no other test's or a
// running program's.
class Startup : public corvina::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        const char* former = std::getenv("XDG_RUNTIME_DIR");
        if (former) m_formerRuntime = former;
        fs::create_directories(m_dir / "runtime");
        ::setenv("XDG_RUNTIME_DIR", (m_dir / "runtime").c_str(), 1);
        // The user's configuration folder of this test, apart from the program's folder m_dir.
        os::SetUserProfilePath(Config() / "Corvina.ini");
    }
    void TearDown() override {
        os::SetUserProfilePath(os::UserProfile::DefaultPath("Orvane", "Corvina"));
        if (m_formerRuntime) ::setenv("XDG_RUNTIME_DIR", m_formerRuntime->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
        TempFolderTest::TearDown();
    }
    services::StartOptions Headless() const {
        services::StartOptions o;
        o.commandLine.baseDir = m_dir.string() + "/";
        return o;
    }
    services::StartOptions WindowStart(std::string startupFile = "") const {
        services::StartOptions o = Headless();
        o.mode = services::StartMode::Window;
        o.commandLine.startupFile = std::move(startupFile);
        return o;
    }
    fs::path Config() const { return m_dir / "config" / "Orvane"; }
    std::optional<std::string> m_formerRuntime;
};

TEST_F(Startup, WithoutVolumesTheDriveFoldersServeTheEntries) {
    ui::MemoryPorts ports;
    Write(m_dir / "drive.dat", "data1||" + (m_dir / "data2").string() + "|\nignored\n");
    Write(m_dir / "data1" / "Parts" / "head.x", "one");
    Write(m_dir / "data2" / "PARTS" / "HEAD.X", "two");
    Write(m_dir / "data2" / "only2.txt", "2");
    services::CCommunicator comm;
    std::optional<services::CoreStartup> startup(std::in_place, comm, WindowStart("scene.cvn"));
    // Both volumes are missing: each says so once and its folder stands in.
    EXPECT_EQ(ports.messageBox.shown.size(), 2u);
    ASSERT_EQ(comm.m_sources.Count(), 2u);
    EXPECT_EQ(comm.GetStartupFile(), "scene.cvn");
    EXPECT_EQ(comm.m_nAxisLock, 3);

    uint32_t size = 0;
    const uint8_t* data = comm.ReadEntry("parts\\head.x", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "one");
    EXPECT_EQ(data[size], 0);
    // What the first folder lacks comes from the second, without a prompt.
    data = comm.ReadEntry("ONLY2.TXT", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "2");
    EXPECT_EQ(ports.messageBox.shown.size(), 2u);
    // A folder that is gone asks for its medium, and a Cancel ends the read there.
    fs::rename(m_dir / "data1", m_dir / "away");
    EXPECT_EQ(comm.ReadEntry("ONLY2.TXT", &size), nullptr);
    EXPECT_EQ(ports.messageBox.shown.size(), 3u);

    comm.WriteSettingInt("dev", "mode", 0);
    startup.reset();
    EXPECT_EQ(comm.m_sources.Count(), 0u);
    EXPECT_TRUE(fs::exists(Config() / "profile.dat"));
}

TEST_F(Startup, MissingDriveFileGivesTheBuiltInListWhichNamesNoFolderHere) {
    ui::MemoryPorts ports;
    services::CCommunicator comm;
    services::CoreStartup startup(comm, Headless());
    ASSERT_EQ(comm.m_sources.Count(), 2u);
    // The folder stand-in cannot read the entry: the CD prompt, answered Cancel.
    uint32_t size = 0;
    EXPECT_EQ(comm.ReadEntry("PARTS\\HEAD.X", &size), nullptr);
    ASSERT_EQ(ports.messageBox.shown.size(), 3u);
    EXPECT_EQ(ports.messageBox.shown[2].buttons, ui::MsgButtons::RetryCancel);
}

TEST_F(Startup, WindowModeSavesAndTakesTheSceneFileHeadlessModeNeither) {
    struct Case {
        services::StartMode mode;
        bool saves;
        const char* startupFile;
    };
    const Case cases[] = {
        {services::StartMode::Window, true, "scene.cvn"},
        {services::StartMode::Headless, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saves ? "window" : "headless");
        ui::MemoryPorts ports;
        fs::remove(Config() / "profile.dat");
        Write(Config() / "profile.dat", "");  // an empty store: no settings yet
        services::CCommunicator comm;
        comm.m_nAxisLock = 0;
        comm.SetBaseDirectory("/former/");
        services::StartOptions options = c.mode == services::StartMode::Window ? WindowStart() : Headless();
        options.commandLine.startupFile = "scene.cvn";
        {
            services::CoreStartup startup(comm, options);
            ASSERT_TRUE(startup.IsRunning());
            EXPECT_EQ(comm.GetBaseDirectory(), m_dir.string() + "/");
            EXPECT_EQ(comm.m_nAxisLock, 3);
            EXPECT_EQ(comm.m_sources.Count(), 2u);
            EXPECT_EQ(comm.GetStartupFile(), c.startupFile);
            comm.WriteSettingInt("dev", "mode", 4);
        }
        // Everything undone: archive closed, settings gone, the former base directory back.
        EXPECT_EQ(comm.m_sources.Count(), 0u);
        EXPECT_EQ(comm.ReadSettingInt("dev", "mode", -1), -1);
        EXPECT_EQ(comm.GetBaseDirectory(), "/former/");
        EXPECT_EQ(comm.GetStartupFile(), "");
        services::CCommunicator again;
        again.SetBaseDirectory(m_dir.string() + "/");
        again.LoadSettings(services::kSettingsFile);
        EXPECT_EQ(again.ReadSettingInt("dev", "mode", -1), c.saves ? 4 : -1);
    }
}

TEST_F(Startup, SingleInstanceLock) {
    // held: another copy holds the lock; broken: the runtime folder cannot hold a lock file.
    enum class World { Free, Held, Broken };
    struct Case {
        const char* name;
        World world;
        services::CoreStartup::State state;
        int exitStatus;
        bool message;
    };
    const Case cases[] = {
        {"free", World::Free, services::CoreStartup::State::Running, 0, false},
        {"held", World::Held, services::CoreStartup::State::AlreadyRunning, 0, false},
        {"broken", World::Broken, services::CoreStartup::State::LockFailed, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::MemoryPorts ports;
        std::optional<os::SingleInstanceLock> other;
        if (c.world == World::Held) other.emplace(services::kInstanceName);
        if (c.world == World::Broken) ::setenv("XDG_RUNTIME_DIR", (m_dir / "no such folder").c_str(), 1);
        Write(m_dir / "drive.dat", "data1|data2|\n");
        services::CCommunicator comm;
        {
            services::CoreStartup startup(comm, WindowStart("scene.cvn"));
            EXPECT_EQ(startup.GetState(), c.state);
            EXPECT_EQ(startup.IsRunning(), c.state == services::CoreStartup::State::Running);
            EXPECT_EQ(startup.ExitStatus(), c.exitStatus);
            // A refused start goes no further: no archive, no scene file.
            EXPECT_EQ(comm.m_sources.Count(), startup.IsRunning() ? 2u : 0u);
            EXPECT_EQ(comm.GetStartupFile().empty(), !startup.IsRunning());
            if (c.message) {
                ASSERT_EQ(ports.messageBox.shown.size(), 1u);
                EXPECT_EQ(ports.messageBox.shown[0].text, "Error:[CreateMutex]");
                EXPECT_EQ(ports.messageBox.shown[0].caption, "Error");
                EXPECT_EQ(ports.messageBox.shown[0].buttons, ui::MsgButtons::Ok);
                EXPECT_EQ(ports.messageBox.shown[0].icon, ui::MsgIcon::None);
            } else {
                // The volumes are missing; their messages are all there is.
                for (const ui::ShownMessage& m : ports.messageBox.shown) EXPECT_NE(m.caption, "Error");
            }
            // Headless starts never take the lock, so they run beside a window program.
            services::CCommunicator second;
            services::CoreStartup headless(second, Headless());
            EXPECT_TRUE(headless.IsRunning());
        }
        ::setenv("XDG_RUNTIME_DIR", (m_dir / "runtime").c_str(), 1);
        // The lock is let go with the start-up object.
        other.reset();
        os::SingleInstanceLock after(services::kInstanceName);
        EXPECT_EQ(after.GetState(), os::SingleInstanceLock::State::Acquired);
    }
}

TEST_F(Startup, AStepThatThrowsUndoesTheStepsBeforeIt) {
    ui::MemoryPorts ports;
    services::CCommunicator comm;
    comm.SetBaseDirectory("/former/");
    services::StartOptions options = WindowStart();
    options.openArchive = [](archive::CDataSourceList& sources) {
        sources.OpenSources("/nowhere/disk1.vd|", "/nowhere/d1/|", ".X;", {});
        throw std::runtime_error("archive");
    };
    EXPECT_THROW(services::CoreStartup(comm, options), std::runtime_error);
    EXPECT_EQ(comm.m_sources.Count(), 0u);
    EXPECT_EQ(comm.GetBaseDirectory(), "/former/");
    // The settings of the failed start were saved like any exit's, and the lock is free.
    EXPECT_TRUE(fs::exists(Config() / "profile.dat"));
    os::SingleInstanceLock after(services::kInstanceName);
    EXPECT_EQ(after.GetState(), os::SingleInstanceLock::State::Acquired);
}

// The settings are the user's: they live in the user's configuration folder beside the
// per-user profile, never beside the program, which many users share and which may not be
// writable. A file left beside the program by an older version is read once, when the user
// has none of their own yet.
TEST_F(Startup, SettingsLiveInTheUsersConfigFolderAndAnOldFileBesideTheProgramIsReadOnce) {
    ui::MemoryPorts ports;
    Write(m_dir / "drive.dat", "data1|data2|\n");
    auto storeWith = [](int width) {
        services::CCommunicator c;
        c.WriteSettingInt("render", "width", width);
        return c.m_mapSettings.Serialize();
    };
    const std::vector<uint8_t> old = storeWith(1024);
    ASSERT_TRUE(os::WriteFileAtomic(m_dir / "profile.dat", old));
    auto programFolder = [this] {
        std::vector<std::string> names;
        // (The test's own configuration and runtime folders lie in it too.)
        for (const auto& e : fs::directory_iterator(m_dir))
            if (e.path().filename() != "config" && e.path().filename() != "runtime") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = programFolder();

    struct Run {
        services::StartMode mode;
        int widthRead;  // what start-up read
    };
    // The old file is read the first time; from then on the user's own, though the old one changes.
    const Run runs[] = {{services::StartMode::Window, 1024}, {services::StartMode::Window, 1024},
                        {services::StartMode::Headless, 1024}};
    int mode = 0;
    for (const Run& r : runs) {
        SCOPED_TRACE(mode);
        services::CCommunicator comm;
        {
            services::CoreStartup startup(comm, r.mode == services::StartMode::Window ? WindowStart() : Headless());
            ASSERT_TRUE(startup.IsRunning());
            EXPECT_EQ(comm.ReadSettingInt("render", "width", 640), r.widthRead);
            comm.WriteSettingInt("dev", "mode", ++mode);
        }
        ASSERT_TRUE(os::WriteFileAtomic(m_dir / "profile.dat", storeWith(800)));
    }
    // Saved in the user's folder (the window starts only), atomically: no temporary left.
    services::CCommunicator saved;
    ASSERT_TRUE(saved.m_mapSettings.Deserialize(os::ReadWholeFile(Config() / "profile.dat").value_or(std::vector<uint8_t>{})));
    EXPECT_EQ(saved.ReadSettingInt("render", "width", 640), 1024);
    EXPECT_EQ(saved.ReadSettingInt("dev", "mode", 0), 2);
    std::vector<std::string> config;
    for (const auto& e : fs::directory_iterator(Config())) config.push_back(e.path().filename().string());
    EXPECT_EQ(config, std::vector<std::string>{"profile.dat"});
    // Nothing was written beside the program.
    EXPECT_EQ(programFolder(), before);
    EXPECT_EQ(os::ReadWholeFile(m_dir / "profile.dat"), storeWith(800));
}
