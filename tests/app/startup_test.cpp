/*
 * These tests cover how the application starts. Command-line parsing takes the base directory from
 * --base-dir first, then from the environment value, then from the program folder. The drive text
 * supplies the folder list from its first line. StartCore fills the communicator's source list,
 * which ReadEntry searches in order, and ExitCore empties it. The fixture cases run against
 * MemoryPorts, so each message box is recorded in ports.messageBox.shown rather than displayed,
 * and the tests count those records to see when a prompt appeared.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder_test.h"
#include "app/startup.h"
#include "platform/ui/memory_ports.h"

using namespace corvina;
namespace fs = std::filesystem;

TEST(CommandLine, BaseDirectoryOptionThenEnvironmentThenProgramFolder) {
    // home is passed as the environment value. Both nullptr and an empty string fall back to the
    // program folder.
    struct Case {
        std::vector<std::string> args;
        const char* home;
        std::string baseDir;
        std::string startupFile;
        bool splash;
    };
    // --base-dir beats home in the third row. Only the first file argument becomes startupFile.
    // -Embedding and /automation turn the splash off. Every directory is normalised and ends in
    // one slash, so /a/./b/../c gives /a/c/.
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
        // The trace is keyed by the last argument, so a failing row can be told apart.
        SCOPED_TRACE(c.args.back());
        // The program folder is given without a trailing slash, and the expected values show one
        // appended.
        auto cl = app::ParseCommandLine(c.args, c.home, "/opt/my.app/bin");
        EXPECT_EQ(cl.baseDir, c.baseDir);
        EXPECT_EQ(cl.startupFile, c.startupFile);
        EXPECT_EQ(cl.showSplash, c.splash);
    }
    // A relative directory is taken from the working directory once, at start.
    auto cl = app::ParseCommandLine(std::vector<std::string>{"corvina", "--base-dir", "rel"}, nullptr, "/x");
    // current_path is read again here, so the test depends on the working directory not changing
    // since the parse.
    EXPECT_EQ(cl.baseDir, (fs::current_path() / "rel").string() + "/");
}

// Only the first line becomes folders, with the CR of a CRLF dropped, and it is cut to 255 bytes.
// An empty input gives an empty list.
TEST(DriveFile, FirstLineIsTheFolderListCutAt255Bytes) {
    auto d = app::ParseDriveText("/d1/|/d2/\r\nsecond\r\nthird");
    EXPECT_EQ(d.folders, "/d1/|/d2/");
    EXPECT_EQ(d.second, "second");
    EXPECT_EQ(app::ParseDriveText(std::string(300, 'a')).folders, std::string(255, 'a'));
    EXPECT_EQ(app::ParseDriveText("").folders, "");
    // Both volume paths are built under the given base, and each one is followed by a bar.
    EXPECT_EQ(app::VolumeList("/b/"), "/b/disk1.vd|/b/disk2.vd|");
}

using Startup = corvina::testing::TempFolderTest;

TEST_F(Startup, WithoutVolumesTheDriveFoldersServeTheEntries) {
    ui::MemoryPorts ports;
    // The relative data1 resolves against the base directory, and the empty item between the bars
    // yields no source. Together with the absolute data2, that makes the two sources checked
    // below.
    Write(m_dir / "drive.dat", "data1||" + (m_dir / "data2").string() + "|\nignored\n");
    Write(m_dir / "data1" / "Parts" / "head.x", "one");
    Write(m_dir / "data2" / "PARTS" / "HEAD.X", "two");
    Write(m_dir / "data2" / "only2.txt", "2");
    app::CCommunicator comm;
    app::CommandLine cl{m_dir.string() + "/", "scene.cvn", true};
    // cl names the temporary folder as base, so drive.dat is read from there.
    app::StartCore(comm, cl, "?");
    // Both volumes are missing: each says so once and its folder stands in.
    EXPECT_EQ(ports.messageBox.shown.size(), 2u);
    ASSERT_EQ(comm.m_sources.Count(), 2u);
    EXPECT_EQ(comm.GetStartupFile(), "scene.cvn");
    EXPECT_EQ(comm.m_nAxisLock, 3);

    uint32_t size = 0;
    // Names match case-insensitively, with backslash as separator. parts\head.x therefore finds
    // Parts/head.x in the first folder, even though data2 also has a HEAD.X.
    const uint8_t* data = comm.ReadEntry("parts\\head.x", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "one");
    // A zero byte follows the entry, so a text entry can be used as a C string.
    EXPECT_EQ(data[size], 0);
    // What the first folder lacks comes from the second, without a prompt.
    data = comm.ReadEntry("ONLY2.TXT", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "2");
    EXPECT_EQ(ports.messageBox.shown.size(), 2u);
    // A folder that is gone asks for its medium, and a Cancel ends the read there.
    fs::rename(m_dir / "data1", m_dir / "away");
    // With data1 gone the first source asks for its medium. The answer ends the read with nullptr,
    // even though data2 still holds ONLY2.TXT.
    EXPECT_EQ(comm.ReadEntry("ONLY2.TXT", &size), nullptr);
    EXPECT_EQ(ports.messageBox.shown.size(), 3u);

    comm.WriteSettingInt("dev", "mode", 0);
    // ExitCore closes every source and writes profile.dat into the base directory.
    app::ExitCore(comm);
    EXPECT_EQ(comm.m_sources.Count(), 0u);
    EXPECT_TRUE(fs::exists(m_dir / "profile.dat"));
}

TEST_F(Startup, MissingDriveFileGivesTheBuiltInListWhichNamesNoFolderHere) {
    ui::MemoryPorts ports;
    app::CCommunicator comm;
    // No drive.dat is written, so the built-in folder list is used. None of its folders exists
    // under this base.
    app::StartCore(comm, {m_dir.string() + "/", "", true}, "?");
    ASSERT_EQ(comm.m_sources.Count(), 2u);
    // The folder stand-in cannot read the entry: the CD prompt, answered Cancel.
    uint32_t size = 0;
    EXPECT_EQ(comm.ReadEntry("PARTS\\HEAD.X", &size), nullptr);
    ASSERT_EQ(ports.messageBox.shown.size(), 3u);
    // The first two messages report the missing volumes. The third is the read's prompt, which
    // offers Retry and Cancel.
    EXPECT_EQ(ports.messageBox.shown[2].buttons, ui::MsgButtons::RetryCancel);
}
