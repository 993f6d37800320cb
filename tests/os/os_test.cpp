/*
 * Tests the platform os layer against the real file system, environment and processes, mostly in a
 * per-test temporary folder m_dir. Whole-file reads must take only regular files and never block,
 * and atomic writes must replace or leave files without temporaries. Archive names must resolve
 * case-insensitively without leaving the folder, and the pictures folder must follow XDG settings.
 * Other checks cover the single-instance lock and where its file goes, socket peer checks,
 * starting programs without a shell, and the user profile round trip. Tests that change
 * environment variables or permissions put them back before they end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <thread>

#include "support/temp_folder_test.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/os/user_profile.h"
#include "platform/text/sjis.h"

using namespace corvina;
namespace fs = std::filesystem;

namespace {

using TempDir = corvina::testing::TempFolderTest;

// Builds the string from the byte range, so embedded '\0' bytes are kept for the comparisons.
std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

}  // namespace

using Files = TempDir;

TEST_F(Files, ReadWholeFileReadsFilesOnly) {
    // The embedded '\0' shows that reading does not stop at a zero byte.
    Write(m_dir / "a.bin", std::string("x\0y", 3));
    auto bytes = os::ReadWholeFile(m_dir / "a.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Str(*bytes), std::string("x\0y", 3));
    EXPECT_FALSE(os::ReadWholeFile(m_dir / "missing"));
    // A directory yields no value, just as a missing file does.
    EXPECT_FALSE(os::ReadWholeFile(m_dir));
}

// Whatever lies at a path, a read answers at once: a FIFO nobody writes to would hold an
// open for reading for good, so before the fix this test hung until it let the reader go.
TEST_F(Files, OnlyRegularFilesAreReadAndNothingElseHoldsTheCaller) {
    Write(m_dir / "a.bin", "abc");
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder");
    struct Case {
        fs::path path;
        os::FileError error;
    };
    const Case cases[] = {
        {m_dir / "a.bin", os::FileError::None},
        {m_dir / "fifo", os::FileError::NotRegularFile},
        {m_dir / "folder", os::FileError::NotRegularFile},
        {"/dev/null", os::FileError::NotRegularFile},
        {"/dev/zero", os::FileError::NotRegularFile},
        {m_dir / "missing", os::FileError::Missing},
        {m_dir / "a.bin" / "below", os::FileError::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(os::CheckRegularFile(c.path).error, c.error);
        // The read runs on another thread so that a blocking open shows up as a timeout instead of
        // hanging the whole test run.
        auto reading = std::async(std::launch::async, [&] {
            os::FileProblem problem;
            auto bytes = os::ReadWholeFile(c.path, &problem);
            return std::make_pair(bytes.has_value(), problem.error);
        });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits on what lies there";
            // Let a reader stuck on the FIFO go, so the test can end.
            const int writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        // get() waits for the thread in both cases, so the lambda's reference to c stays valid.
        const auto [read, error] = reading.get();
        // Bytes come back only when no error is expected.
        EXPECT_EQ(read, c.error == os::FileError::None);
        EXPECT_EQ(error, c.error);
    }
    os::FileProblem problem;
    // With a limit of 2 bytes, the 3-byte file is refused as TooLarge.
    EXPECT_FALSE(os::ReadWholeFile(m_dir / "a.bin", &problem, 2));
    EXPECT_EQ(problem.error, os::FileError::TooLarge);
}

TEST(UserPicturesFolder, TheDesktopsFolderElseHome) {
    // The process id in the folder name keeps parallel runs from sharing a home.
    const fs::path home = fs::path(::testing::TempDir()) / ("corvina-home-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "config");
    fs::create_directories(home / "Bilder");
    fs::create_directories(home / "Elsewhere");
    auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // The former values are kept so the end of the test can restore them, or unset variables that
    // were unset.
    const auto formerHome = keep("HOME"), formerConfig = keep("XDG_CONFIG_HOME"), formerPictures = keep("XDG_PICTURES_DIR");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::unsetenv("XDG_PICTURES_DIR");
    // Each call truncates and rewrites config/user-dirs.dirs.
    auto dirs = [&](const std::string& text) { std::ofstream(home / "config" / "user-dirs.dirs") << text; };

    EXPECT_EQ(os::UserPicturesFolder(), home) << "no user-dirs.dirs";
    // The pictures line is found among a comment and other entries, and "$HOME" expands to the
    // HOME set above.
    dirs("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(os::UserPicturesFolder(), home / "Bilder");
    // A configured folder that does not exist falls back to home.
    dirs("XDG_PICTURES_DIR=\"$HOME/Gone\"\n");
    EXPECT_EQ(os::UserPicturesFolder(), home) << "a folder that is not there";
    ::setenv("XDG_PICTURES_DIR", (home / "Elsewhere").c_str(), 1);
    // The XDG_PICTURES_DIR environment variable is used when it names an existing folder.
    EXPECT_EQ(os::UserPicturesFolder(), home / "Elsewhere");

    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    };
    restore("HOME", formerHome);
    restore("XDG_CONFIG_HOME", formerConfig);
    restore("XDG_PICTURES_DIR", formerPictures);
    fs::remove_all(home);
}

TEST_F(Files, WriteFileAtomicReplacesAndLeavesNoTemporary) {
    const fs::path target = m_dir / "profile.dat";
    Write(target, "old contents that are longer");
    const uint8_t data[] = {1, 2, 3};
    // The new data is shorter than the old contents, so nothing of the longer old file may remain.
    ASSERT_TRUE(os::WriteFileAtomic(target, data));
    EXPECT_EQ(Str(*os::ReadWholeFile(target)), "\x01\x02\x03");
    // m_dir must hold only the target, with no temporary left over.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
    // Nothing written and nothing left where it cannot be, with the system's reason.
    struct Case { fs::path target; std::errc reason; };
    fs::create_directories(m_dir / "sub" / "folder");
    // A missing parent folder and a target that is a directory must fail with these system errors.
    const Case cases[] = {
        {m_dir / "no" / "file", std::errc::no_such_file_or_directory},
        {m_dir / "sub" / "folder", std::errc::is_a_directory},
    };
    for (const Case& c : cases) {
        std::error_code error;
        EXPECT_FALSE(os::WriteFileAtomic(c.target, data, &error)) << c.target;
        EXPECT_EQ(error, c.reason) << c.target << ": " << error.message();
    }
    // The failed write left nothing beside "folder" in sub.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "sub"), fs::directory_iterator()), 1);
}

TEST_F(Files, WriteFileAtomicKeepsTheOldFileWhenItCannotWrite) {
    // Root ignores folder permissions, so the failure could not be staged.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const fs::path target = m_dir / "ro" / "f";
    Write(target, "keep");
    // Read and search only: the old file stays readable, but nothing new can be created in the
    // folder.
    fs::permissions(m_dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const uint8_t data[] = {'n', 'e', 'w'};
    EXPECT_FALSE(os::WriteFileAtomic(target, data));
    // Write permission is restored before reading back, and so the folder can be removed later.
    fs::permissions(m_dir / "ro", fs::perms::owner_all);
    EXPECT_EQ(Str(*os::ReadWholeFile(target)), "keep");
}

TEST_F(Files, ResolveCaseInsensitiveFindsArchiveNamesAndRefusesEscapes) {
    // 0x5C is the byte of an ASCII backslash, so resolving must not cut the Shift-JIS name at it.
    const std::string hyo = text::Utf8ToSjis("表");  // second byte 0x5C
    Write(m_dir / "Parts" / "Head.x", "h");
    Write(m_dir / "Parts" / "表" / "eye.txt", "e");   // UTF-8 name on disk
    Write(m_dir / ("sj" + hyo) / "a.txt", "s");       // Shift-JIS name on disk
    // This folder is a sibling of m_dir, outside it, and the link below points at it.
    Write(m_dir.parent_path() / (m_dir.filename().string() + "-outside") / "secret.txt", "no");
    fs::create_symlink(m_dir.parent_path() / (m_dir.filename().string() + "-outside"), m_dir / "link");

    struct Case { std::string name; std::optional<fs::path> found; };
    // Both separators and any letter case must match; names that climb out with "..", absolute
    // paths, drive letters, links leading out, embedded NULs and the empty name must all give
    // nothing.
    const Case cases[] = {
        {"PARTS\\HEAD.X", m_dir / "Parts" / "Head.x"},
        {"parts/head.x", m_dir / "Parts" / "Head.x"},
        {"PARTS\\" + hyo + "\\EYE.TXT", m_dir / "Parts" / "表" / "eye.txt"},
        {"SJ" + hyo + "\\A.TXT", m_dir / ("sj" + hyo) / "a.txt"},
        {"PARTS\\MISSING.X", std::nullopt},
        {"..\\" + m_dir.filename().string() + "-outside\\secret.txt", std::nullopt},
        {"PARTS\\..\\..\\x", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\etc\\passwd", std::nullopt},
        {"C:\\x", std::nullopt},
        {"LINK\\SECRET.TXT", std::nullopt},  // a link that leads out of the folder
        {std::string("PARTS\0X", 7), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(os::ResolveCaseInsensitive(m_dir, c.name), c.found);
    }
    // The outside folder lies beyond m_dir, so it is removed here.
    fs::remove_all(m_dir.parent_path() / (m_dir.filename().string() + "-outside"));
}

TEST(FileNameToSjis, Utf8BecomesShiftJisOtherBytesStay) {
    EXPECT_EQ(os::FileNameToSjis("表.x"), text::Utf8ToSjis("表.x"));
    EXPECT_EQ(os::FileNameToSjis("plain.x"), "plain.x");
    const std::string sjis = text::Utf8ToSjis("ソ");
    // Bytes that are already Shift-JIS are not valid UTF-8 and pass through unchanged.
    EXPECT_EQ(os::FileNameToSjis(sjis), sjis);
}

TEST(System, TickCountAdvancesAndProgramDirectoryIsOurs) {
    uint32_t a = os::GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    uint32_t b = os::GetTickCount();
    // Unsigned subtraction still gives the elapsed time across a 32-bit wrap, and 15 ms below the
    // 20 ms sleep allows for timer granularity.
    EXPECT_GE(uint32_t(b - a), 15u);
    // The program directory is checked by finding the test binary test_os in it.
    EXPECT_TRUE(fs::exists(os::ProgramDirectory() / "test_os"));
}

TEST(System, SecondLockOfTheSameNameIsRefused) {
    // The process id in the name keeps concurrent runs from sharing one lock.
    const std::string name = "test-" + std::to_string(::getpid());
    os::SingleInstanceLock first(name);
    ASSERT_EQ(first.GetState(), os::SingleInstanceLock::State::Acquired);
    {
        // The inner scope ends the second lock before the next one is made.
        os::SingleInstanceLock second(name);
        EXPECT_EQ(second.GetState(), os::SingleInstanceLock::State::HeldElsewhere);
    }
    // A different name gets its own lock while the first is still held.
    os::SingleInstanceLock other(name + "-other");
    EXPECT_EQ(other.GetState(), os::SingleInstanceLock::State::Acquired);
}

TEST_F(Files, TheLockFileLiesInTheRuntimeFolderElseTheTemporaryFolderAndIsNeverALink) {
    const char* former = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> saved = former ? std::optional<std::string>(former) : std::nullopt;
    const std::string name = "test-where-" + std::to_string(::getpid());
    // The lock file name is built the same way: "corvina-", the user id, the name, ".lock".
    const std::string file = "corvina-" + std::to_string(::getuid()) + "-" + name + ".lock";

    ::setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    {
        os::SingleInstanceLock lock(name);
        EXPECT_EQ(lock.GetState(), os::SingleInstanceLock::State::Acquired);
        EXPECT_TRUE(fs::exists(m_dir / file));
    }
    // Removed so that a link can take its place next.
    fs::remove(m_dir / file);
    // A link in the lock's place (someone else's, in a shared folder) is refused, not followed.
    fs::create_symlink(m_dir / "victim", m_dir / file);
    {
        os::SingleInstanceLock lock(name);
        // A link in the lock's place makes the lock fail, and the link's target must not be
        // created through it.
        EXPECT_EQ(lock.GetState(), os::SingleInstanceLock::State::Failed);
        EXPECT_FALSE(fs::exists(m_dir / "victim"));
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    {
        // With XDG_RUNTIME_DIR unset, the lock file goes to the temporary folder.
        os::SingleInstanceLock lock(name);
        EXPECT_EQ(lock.GetState(), os::SingleInstanceLock::State::Acquired);
        EXPECT_TRUE(fs::exists(fs::temp_directory_path() / file));
    }
    fs::remove(fs::temp_directory_path() / file);
    // Restored only if it was set; otherwise it is already unset.
    if (saved) ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
}

// The check a second start and the running copy make of each other: the kernel's record of
// the process at the other end, which a peer cannot fake.
TEST_F(Files, APeerIsThisUsersOnlyWhenTheKernelSaysSo) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of a socketpair belong to this process, so the peer is this user.
    EXPECT_TRUE(os::PeerIsThisUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_FALSE(os::PeerIsThisUser(pipeEnds[0]));  // no socket, no peer
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_FALSE(os::PeerIsThisUser(-1));
    // The '/' in the name becomes '_', and the user id is part of the file name.
    EXPECT_EQ(os::InstanceFilePath("x/y", ".socket").filename(),
              "corvina-" + std::to_string(::getuid()) + "-x_y.socket");

    // Another user's process at the other end (possible to stage only as root): refused.
    if (::getuid() != 0) GTEST_SKIP() << "another user's peer needs root to stage";
    const fs::path path = m_dir / "peer.socket";
    // The folder and, below, the socket file are opened to all users so the lower-privilege child
    // can reach and connect to the socket.
    fs::permissions(m_dir, fs::perms::all);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts the path to fit sun_path and always terminates it.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    fs::permissions(path, fs::perms::all);
    const pid_t child = ::fork();
    if (child == 0) {
        // nobody
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
        char byte;
        (void)::read(s, &byte, 1);  // until the test is done with it
        ::_exit(0);
    }
    // The child's connection is accepted, so the peer the kernel reports is the child's user.
    const int accepted = ::accept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_FALSE(os::PeerIsThisUser(accepted));
    ::close(accepted);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child exits 0 only if it dropped privileges and connected, which makes the refusal above
    // meaningful.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(server);
}

TEST_F(Files, StartProgramPassesArgumentsWithoutAShell) {
    // A shell would split this name at spaces and act on ';' and "$(...)"; touch creating exactly
    // this file shows the argument went through unchanged.
    const fs::path out = m_dir / "a file; with $(spaces)";
    ASSERT_TRUE(os::StartProgram("/usr/bin/touch", {out.string()}));
    // The program runs on its own, so the file is awaited for up to 2 seconds.
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(out));
    // A program that does not exist makes StartProgram return false.
    EXPECT_FALSE(os::StartProgram(m_dir / "no-such-program", {}));
}

TEST_F(Files, UserProfileRoundTrips) {
    const fs::path file = m_dir / "Orvane" / "Corvina.ini";
    os::UserProfile profile(file);
    // Nothing is there yet, so Load fails.
    EXPECT_FALSE(profile.Load());
    // The backslash and newline in the value must survive the save and reload.
    profile.SetString("setup", "setup-path", "/media/cd\\x\nline");
    profile.SetInt("Recent File List", "count", -3);
    // Save succeeds even though the Orvane folder did not exist before.
    ASSERT_TRUE(profile.Save());
    os::UserProfile again(file);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetString("setup", "setup-path", "?"), "/media/cd\\x\nline");
    EXPECT_EQ(again.GetInt("Recent File List", "count", 0), -3);
    // A missing key gives the default passed in.
    EXPECT_EQ(again.GetString("setup", "other", "?"), "?");
}
