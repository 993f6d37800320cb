// The pose file on its own: what it keeps comes back byte for byte, and anything that is not
// a whole pose file of a version we know is refused with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/text/sjis.h"
#include "scene/messages.h"
#include "scene/pose_file.h"
#include "scene/pose_library.h"
#include "scene/record_io.h"
#include "services/pose_folder.h"

namespace corvina::scene {
namespace {

// The three parts use different sets of held flags, so each optional field is written and skipped
// somewhere. The thumbnail is six bytes beginning "BM"; the damage cases below count back from the
// file's end over the 4-byte CRC, these 6 bytes and a 4-byte length before them.
PoseFile Sample() {
    PoseFile pose;
    pose.character = "STD";
    PosePart trunk;
    trunk.label = text::Utf8ToSjis("胴体・服");
    trunk.holds = PosePart::kPosture | PosePart::kTurn;
    trunk.entry = 3;
    trunk.model = "STD\\body4.x";
    trunk.posture = text::Utf8ToSjis("前かがみ");
    PosePart forearm;
    forearm.label = text::Utf8ToSjis("左前腕");
    forearm.holds = PosePart::kModel | PosePart::kTurn;
    forearm.entry = 2;
    forearm.model = "STD\\LUARM\\LFARM\\lfarm3.x";
    forearm.dir = {0.6f, 0, 0.8f};
    forearm.up = {0, 1, 0};
    PosePart head;
    head.label = text::Utf8ToSjis("頭");
    head.holds = PosePart::kTurn;
    head.dir = {0, -0.6f, 0.8f};
    head.up = {0, 0.8f, 0.6f};
    pose.parts = {trunk, forearm, head};
    pose.thumbnail = {'B', 'M', 1, 2, 3, 4};
    return pose;
}

// The CRC over everything before it, written again after a change.
void Reseal(std::vector<uint8_t>& bytes) {
    // CRC over all but the last four bytes, copied in as the host stores it; bytes needs at least
    // four elements.
    const uint32_t crc = Crc32(std::span(bytes).first(bytes.size() - 4));
    std::memcpy(bytes.data() + bytes.size() - 4, &crc, 4);
}

TEST(PoseFile, WhatItKeepsComesBack) {
    const PoseFile pose = Sample();
    const std::vector<uint8_t> bytes = WritePoseFile(pose);
    const PoseReadResult read = ReadPoseFile(bytes);
    ASSERT_TRUE(read.pose) << read.reason.Sjis();
    EXPECT_EQ(read.pose->character, pose.character);
    EXPECT_EQ(read.pose->thumbnail, pose.thumbnail);
    ASSERT_EQ(read.pose->parts.size(), pose.parts.size());
    for (size_t i = 0; i < pose.parts.size(); ++i) {
        const PosePart &a = read.pose->parts[i], &b = pose.parts[i];
        EXPECT_EQ(a.label, b.label);
        EXPECT_EQ(a.holds, b.holds);
        EXPECT_EQ(a.entry, b.entry);
        EXPECT_EQ(a.model, b.model);
        EXPECT_EQ(a.posture, b.posture);
        EXPECT_EQ(a.dir, b.dir);
        EXPECT_EQ(a.up, b.up);
    }
    // Writing what was read must give the same bytes, so the reader keeps nothing the writer would
    // produce differently.
    EXPECT_EQ(WritePoseFile(*read.pose), bytes);
}

TEST(PoseFile, DamagedFilesAreRefusedWithTheirReason) {
    const std::vector<uint8_t> good = WritePoseFile(Sample());
    // Where the fields sit: magic, version, character "STD", count, then the first part.
    constexpr size_t kVersion = 8, kCount = 8 + 4 + 4, kFirstPart = kCount + 4;
    // The first part starts with its label, a one-byte length and the Shift-JIS bytes, followed by
    // its holds byte.
    const size_t firstHolds = kFirstPart + 1 + text::Utf8ToSjis("胴体・服").size();
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        text::CoreText reason;
    };
    // Damage wrapped this way gets a matching CRC again, so the reader gets past the checksum and
    // has to find the fault in the field itself.
    const auto resealed = [](std::function<void(std::vector<uint8_t>&)> f) {
        return [f](std::vector<uint8_t>& b) {
            f(b);
            Reseal(b);
        };
    };
    // Cases that are not resealed show which checks come before the checksum. A cut inside the
    // first part is expected to report the count, so three parts are judged against the bytes left
    // before any part is read. Appended bytes report trailing data, not a checksum error.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, msg::DamageNotPoseFile()},
        {"a scene file's magic", [](auto& b) { std::memcpy(b.data(), "CVNSCENE", 8); }, msg::DamageNotPoseFile()},
        {"cut after the magic", [](auto& b) { b.resize(8); }, msg::DamageTruncated()},
        {"cut in the last part", [](auto& b) { b.resize(b.size() - 4 - 6 - 4 - 10); }, msg::DamageTruncated()},
        {"cut after the first part began", [](auto& b) { b.resize(kFirstPart + 10); }, msg::DamageCountTooLarge()},
        {"cut before the checksum", [](auto& b) { b.resize(b.size() - 2); }, msg::DamageTruncated()},
        {"a later version", resealed([](auto& b) { b[kVersion] = 2; }), msg::DamageUnknownVersion()},
        {"version 0", resealed([](auto& b) { b[kVersion] = 0; }), msg::DamageUnknownVersion()},
        {"one byte changed", [](auto& b) { b[kFirstPart + 3] ^= 0x20; }, msg::DamageChecksum()},
        {"bytes after the end", [](auto& b) { b.push_back(0); }, msg::DamageTrailingData()},
        {"a count beyond the data", resealed([](auto& b) { b[kCount] = 200; }), msg::DamageCountTooLarge()},
        {"a count beyond any character", resealed([](auto& b) { b[kCount + 1] = 2; }), msg::DamageCountTooLarge()},
        {"an unknown kind of record", resealed([firstHolds](auto& b) { b[firstHolds] |= 8; }), msg::DamageNumberOutOfRange()},
        {"an entry before the first", resealed([firstHolds](auto& b) { std::memset(b.data() + firstHolds + 1, 0xF0, 4); }),
         msg::DamageNumberOutOfRange()},
        {"a turn of zero length", resealed([](auto& b) {
             // The trunk's direction, after its model and posture strings, set to 0.
             const std::string model = "STD\\body4.x";
             // The trunk's model string is found by searching the bytes. Its posture string
             // follows it, then its direction: three floats, 12 bytes, here set to zero.
             const auto at = std::search(b.begin(), b.end(), model.begin(), model.end()) - b.begin();
             const size_t posture = at + model.size();
             const size_t dirAt = posture + 1 + text::Utf8ToSjis("前かがみ").size();
             std::memset(b.data() + dirAt, 0, 12);
         }),
         msg::DamageBadTurn()},
        {"a thumbnail that is no BMP", resealed([](auto& b) { b[b.size() - 4 - 6] = 'X'; }), msg::DamageBadThumbnail()},
        {"a thumbnail longer than the file", resealed([](auto& b) { b[b.size() - 4 - 6 - 4 + 1] = 0x10; }),
         msg::DamageCountTooLarge()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages its own copy of the sound file.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        const PoseReadResult read = ReadPoseFile(bytes);
        EXPECT_FALSE(read.pose);
        EXPECT_EQ(read.reason, c.reason) << read.reason.Sjis();
    }
}

// A file cut anywhere is refused, never read as a shorter pose.
TEST(PoseFile, EveryCutIsRefused) {
    const std::vector<uint8_t> good = WritePoseFile(Sample());
    // Every length from zero up to one byte short is tried, and each must give a listed reason
    // rather than a shorter pose.
    for (size_t n = 0; n < good.size(); ++n) {
        const PoseReadResult read = ReadPoseFile(std::span(good).first(n));
        EXPECT_FALSE(read.pose) << n;
        EXPECT_TRUE(read.reason.IsListed()) << n;
    }
}

}  // namespace
}  // namespace corvina::scene

namespace corvina::scene {
namespace {

TEST(PoseFolder, NamesNoFileCanHaveAreRefusedWithTheReason) {
    struct Case {
        std::string name;
        text::CoreText reason;  // empty: a good name
    };
    // Only "." and ".." exactly count as dots, so "..a" is good. DEL (0x7f) counts as a control
    // character like tab and newline.
    const Case cases[] = {
        {"", msg::PoseNameEmpty()},        {".", msg::PoseNameDots()},         {"..", msg::PoseNameDots()},
        {"a/b", msg::PoseNameSlash()},     {"/", msg::PoseNameSlash()},        {"a\tb", msg::PoseNameControl()},
        {"a\nb", msg::PoseNameControl()},  {std::string("a\x7f"), msg::PoseNameControl()},
        {"腕まげ", {}},                     {"..a", {}},                         {"a.b c", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const text::CoreText message = PoseNameMessage(c.name);
        // An empty reason in the table means the name must produce no message at all.
        if (c.reason.Sjis().empty()) {
            EXPECT_TRUE(message.Sjis().empty()) << message.Sjis();
            continue;
        }
        // A refusal is a message with two arguments, the second being the reason.
        ASSERT_EQ(message.Arguments().size(), 2u);
        EXPECT_EQ(message.Arguments()[1], c.reason);
    }
}

class PoseFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the random seed and the test, so parallel or repeated runs do
        // not share it.
        folder = std::filesystem::temp_directory_path() /
                 ("corvina-pose-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Cleared first, so leftovers from an earlier run cannot decide the outcome.
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(PoseFiles, SavedInAFolderMadeForThemAndListedByName) {
    const std::filesystem::path poses = folder / "corvina" / "poses";
    // The poses folder does not exist yet, so the save has to create the folders above it.
    ASSERT_TRUE(SavePoseFile(poses / "b.cvp", Sample()).Sjis().empty());
    ASSERT_TRUE(SavePoseFile(poses / "a.cvp", Sample()).Sjis().empty());
    std::filesystem::create_directory(poses / "c.cvp");  // a folder is no pose
    { std::ofstream(poses / "notes.txt") << "x"; }
    // Names come without the extension and in sorted order ("b" was saved first). The folder named
    // like a pose and the text file are left out.
    EXPECT_EQ(services::ListPoseNames(poses), (std::vector<std::string>{"a", "b"}));
    const PoseLoad load = LoadPoseFile(poses / "a.cvp");
    ASSERT_TRUE(load.pose);
    EXPECT_EQ(WritePoseFile(*load.pose), WritePoseFile(Sample()));
    // Nothing is left beside them.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(poses)) ++files;
    // a.cvp, b.cvp, c.cvp and notes.txt: four entries, so the saves leave no temporary file
    // behind.
    EXPECT_EQ(files, 4u);
}

TEST_F(PoseFiles, WhatCannotBeReadOrWrittenIsNamedWithTheReason) {
    std::filesystem::create_directories(folder);
    // A missing file is reported with the missing-picture reason, and the message names the file.
    const PoseLoad missing = LoadPoseFile(folder / "none.cvp");
    EXPECT_FALSE(missing.pose);
    ASSERT_EQ(missing.message.Arguments().size(), 2u);
    EXPECT_EQ(missing.message.Arguments()[1], msg::PictureMissing());
    EXPECT_NE(missing.message.Sjis().find("none.cvp"), std::string::npos);

    { std::ofstream(folder / "cut.cvp", std::ios::binary) << "CVNPOSE"; }
    // Seven bytes, shorter than the 8-byte magic, are reported as not a pose file.
    const PoseLoad cut = LoadPoseFile(folder / "cut.cvp");
    EXPECT_FALSE(cut.pose);
    EXPECT_EQ(cut.message.Arguments()[1], msg::DamageNotPoseFile());

    // The pose folder would have to be made below a file.
    { std::ofstream(folder / "file") << "x"; }
    // One step of the folder path is a regular file, so the folder cannot be created, and the
    // message names that step.
    const text::CoreText refused = SavePoseFile(folder / "file" / "poses" / "a.cvp", Sample());
    // The texts compared, not their addresses: a build need not merge equal literals.
    EXPECT_STREQ(refused.Source(), msg::PoseFolderNotWritable().Source());
    EXPECT_NE(refused.Sjis().find("file"), std::string::npos);

    // A pose saved over a folder of its name: refused, the folder as it was.
    std::filesystem::create_directories(folder / "kept.cvp" / "inside");
    // Saving onto a directory is refused, and the directory and its contents stay.
    const text::CoreText over = SavePoseFile(folder / "kept.cvp", Sample());
    EXPECT_STREQ(over.Source(), msg::PoseFileNotWritten().Source());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "kept.cvp" / "inside"));
}

}  // namespace
}  // namespace corvina::scene
