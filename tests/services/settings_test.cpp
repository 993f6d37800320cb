/*
 * Tests the communicator's settings store and its file: which keys are written, their order by
 * hash bucket, how values of each type convert, and how a damaged or truncated file is rejected as
 * a whole. Further tests cover where the file lives. The fixture points the base directory and the
 * user profile at a temporary folder so the settings file lands there, and it restores the default
 * profile path afterwards. Saved writes the file through SaveSettings and reads the bytes back;
 * WriteFile plants a file for LoadSettings. Append and kSignature build expected files by hand:
 * the signature, a two-byte entry count, then each key and value as a length-prefixed string.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/os/files.h"
#include "platform/os/user_profile.h"
#include "platform/text/sjis.h"
#include "services/communicator.h"
#include "support/temp_folder_test.h"

using namespace corvina;
namespace fs = std::filesystem;

namespace {

class Settings : public corvina::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // The trailing "/" matters because the former file's path is the base directory plus the
        // name concatenated, as the location test shows.
        m_comm.SetBaseDirectory(m_dir.string() + "/");
        // The user's configuration folder of these tests: the settings file lands in m_dir.
        os::SetUserProfilePath(m_dir / "Corvina.ini");
    }
    void TearDown() override {
        // Restores the default location so later tests do not write into a temporary folder that
        // no longer exists.
        os::SetUserProfilePath(os::UserProfile::DefaultPath("Orvane", "Corvina"));
        TempFolderTest::TearDown();
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function returning a
    // value; a failed save or read yields an empty vector.
    std::vector<uint8_t> Saved() {
        EXPECT_TRUE(m_comm.SaveSettings("profile.dat"));
        return os::ReadWholeFile(m_dir / "profile.dat").value_or(std::vector<uint8_t>{});
    }
    // An ASSERT failure inside a void helper returns only from the helper; the calling test goes
    // on.
    void WriteFile(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(os::WriteFileAtomic(m_dir / "profile.dat", bytes)); }

    services::CCommunicator m_comm;
};

// A one-byte length prefix, the file's form for strings shorter than 255 bytes; every key and
// value built here is that short.
void Append(std::vector<uint8_t>* out, std::string_view s) {
    out->push_back(static_cast<uint8_t>(s.size()));
    out->insert(out->end(), s.begin(), s.end());
}

// Sixteen bytes that every settings file starts with; altering any one of them makes loading fail,
// as the damaged-file test checks.
const std::vector<uint8_t> kSignature = {0xe1, 0x22, 0x8a, 0x67, 0xcc, 0x7e, 0xd2, 0x11,
                                         0xb8, 0x94, 0x00, 0x20, 0xaf, 0xd2, 0x08, 0x6e};

}  // namespace

TEST_F(Settings, FileHoldsOnlyWrittenKeysBucketByBucketNewestFirst) {
    EXPECT_FALSE(m_comm.LoadSettings("profile.dat"));
    EXPECT_EQ(m_comm.ReadSettingInt("render", "width", 640), 640);
    EXPECT_EQ(m_comm.ReadSettingString("render", "name", "x"), "x");
    // Buckets: view/mask 4; render/width, render/smooth, render/eye_R 7; dev/mode,
    // render/height 15.
    m_comm.WriteSettingInt("render", "width", 640);
    m_comm.WriteSettingInt("render", "smooth", 1);
    m_comm.WriteSettingInt("dev", "mode", 2);
    m_comm.WriteSettingInt("render", "height", 480);
    m_comm.WriteSettingInt("view", "mask", 0);
    m_comm.WriteSettingString("render", "eye_R", "eye_01a.bmp");
    m_comm.WriteSettingInt("render", "width", 800);  // replaced in place, keeps its position

    std::vector<uint8_t> expected = kSignature;
    // Six entries from seven writes, because the second width replaces the first. Inside bucket 7
    // the order is eye_R, smooth, width: newest first, with width still at the place of its first
    // write.
    expected.insert(expected.end(), {6, 0});
    for (auto [k, v] : {std::pair{"view/mask", "0"}, {"render/eye_R", "eye_01a.bmp"}, {"render/smooth", "1"},
                        {"render/width", "800"}, {"render/height", "480"}, {"dev/mode", "2"}}) {
        Append(&expected, k);
        Append(&expected, v);
    }
    EXPECT_EQ(Saved(), expected);
}

TEST_F(Settings, HashTakesBytesAsSigned) {
    const std::string key = "render/\x83\x5c\x95\x5c";  // "ソ表" after the slash
    EXPECT_EQ(services::SettingsMap::Hash(key), 0xbe592d5fu);
}

TEST_F(Settings, ValuesRoundTripThroughTheFile) {
    const std::string longValue(300, 'v');
    const std::string japanese = text::Utf8ToSjis("背景ソ表.bmp");
    // A real is stored as text with six decimals, so 4.0f reads back as the string "4.000000" and
    // as 4.0f whatever the default.
    m_comm.WriteSettingFloat("view", "field", 4.0f);
    m_comm.WriteSettingString("render", "bg", longValue);
    m_comm.WriteSettingString("render", "name", "");
    m_comm.WriteSettingString("render", "eye_L", japanese);
    // "abc" is no number, so it reads as 0 both as an int and as a real, not as the default.
    m_comm.WriteSettingString("x", "bad", "abc");
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    m_comm.WriteSettingInt("render", "width", -2147483647 - 1);
    for (int i = 0; i < 40; ++i) m_comm.WriteSettingInt("many", std::to_string(i), i);
    const auto file = Saved();
    // The 300-byte value carries the 16-bit length prefix.
    const std::vector<uint8_t> prefix = {0xFF, 0x2C, 0x01};
    EXPECT_NE(std::search(file.begin(), file.end(), prefix.begin(), prefix.end()), file.end());

    services::CCommunicator again;
    again.SetBaseDirectory(m_dir.string() + "/");
    ASSERT_TRUE(again.LoadSettings("profile.dat"));
    EXPECT_EQ(again.ReadSettingString("view", "field", ""), "4.000000");
    for (float def : {1.5f, 4.0f, 0.0f}) EXPECT_EQ(again.ReadSettingFloat("view", "field", def), 4.0f);
    EXPECT_EQ(again.ReadSettingString("render", "bg", ""), longValue);
    EXPECT_EQ(again.ReadSettingString("render", "name", "default"), "");
    EXPECT_EQ(again.ReadSettingString("render", "eye_L", ""), japanese);
    EXPECT_EQ(again.ReadSettingInt("x", "bad", 7), 0);
    EXPECT_EQ(again.ReadSettingFloat("x", "bad", 7.0f), 0.0f);
    EXPECT_EQ(again.ReadSettingInt("render", "width", 0), -2147483647 - 1);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(again.ReadSettingInt("many", std::to_string(i), -1), i);
    // A missing real comes back as its default rounded to six decimals.
    EXPECT_EQ(again.ReadSettingFloat("view", "front", 0.1234567f), 0.123457f);
    // Loading puts each key at its chain's front again, so the chains come back reversed:
    // same entries, same size.
    EXPECT_TRUE(again.SaveSettings("profile.dat"));
    EXPECT_EQ(os::ReadWholeFile(m_dir / "profile.dat").value().size(), file.size());
}

// The same key appears twice and the later value 2 wins; the 0x99 after the two counted entries is
// never read, so loading still succeeds.
TEST_F(Settings, LaterDuplicateWinsAndTrailingBytesAreIgnored) {
    std::vector<uint8_t> file = kSignature;
    file.insert(file.end(), {2, 0});
    Append(&file, "a/b");
    Append(&file, "1");
    Append(&file, "a/b");
    Append(&file, "2");
    file.push_back(0x99);
    WriteFile(file);
    ASSERT_TRUE(m_comm.LoadSettings("profile.dat"));
    EXPECT_EQ(m_comm.ReadSettingInt("a", "b", 0), 2);
}

// Reals that the conversion makes infinite or NaN (a hand-edited profile, a scene file's
// settings) read as 0, as a value that is no number does.
TEST_F(Settings, RealsThatAreNotFiniteReadAsZero) {
    // "1e39" and "-1e39" overflow a float, whose maximum is about 3.4e38, while 3e38 is in range
    // and reads back exactly.
    for (const char* text : {"inf", "-inf", "nan", "NAN", "infinity", "1e999", "1e39", "-1e39"}) {
        m_comm.WriteSettingString("view", "field", text);
        EXPECT_EQ(m_comm.ReadSettingFloat("view", "field", 1.5f), 0.0f) << text;
    }
    m_comm.WriteSettingString("view", "field", "3e38");
    EXPECT_EQ(m_comm.ReadSettingFloat("view", "field", 1.5f), 3e38f);
}

TEST_F(Settings, DamagedFilesLeaveEveryDefault) {
    m_comm.WriteSettingString("render", "name", "out.bmp");
    m_comm.WriteSettingInt("render", "width", 1024);
    const auto good = Saved();
    // Cut short anywhere: nothing of it is kept.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Every proper prefix, the empty one included, fails to load and leaves the map empty, so
        // loading keeps all entries or none.
        WriteFile({good.begin(), good.begin() + static_cast<long>(cut)});
        EXPECT_FALSE(m_comm.LoadSettings("profile.dat"));
        EXPECT_EQ(m_comm.m_mapSettings.Size(), 0u);
        EXPECT_EQ(m_comm.ReadSettingInt("render", "width", 640), 640);
    }
    std::vector<std::vector<uint8_t>> damaged;
    auto wrongSignature = good;
    // Flips the low bit of the last signature byte.
    wrongSignature[15] ^= 1;
    damaged.push_back(wrongSignature);
    // A count far beyond the entries present, then a string length far beyond the end of the file;
    // both fail and keep nothing.
    auto hugeCount = kSignature;
    hugeCount.insert(hugeCount.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 3, 'a', '/', 'b', 1, 'x'});
    damaged.push_back(hugeCount);
    auto longString = kSignature;
    longString.insert(longString.end(), {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'});
    damaged.push_back(longString);
    for (const auto& bytes : damaged) {
        WriteFile(bytes);
        EXPECT_FALSE(m_comm.LoadSettings("profile.dat"));
        EXPECT_EQ(m_comm.m_mapSettings.Size(), 0u);
    }
    // A file that was ignored is replaced at exit.
    WriteFile(wrongSignature);
    m_comm.LoadSettings("profile.dat");
    m_comm.WriteSettingInt("dev", "mode", 1);
    // After a damaged file has been ignored, saving writes a whole new file that starts with the
    // signature again.
    const auto saved = Saved();
    ASSERT_GE(saved.size(), 16u);
    EXPECT_TRUE(std::equal(kSignature.begin(), kSignature.end(), saved.begin()));
}

TEST_F(Settings, ShortBaseDirectorySuppressesSavingAndSavingLeavesNoTemporary) {
    m_comm.WriteSettingInt("dev", "mode", 1);
    ASSERT_TRUE(m_comm.SaveSettings("profile.dat"));
    // Just profile.dat is in the folder after saving, so the write leaves no temporary file beside
    // it. With a base directory of "" or "c", SaveSettings returns false.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
    for (const char* base : {"", "c"}) {
        services::CCommunicator comm;
        comm.SetBaseDirectory(base);
        comm.WriteSettingInt("dev", "mode", 1);
        EXPECT_FALSE(comm.SaveSettings("profile.dat"));
    }
}

// The user's file sits beside the profile path, whatever the base directory, while the former
// file's path is always the base directory plus the name.
TEST_F(Settings, TheFileIsTheUsersWhateverTheBaseDirectoryAndTheFormerOneIsOnlyRead) {
    os::SetUserProfilePath(m_dir / "config" / "Orvane" / "Corvina.ini");
    const fs::path users = m_dir / "config" / "Orvane" / "profile.dat";
    // A base directory that can be written and one that cannot (an installation under
    // /usr, say): the same file.
    for (const std::string& base : {m_dir.string() + "/", (m_dir / "installed" / "share").string() + "/"}) {
        SCOPED_TRACE(base);
        services::CCommunicator comm;
        comm.SetBaseDirectory(base);
        EXPECT_EQ(comm.SettingsFilePath("profile.dat"), users.string());
        EXPECT_EQ(comm.FormerSettingsFilePath("profile.dat"), base + "profile.dat");
    }
    // The former file beside the program stands in while the user has none, and is never written.
    services::CCommunicator former;
    former.WriteSettingInt("dev", "mode", 1);
    const std::vector<uint8_t> formerBytes = former.m_mapSettings.Serialize();
    // These bytes land at the former path, because the base directory is m_dir and the user's file
    // does not exist yet. Loading falls back to them, but saving writes the user's file and leaves
    // them unchanged; reloading then reads the user's value 4.
    WriteFile(formerBytes);
    ASSERT_TRUE(m_comm.LoadSettings("profile.dat"));
    EXPECT_EQ(m_comm.ReadSettingInt("dev", "mode", 2), 1);
    m_comm.WriteSettingInt("dev", "mode", 4);
    ASSERT_TRUE(m_comm.SaveSettings("profile.dat"));
    EXPECT_EQ(os::ReadWholeFile(m_dir / "profile.dat"), formerBytes);
    ASSERT_TRUE(m_comm.LoadSettings("profile.dat"));
    EXPECT_EQ(m_comm.ReadSettingInt("dev", "mode", 2), 4);
    // Even a damaged file of the user's own is theirs: the former one is not read again.
    ASSERT_TRUE(os::WriteFileAtomic(users, std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(m_comm.LoadSettings("profile.dat"));
    EXPECT_EQ(m_comm.ReadSettingInt("dev", "mode", 2), 2);
}
