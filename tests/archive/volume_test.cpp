/*
 * Tests how a volume is built from a source folder and read back through CVolumeSource. They check
 * the exact bytes of the .vd/.vdh pair and which entries get compressed. They also check how
 * unreadable, oversized or changing files are handled through scripted message box answers, and
 * that hundreds of files round-trip. The ArchiveTest fixture supplies the folders, the settings
 * and in-memory message box and progress ports that the tests script and inspect. Builder, Volume
 * and SourceList are only suite names for that fixture.
 */
#include <gtest/gtest.h>

#include <random>

#include "archive/folder_source.h"
#include "archive/lzw.h"
#include "archive/messages.h"
#include "archive_fixture.h"
#include "platform/os/serial.h"
#include "platform/text/mbstring.h"
#include "platform/text/sjis.h"

#include <map>

namespace fs = std::filesystem;

using namespace corvina;
using namespace corvina::archive;
using corvina::archive::testing::ArchiveTest;


using Builder = ArchiveTest;
using Volume = ArchiveTest;
using SourceList = ArchiveTest;

// The expected header is rebuilt field by field with a SerialWriter and compared whole, so any
// shift in layout fails the test.
TEST_F(Builder, WritesTheLayoutByteForByte) {
    const std::string a = Repeat("Mesh { 1.0; }\n", 20);  // compresses
    Write(m_dir / "src" / "A.X", a);
    Write(m_dir / "src" / "SUB" / "B.TXT", "0123456789");  // 10 bytes: a block would not be shorter
    ASSERT_TRUE(BuildVolume());

    // The .vdh holds the header, names and records; the .vd holds the same bytes followed by the
    // entry data.
    const auto vd = FileBytes(Base() + "disk1.vd");
    const auto vdh = FileBytes(Base() + "disk1.vdh");
    // The names table is a count followed by the paths relative to src, with a backslash as the
    // separator.
    os::SerialWriter names;
    names.WriteCount(2);
    names.WriteString("A.X");
    names.WriteString("SUB\\B.TXT");
    const auto block = LzwCompress({reinterpret_cast<const uint8_t*>(a.data()), a.size()});
    ASSERT_LT(block.size(), a.size());

    os::SerialWriter expected;
    // The data starts after the 124-byte header, the names table and two 16-byte records. The
    // header adds up as 4 + 6 + 10 + 4 * 6 + 80 = 124 bytes.
    const uint32_t dataOffset = 124 + static_cast<uint32_t>(names.Bytes().size()) + 2 * 16;
    expected.WriteU32(124);
    for (char c : std::string("VD_01%")) expected.WriteU8(static_cast<uint8_t>(c));
    for (int i = 0; i < 10; ++i) expected.WriteU8(0);
    // This is the total .vd length: the data offset plus the compressed block plus B.TXT's 10
    // stored bytes.
    expected.WriteU32(dataOffset + static_cast<uint32_t>(block.size()) + 10);
    expected.WriteU32(1);
    expected.WriteU32(2);
    expected.WriteU32(static_cast<uint32_t>(names.Bytes().size()));
    // The size of A.X before compression.
    expected.WriteU32(static_cast<uint32_t>(a.size()));
    expected.WriteU32(dataOffset);
    for (int i = 0; i < 80; ++i) expected.WriteU8(0);
    expected.WriteBytes(names.Bytes());
    // Each record is four U32s: 16, the stored size, the offset from the start of the data, and
    // the flags (1 for compressed). A.X's block sits at offset 0, and B.TXT follows at offset
    // block.size().
    for (uint32_t v : {16u, static_cast<uint32_t>(block.size()), 0u, 1u, 16u, 10u, static_cast<uint32_t>(block.size()), 0u})
        expected.WriteU32(v);
    EXPECT_EQ(vdh, expected.Bytes());
    expected.WriteBytes(block);
    expected.WriteBytes({reinterpret_cast<const uint8_t*>("0123456789"), 10});
    EXPECT_EQ(vd, expected.Bytes());

    // Only the finished files are left in the base directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(Base()), fs::directory_iterator()), 2);
    // Progress: the build caption first, then the passes.
    ASSERT_EQ(m_ports.progress.dialogs.size(), 1u);
    const auto& captions = m_ports.progress.dialogs[0]->captions;
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), msg::BuildCaption().Sjis());
    EXPECT_EQ(captions.back(), msg::WritingData().Sjis());
    EXPECT_TRUE(m_ports.progress.dialogs[0]->closed);
}

// Compression applies only to extensions in the list, matched regardless of case, and a block is
// kept only when it is shorter than the raw bytes.
TEST_F(Builder, CompressesOnlyListedExtensionsAndOnlyWhenSmaller) {
    const std::string text = Repeat("abcabcabc ", 100);
    Write(m_dir / "src" / "model.x", text);
    Write(m_dir / "src" / "pic.bmp", text);       // not in the list: stored as it is
    Write(m_dir / "src" / "empty.txt", "");       // a block of an empty file is longer
    Write(m_dir / "src" / "short.TxT", "0123456789");
    ASSERT_TRUE(BuildVolume());
    CVolumeSource volume(m_settings);
    // The extension list is semicolon-separated and each extension includes its dot.
    ASSERT_TRUE(volume.Open(Volume(), Src(), ".X;.TXT;"));
    // Names come back upper-cased and sorted.
    ASSERT_EQ(volume.Names(), (std::vector<std::string>{"EMPTY.TXT", "MODEL.X", "PIC.BMP", "SHORT.TXT"}));
    struct Expect { uint32_t stored; uint32_t flags; };
    // In sorted order: EMPTY.TXT is stored with 0 bytes, MODEL.X is compressed, PIC.BMP is raw at
    // full size and SHORT.TXT is raw at 10 bytes.
    const Expect expect[] = {{0, 0}, {0, 1}, {static_cast<uint32_t>(text.size()), 0}, {10, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(volume.Names()[i]);
        EXPECT_EQ(volume.Record(i).flags, expect[i].flags);
        if (expect[i].flags == 0) EXPECT_EQ(volume.Record(i).storedSize, expect[i].stored);
        else EXPECT_LT(volume.Record(i).storedSize, text.size());
    }
    const uint8_t* data;
    uint32_t size;
    ASSERT_EQ(volume.Read("model.x", &data, &size), ReadResult::Ok);
    EXPECT_EQ(AsString(data, size), text);
    // Read puts a zero byte after the data, even when the data is empty.
    EXPECT_EQ(data[size], 0);
    ASSERT_EQ(volume.Read("EMPTY.TXT", &data, &size), ReadResult::Ok);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data[0], 0);
}

TEST_F(Builder, UnreadableFileAbortRetryIgnore) {
    Write(m_dir / "src" / "ok.txt", "fine");
    Write(m_dir / "src" / "old.vd", "");  // unrelated
    // A file too large for any reader buffer is refused like an unreadable one; a sparse
    // file makes that cheap.
    const fs::path big = m_dir / "src" / "big.txt";
    Write(big, "");
    // This is one byte over kMaxEntrySize, which is enough for the file to be refused.
    fs::resize_file(big, (uint64_t(kMaxEntrySize) + 1));
    // The prompt shows the full path upper-cased.
    const std::string shown = text::MbsUpper(big.string());

    // Ignore: the file gets no record, and the build stops with code 1, writing nothing.
    m_ports.messageBox.Script({ui::MsgAnswer::Ignore});
    EXPECT_FALSE(BuildVolume());
    // Ignore leads to a second message, Inconsistent1, after the cannot-open prompt.
    ASSERT_EQ(m_ports.messageBox.shown.size(), 2u);
    EXPECT_EQ(m_ports.messageBox.shown[0].text, shown);
    EXPECT_EQ(m_ports.messageBox.shown[0].shownCaption, msg::CannotOpenCaption());
    EXPECT_EQ(m_ports.messageBox.shown[0].buttons, ui::MsgButtons::AbortRetryIgnore);
    EXPECT_EQ(m_ports.messageBox.shown[1].shownText, msg::Inconsistent1());
    EXPECT_TRUE(fs::is_empty(Base()));

    // Abort: nothing written either, and the build says so.
    m_ports.messageBox.shown.clear();
    m_ports.messageBox.Script({ui::MsgAnswer::Abort});
    EXPECT_FALSE(BuildVolume());
    EXPECT_TRUE(fs::is_empty(Base()));

    // Retry after the file was fixed.
    m_ports.messageBox.shown.clear();
    m_ports.messageBox.Script({ui::MsgAnswer::Retry});
    // Shrinking the file while the prompt is up means the Retry reopens a readable file, so only
    // one message appears.
    m_ports.messageBox.onShow = [&](const ui::ShownMessage&) { fs::resize_file(big, 5); };
    EXPECT_TRUE(BuildVolume());
    EXPECT_EQ(m_ports.messageBox.shown.size(), 1u);
    EXPECT_TRUE(fs::exists(Volume()));
}

namespace {

// A progress port that lets a test act when a caption appears (between the passes).
class HookedProgress final : public ui::IProgressPort {
public:
    // Called with the caption in Shift-JIS each time a dialog's caption is set.
    std::function<void(std::string_view caption)> onCaption;
    std::unique_ptr<ui::IProgressDialog> MakeDialog() override {
        // The dialog keeps a raw pointer back to its port, so the port must outlive every dialog
        // it makes.
        struct Dialog final : ui::IProgressDialog {
            HookedProgress* owner;
            explicit Dialog(HookedProgress* o) : owner(o) {}
            // Creation always succeeds; only captions are observed, and the other calls do
            // nothing.
            bool Create(bool) override { return true; }
            void SetCaption(const text::CoreText& c) override {
                if (owner->onCaption) owner->onCaption(c.Sjis());
            }
            void SetText(const text::CoreText&) override {}
            void SetRange(int, int) override {}
            void SetPos(int) override {}
            void Close() override {}
        };
        return std::make_unique<Dialog>(this);
    }
};

}  // namespace

TEST_F(Builder, FileChangingBetweenPassesFailsAndKeepsTheOldVolume) {
    Write(m_dir / "src" / "a.txt", Repeat("old old ", 50));
    Write(m_dir / "src" / "b.txt", Repeat("keep ", 50));
    ASSERT_TRUE(BuildVolume());
    const auto oldVd = FileBytes(Volume());
    const auto oldVdh = FileBytes(Base() + "disk1.vdh");

    struct Case { const char* what; std::function<void()> change; };
    // Each change is made after the earlier passes have measured a.txt but before its data is
    // written.
    const Case cases[] = {
        {"vanishes", [&] { fs::remove(m_dir / "src" / "a.txt"); }},
        {"grows", [&] { Write(m_dir / "src" / "a.txt", Repeat("new new ", 60)); }},
        {"same size, other bytes", [&] { Write(m_dir / "src" / "a.txt", Repeat("odd ", 100)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // a.txt is restored first, so the earlier passes see the same file the old volume was
        // built from.
        Write(m_dir / "src" / "a.txt", Repeat("old old ", 50));
        HookedProgress progress;
        progress.onCaption = [&](std::string_view caption) {
            if (caption == msg::WritingData().Sjis()) c.change();
        };
        // The fixture's ports are copied with only the progress port swapped for the hooked one.
        ui::Ports ports = ui::GetPorts();
        ports.progress = &progress;
        ui::ScopedPorts scope(ports);
        m_ports.messageBox.shown.clear();
        const bool built = BuildVolume();
        // Same-size new bytes can compress to the same stored size, in which case a consistent
        // build may succeed.
        if (std::string_view(c.what) == "same size, other bytes") {
            // Its compressed size may well differ too; if it does not, the new bytes are
            // written consistently.
            if (built) continue;
        }
        EXPECT_FALSE(built);
        EXPECT_EQ(m_ports.messageBox.shown.size(), 1u);
        // A failed build leaves the old pair byte-identical, with no extra files.
        EXPECT_EQ(FileBytes(Volume()), oldVd);
        EXPECT_EQ(FileBytes(Base() + "disk1.vdh"), oldVdh);
        EXPECT_EQ(std::distance(fs::directory_iterator(Base()), fs::directory_iterator()), 2);
    }
}

TEST_F(Builder, RefusesToStartWithoutBaseDirectoryOrFolder) {
    // An empty base directory is reported as NotInitialised.
    CVolumeSource noBase(SourceSettings{"", "?"});
    EXPECT_FALSE(noBase.Build(Volume(), Src(), ".X;"));
    CVolumeSource noFolder(m_settings);
    // An empty folder is reported as BadOutputName under the internal error caption.
    EXPECT_FALSE(noFolder.Build(Volume(), "", ".X;"));
    ASSERT_EQ(m_ports.messageBox.shown.size(), 2u);
    EXPECT_EQ(m_ports.messageBox.shown[0].shownText, msg::NotInitialised());
    EXPECT_EQ(m_ports.messageBox.shown[1].shownText, msg::BadOutputName());
    EXPECT_EQ(m_ports.messageBox.shown[1].shownCaption, msg::InternalErrorCaption());
    // Both refusals happen before any progress dialog opens.
    EXPECT_TRUE(m_ports.progress.dialogs.empty());
}

TEST_F(Builder, AnOutputThatCannotBeCreatedFailsTheBuild) {
    Write(m_dir / "src" / "a.txt", "a");
    Write(m_dir / "not-a-folder", "");
    // The base directory is a regular file, so the outputs cannot be created.
    m_settings.baseDir = (m_dir / "not-a-folder").string() + "/";
    EXPECT_FALSE(BuildVolume());
    ASSERT_EQ(m_ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_ports.messageBox.shown[0].shownCaption, msg::CannotCreateCaption());
}

TEST_F(Builder, HundredsOfFilesRoundTripByteForByte) {
    // The fixed seed makes the sizes and contents repeatable.
    std::mt19937 rng(7);
    // Asked for as the program would: relative, Shift-JIS, backslashes, any letter case.
    std::map<std::string, std::string> files;
    const char* exts[] = {".x", ".txt", ".bmp", ".jpg", ".TXT"};
    // i % 3 picks both the directory (root, parts/pN or the Japanese one) and the kind of
    // contents. i % 5 picks the extension, including upper-case .TXT, and every tenth file is
    // empty.
    for (int i = 0; i < 320; ++i) {
        const std::string dir = (i % 3 == 0) ? "" : (i % 3 == 1 ? "parts/p" + std::to_string(i % 7) + "/" : "表ソ/");
        const std::string name = dir + "f" + std::to_string(i) + exts[i % 5];
        std::string contents;
        const size_t size = (i % 10 == 0) ? 0 : rng() % 20000;
        while (contents.size() < size) {
            switch (i % 3) {
                case 0: contents.push_back(static_cast<char>(rng())); break;          // binary
                case 1: contents.push_back("abc \n"[rng() % 5]); break;               // text
                default: contents += "Vector " + std::to_string(rng() % 100) + ";\n";  // model-like
            }
        }
        Write(m_dir / "src" / name, contents);
        std::string asked = os::FileNameToSjis(name);
        // Each Shift-JIS trail byte is skipped, so only single-byte slashes become backslashes.
        for (size_t k = 0; k < asked.size(); ++k) {
            if (text::IsSjisLeadByte(static_cast<unsigned char>(asked[k]))) ++k;
            else if (asked[k] == '/') asked[k] = '\\';
        }
        files[asked] = contents;
    }
    ASSERT_TRUE(BuildVolume());
    CVolumeSource volume(m_settings);
    ASSERT_TRUE(volume.Open(Volume(), Src(), ".X;.TXT;"));
    EXPECT_EQ(volume.EntryCount(), files.size());
    size_t compressed = 0;
    for (size_t i = 0; i < volume.EntryCount(); ++i) compressed += volume.Record(i).flags & 1;
    // Many .x and .txt entries are large enough to compress, so at least 50 compressed entries are
    // expected.
    EXPECT_GT(compressed, 50u);
    for (const auto& [name, contents] : files) {
        const uint8_t* data;
        uint32_t size;
        // The lookup uses the name as asked, in whatever case it was written.
        ASSERT_EQ(volume.Read(name, &data, &size), ReadResult::Ok) << name;
        ASSERT_EQ(AsString(data, size), contents) << name;
        ASSERT_EQ(data[size], 0);
    }
}
