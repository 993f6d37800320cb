/*
 * These tests cover reading entries from volumes and folders and searching a list of them.
 * CVolumeSource opens a data file (.vd) with its header volume (.vdh) from the base directory.
 * CFolderSource reads files under a folder. CDataSourceList tries its sources in order and prompts
 * through the message-box port when a medium is missing. A read answers Ok, NotHere, Damaged or
 * MediumMissing. An ArchiveOperation scope limits the medium prompt for a volume to once per
 * operation. SplitList and SplitPathList parse bar- and semicolon-separated lists without
 * splitting Shift-JIS characters.
 */
#include <gtest/gtest.h>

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

using Reader = ArchiveTest;


TEST_F(Reader, MissingDataFileWithoutShiftFailsWithShiftBuilds) {
    Write(m_dir / "src" / "Parts" / "Head.x", "head");
    {
        CVolumeSource volume(m_settings);
        // With no data file and Shift up, Open shows the damaged-data message and builds nothing.
        EXPECT_FALSE(volume.Open(Volume(), Src(), ".X;.TXT;"));
        ASSERT_EQ(m_ports.messageBox.shown.size(), 1u);
        EXPECT_EQ(m_ports.messageBox.shown[0].shownText, msg::DamagedData());
        EXPECT_EQ(m_ports.messageBox.shown[0].shownCaption, msg::DamagedDataCaption());
        EXPECT_FALSE(fs::exists(Volume()));
    }
    // Holding Shift makes Open build the volume from Src() and then use it.
    m_ports.keyboard.shiftDown = true;
    CVolumeSource volume(m_settings);
    ASSERT_TRUE(volume.Open(Volume(), Src(), ".X;.TXT;"));
    // One more message is recorded during the build with Shift held.
    EXPECT_EQ(m_ports.messageBox.shown.size(), 2u);
    const uint8_t* data;
    uint32_t size;
    ASSERT_EQ(volume.Read("parts\\head.x", &data, &size), ReadResult::Ok);
    EXPECT_EQ(AsString(data, size), "head");
    // A name absent from the built volume is not here, not missing.
    EXPECT_EQ(volume.Read("PARTS\\NONE.X", &data, &size), ReadResult::NotHere);
}

TEST_F(Reader, DataFileFromTheSetupPathAndHeaderFromTheBaseDirectory) {
    Write(m_dir / "src" / "a.txt", "from the medium");
    ASSERT_TRUE(BuildVolume());
    fs::create_directories(m_dir / "cd");
    fs::rename(Volume(), m_dir / "cd" / "DISK1.VD");  // media often carry upper-case names
    // The data file is looked for in setupPath, while the header volume is still read from the
    // base directory.
    m_settings.setupPath = (m_dir / "cd").string();
    CVolumeSource volume(m_settings);
    ASSERT_TRUE(volume.Open(Volume(), Src(), ""));
    const uint8_t* data;
    uint32_t size;
    ASSERT_EQ(volume.Read("A.TXT", &data, &size), ReadResult::Ok);
    EXPECT_EQ(AsString(data, size), "from the medium");
    // Finding the data file on the setup path needs no prompt.
    EXPECT_TRUE(m_ports.messageBox.shown.empty());
}

TEST_F(Reader, MissingHeaderVolumeAnswersNotHere) {
    Write(m_dir / "src" / "a.txt", "a");
    ASSERT_TRUE(BuildVolume());
    // Without the header volume, Open still succeeds but nothing can be found.
    fs::remove(Base() + "disk1.vdh");
    CVolumeSource volume(m_settings);
    ASSERT_TRUE(volume.Open(Volume(), Src(), ""));
    const uint8_t* data;
    uint32_t size;
    EXPECT_EQ(volume.Read("A.TXT", &data, &size), ReadResult::NotHere);
}

// Each damage is applied to a freshly built volume with one compressed and one stored
// entry; the open must refuse it with the code-2 message, or the read of the entry must
// give the stated result.
TEST_F(Reader, DamagedVolumesFailCleanly) {
    // Forty repeats give a.x a compressed block worth expanding.
    const std::string text = Repeat("Frame frm-head { }\n", 40);
    Write(m_dir / "src" / "a.x", text);
    Write(m_dir / "src" / "b.bmp", "BM-stored");
    ASSERT_TRUE(BuildVolume());
    const auto vd = FileBytes(Volume());
    const auto vdh = FileBytes(Base() + "disk1.vdh");
    // The test takes the two entry records to be the last 32 bytes of the header volume. Within a
    // record, offset 0 is the record size, 4 the stored size and 8 the data offset.
    const size_t recordsAt = vdh.size() - 32;

    // This writes a 32-bit value least significant byte first.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    enum class Expect { OpenFails, ReadDamaged, ReadMissing };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>& vdh, std::vector<uint8_t>& vd)> damage;
        Expect expect;
    };
    // The first entry's block begins vdh.size() bytes into the data file, so offset +4 there is
    // its unpacked-length field. The header fields are hit at offsets 0, 28, 32 and 36, and the
    // name list at 124.
    const Case cases[] = {
        {"header volume cut inside the header", [](auto& h, auto&) { h.resize(100); }, Expect::OpenFails},
        {"header volume cut inside the records", [&](auto& h, auto&) { h.resize(recordsAt + 20); }, Expect::OpenFails},
        {"name list count beyond the file", [](auto& h, auto&) { h[124] = 0xFE; h[125] = 0xFF; }, Expect::OpenFails},
        {"name longer than the file", [](auto& h, auto&) { h[126] = 0xFF; h[127] = 0xFF; h[128] = 0x7F; }, Expect::OpenFails},
        {"entry count beyond the names", [&](auto& h, auto&) { put32(h, 28, 3); }, Expect::OpenFails},
        {"record table past the end", [&](auto& h, auto&) { put32(h, 32, 0x10000); }, Expect::OpenFails},
        {"record size below 16", [&](auto& h, auto&) { put32(h, recordsAt, 8); }, Expect::OpenFails},
        {"header size beyond the file", [&](auto& h, auto&) { put32(h, 0, 0x7FFFFFFF); }, Expect::OpenFails},
        {"largest size absurd", [&](auto& h, auto&) { put32(h, 36, 0xFFFFFFF0); }, Expect::OpenFails},
        {"record offset beyond the data", [&](auto& h, auto&) { put32(h, recordsAt + 8, 0x7FFFFFF0); }, Expect::ReadDamaged},
        {"stored size beyond the buffer", [&](auto& h, auto&) { put32(h, recordsAt + 4, 0x100000); }, Expect::ReadDamaged},
        {"stored size below a block header", [&](auto& h, auto&) { put32(h, recordsAt + 4, 5); }, Expect::ReadDamaged},
        {"unpacked length beyond the buffer",
         [&](auto&, auto& d) { put32(d, vdh.size() + 4, 0x01000000); }, Expect::ReadDamaged},
        {"code stream cut short (zeroed tail)",
         [&](auto&, auto& d) { std::fill(d.begin() + vdh.size() + 20, d.begin() + vdh.size() + 40, 0); },
         Expect::ReadDamaged},
        {"data file shorter than the header says, after opening",
         [&](auto&, auto& d) { d.resize(vdh.size() + 4); }, Expect::ReadMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages fresh copies, so one case's damage never carries into the next.
        auto h = vdh;
        auto d = vd;
        c.damage(h, d);
        ASSERT_TRUE(os::WriteFileAtomic(Base() + "disk1.vdh", h));
        ASSERT_TRUE(os::WriteFileAtomic(Volume(), vd));  // the open checks the sound data file
        // Clearing the record lets each case count its own messages.
        m_ports.messageBox.shown.clear();
        CVolumeSource volume(m_settings);
        const bool opened = volume.Open(Volume(), Src(), "");
        if (c.expect == Expect::OpenFails) {
            EXPECT_FALSE(opened);
            ASSERT_EQ(m_ports.messageBox.shown.size(), 1u);
            EXPECT_EQ(m_ports.messageBox.shown[0].shownText, msg::Inconsistent2());
            EXPECT_EQ(m_ports.messageBox.shown[0].shownCaption, msg::InternalErrorCaption());
            continue;
        }
        ASSERT_TRUE(opened);
        // The damaged data file is written only after Open, so the read meets damage that Open
        // never saw.
        ASSERT_TRUE(os::WriteFileAtomic(Volume(), d));
        const uint8_t* data;
        uint32_t size;
        // A.X is the compressed entry, the one every data-file case damages.
        EXPECT_EQ(volume.Read("A.X", &data, &size),
                  c.expect == Expect::ReadDamaged ? ReadResult::Damaged : ReadResult::MediumMissing);
        // The other entry is still there unless the data file lost it.
        if (c.expect == Expect::ReadDamaged && std::string_view(c.what).find("record") == std::string_view::npos &&
            std::string_view(c.what).find("stored") == std::string_view::npos) {
            // B.BMP is read only when the damage touched neither a record nor a stored size.
            EXPECT_EQ(volume.Read("B.BMP", &data, &size), ReadResult::Ok);
        }
    }
    // A data file whose length differs from its header's total: the open says so and fails.
    auto d = vd;
    // One extra byte is enough for the total to disagree.
    d.push_back(0);
    ASSERT_TRUE(os::WriteFileAtomic(Volume(), d));
    ASSERT_TRUE(os::WriteFileAtomic(Base() + "disk1.vdh", vdh));
    m_ports.messageBox.shown.clear();
    CVolumeSource volume(m_settings);
    EXPECT_FALSE(volume.Open(Volume(), Src(), ""));
    ASSERT_EQ(m_ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_ports.messageBox.shown[0].shownCaption, msg::DamagedDataCaption());
}

TEST_F(Reader, FolderSourceRefusesNamesThatLeaveTheFolder) {
    Write(m_dir / "src" / "Parts" / "Eye.bmp", "eye");
    Write(m_dir / "secret.txt", "secret");
    CFolderSource folder;
    // The folder source serves Src() itself.
    ASSERT_TRUE(folder.Open(Volume(), Src(), ""));
    const uint8_t* data;
    uint32_t size;
    ASSERT_EQ(folder.Read("PARTS\\EYE.BMP", &data, &size), ReadResult::Ok);
    EXPECT_EQ(AsString(data, size), "eye");
    // The folder source also ends its buffer with a zero byte.
    EXPECT_EQ(data[size], 0);
    // Parent steps, absolute paths, a leading backslash and a drive letter all answer NotHere.
    // None of them reaches secret.txt one level up.
    for (std::string name : {"..\\secret.txt", "PARTS\\..\\..\\SECRET.TXT", "/etc/passwd", "\\x", "C:\\x"})
        EXPECT_EQ(folder.Read(name, &data, &size), ReadResult::NotHere) << name;
    EXPECT_EQ(folder.Read("PARTS\\NONE.BMP", &data, &size), ReadResult::NotHere);
    CFolderSource none;
    // With an empty folder the source answers NotHere for every name.
    none.Open(Volume(), "", "");
    EXPECT_EQ(none.Read("PARTS\\EYE.BMP", &data, &size), ReadResult::NotHere);
}

// A folder that is there answers for its files: one it lacks is not here. A folder that is
// not there (its medium taken out) cannot say, and asks for the medium.
TEST_F(Reader, FolderSourceAsksForItsMediumOnlyWhenTheFolderIsGone) {
    Write(m_dir / "src" / "Parts" / "Eye.bmp", "eye");
    CFolderSource folder;
    ASSERT_TRUE(folder.Open(Volume(), Src(), ""));
    const uint8_t* data;
    uint32_t size;
    struct Case {
        const char* name;
        ReadResult result;
    };
    const Case present[] = {
        {"PARTS\\EYE.BMP", ReadResult::Ok},
        {"NOFOLDER\\EYE.BMP", ReadResult::NotHere},
        {"PARTS", ReadResult::NotHere},  // a folder, not a file
    };
    // A missing subfolder and a name that is itself a folder both count as not here.
    for (const Case& c : present) EXPECT_EQ(folder.Read(c.name, &data, &size), c.result) << c.name;

    // Once the folder is gone, even a name it never held answers MediumMissing.
    fs::rename(m_dir / "src", m_dir / "away");
    for (const char* name : {"PARTS\\EYE.BMP", "PARTS\\NONE.BMP"})
        EXPECT_EQ(folder.Read(name, &data, &size), ReadResult::MediumMissing) << name;
    // A plain file in the folder's place still counts as a missing folder.
    Write(m_dir / "src", "a file where the folder was");
    EXPECT_EQ(folder.Read("PARTS\\EYE.BMP", &data, &size), ReadResult::MediumMissing);
    fs::remove(m_dir / "src");
    fs::rename(m_dir / "away", m_dir / "src");
    // Restoring the folder makes the same source read again without reopening.
    ASSERT_EQ(folder.Read("PARTS\\EYE.BMP", &data, &size), ReadResult::Ok);
    EXPECT_EQ(AsString(data, size), "eye");
}

// A damaged disk1 replaced by its folder leaves disk2 reachable: what the folder lacks is
// looked for on disk2 without a prompt.
TEST_F(Reader, FolderOfADamagedVolumeLetsTheSearchGoOn) {
    Write(m_dir / "src" / "one.txt", "disk1");
    ASSERT_TRUE(BuildVolume("disk1"));
    fs::rename(m_dir / "src", m_dir / "f1");
    Write(m_dir / "src" / "two.txt", "only on two");
    ASSERT_TRUE(BuildVolume("disk2"));
    auto vd = FileBytes(Volume("disk1"));
    // Halving the data file makes Open report damage, which is the single message checked below.
    // disk1 is then served by its folder f1.
    vd.resize(vd.size() / 2);
    ASSERT_TRUE(os::WriteFileAtomic(Volume("disk1"), vd));

    CDataSourceList list;
    // f1 is absolute. f2 is relative and resolves under the base, where it does not exist, but
    // disk2 opens intact.
    ASSERT_EQ(list.OpenSources(Volume("disk1") + "|" + Volume("disk2"), (m_dir / "f1").string() + "|f2", ".X;.TXT;",
                               m_settings),
              2u);
    ASSERT_EQ(m_ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_ports.messageBox.shown[0].shownCaption, msg::DamagedDataCaption());
    uint32_t size = 0;
    const uint8_t* data = list.ReadEntry("ONE.TXT", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(AsString(data, size), "disk1");
    data = list.ReadEntry("two.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(AsString(data, size), "only on two");
    // The name is in neither f1 nor disk2, and both are present, so nothing prompts.
    EXPECT_EQ(list.ReadEntry("NONE.TXT", &size), nullptr);
    EXPECT_EQ(m_ports.messageBox.shown.size(), 1u) << "no CD prompt";
}

TEST_F(Reader, ListServesDisk1FirstAndPromptsForAMissingCd) {
    // disk1 and disk2 both hold SHARED.TXT; only disk2 holds TWO.TXT.
    Write(m_dir / "src" / "shared.txt", "disk1");
    ASSERT_TRUE(BuildVolume("disk1"));
    fs::remove_all(m_dir / "src");
    Write(m_dir / "src" / "shared.txt", "disk2");
    Write(m_dir / "src" / "two.txt", "only on two");
    ASSERT_TRUE(BuildVolume("disk2"));
    CDataSourceList list;
    // The trailing bar adds no third source, and the relative folders f1 and f2 are not needed
    // here.
    ASSERT_EQ(list.OpenSources(Volume("disk1") + "|" + Volume("disk2") + "|", "f1|f2", ".X;.TXT;", m_settings), 2u);
    uint32_t size = 0;
    const uint8_t* data = list.ReadEntry("shared.txt", &size);
    ASSERT_NE(data, nullptr);
    // disk1 is tried first, so its copy of the shared name wins.
    EXPECT_EQ(AsString(data, size), "disk1");

    // The disk2 medium is taken out: the prompt; Cancel gives nothing.
    fs::rename(Volume("disk2"), m_dir / "away.vd");
    // Script queues the answers that the next prompts return.
    m_ports.messageBox.Script({ui::MsgAnswer::Cancel});
    EXPECT_EQ(list.ReadEntry("two.txt", &size), nullptr);
    ASSERT_EQ(m_ports.messageBox.shown.size(), 1u);
    const auto& prompt = m_ports.messageBox.shown[0];
    // The prompt is Shift-JIS text naming disk 2.
    EXPECT_EQ(prompt.text, text::Utf8ToSjis("MoldraＤＩＳＫ２と書かれたＣＤを入れてください。"));
    EXPECT_EQ(prompt.caption, "Corvina");
    EXPECT_EQ(prompt.buttons, ui::MsgButtons::RetryCancel);
    EXPECT_EQ(prompt.icon, ui::MsgIcon::Information);

    // Retry after putting it back returns the entry.
    m_ports.messageBox.Script({ui::MsgAnswer::Retry});
    // onShow runs as the prompt appears, so the volume is back before Retry is handled.
    m_ports.messageBox.onShow = [&](const ui::ShownMessage&) { fs::rename(m_dir / "away.vd", Volume("disk2")); };
    data = list.ReadEntry("TWO.TXT", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(AsString(data, size), "only on two");
    // The retry cost one prompt, and the volume then read normally.
    EXPECT_EQ(m_ports.messageBox.shown.size(), 2u);

    // A name in no volume: nothing, and no prompt.
    EXPECT_EQ(list.ReadEntry("NONE.TXT", &size), nullptr);
    EXPECT_EQ(m_ports.messageBox.shown.size(), 2u);
    list.CloseSources();
    // CloseSources leaves the list empty.
    EXPECT_EQ(list.Count(), 0u);
}

// disk1 cut short with its folder gone: only what disk1's header volume lists is worth a
// prompt, the prompt names disk 1, and once it is cancelled the rest of the operation asks
// no more for that volume; the next operation asks again.
TEST_F(Reader, ADamagedVolumeIsAskedForOncePerOperationByItsOwnNumber) {
    Write(m_dir / "src" / "one.txt", "disk1");
    Write(m_dir / "src" / "also.txt", "disk1 too");
    ASSERT_TRUE(BuildVolume("disk1"));
    fs::remove_all(m_dir / "src");
    Write(m_dir / "src" / "two.txt", "only on two");
    ASSERT_TRUE(BuildVolume("disk2"));
    auto vd = FileBytes(Volume("disk1"));
    vd.resize(vd.size() / 2);
    ASSERT_TRUE(os::WriteFileAtomic(Volume("disk1"), vd));

    CDataSourceList list;
    // disk1's folder does not exist, so a read that reaches disk1 can only prompt for its medium.
    ASSERT_EQ(list.OpenSources(Volume("disk1") + "|" + Volume("disk2"), (m_dir / "gone").string() + "|f2",
                               ".X;.TXT;", m_settings),
              2u);
    ASSERT_EQ(m_ports.messageBox.shown.size(), 1u);  // the damaged data file
    m_ports.messageBox.shown.clear();
    uint32_t size = 0;

    // disk2's entry is not disk1's to ask for.
    const uint8_t* data = list.ReadEntry("TWO.TXT", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(AsString(data, size), "only on two");
    EXPECT_TRUE(m_ports.messageBox.shown.empty());

    {
        ArchiveOperation operation;
        EXPECT_EQ(list.ReadEntry("ONE.TXT", &size), nullptr);
        ASSERT_EQ(m_ports.messageBox.shown.size(), 1u);
        EXPECT_EQ(m_ports.messageBox.shown[0].text, text::Utf8ToSjis("MoldraＤＩＳＫ１と書かれたＣＤを入れてください。"));
        // The recorded answer declined the prompt, and LastReadDeclined reports that.
        EXPECT_TRUE(LastReadDeclined());
        {
            ArchiveOperation nested;  // a step of the same operation
            // Within the same operation, a nested scope keeps the declined state, so also.txt
            // fails without a prompt.
            EXPECT_EQ(list.ReadEntry("also.txt", &size), nullptr);
        }
        EXPECT_EQ(list.ReadEntry("ONE.TXT", &size), nullptr);
        EXPECT_TRUE(LastReadDeclined());
        EXPECT_EQ(m_ports.messageBox.shown.size(), 1u) << "asked once for the operation";
        // A successful read from another volume clears the declined flag.
        EXPECT_NE(list.ReadEntry("TWO.TXT", &size), nullptr);
        EXPECT_FALSE(LastReadDeclined());
        EXPECT_EQ(list.ReadEntry("NONE.TXT", &size), nullptr);
        EXPECT_FALSE(LastReadDeclined()) << "in no volume: the caller reports it";
    }
    // A new scope after the first one has ended starts with no declined volumes.
    ArchiveOperation next;
    EXPECT_EQ(list.ReadEntry("ONE.TXT", &size), nullptr);
    EXPECT_EQ(m_ports.messageBox.shown.size(), 2u) << "a new operation asks again";
}

TEST_F(Reader, DamagedEntryFallsThroughToTheNextSource) {
    Write(m_dir / "src" / "a.x", Repeat("abc ", 100));
    ASSERT_TRUE(BuildVolume("disk1"));
    auto vd = FileBytes(Volume("disk1"));
    const auto vdh = FileBytes(Base() + "disk1.vdh");
    // A bad unpacked length makes disk1's read answer Damaged rather than fail the lookup.
    vd[vdh.size() + 4] = 0xFF;  // unpacked length far beyond the buffer
    ASSERT_TRUE(os::WriteFileAtomic(Volume("disk1"), vd));
    fs::rename(m_dir / "src", m_dir / "f2");
    Write(m_dir / "f2" / "a.x", "sound copy");
    CDataSourceList list;
    // disk2 was never built, so its folder f2, holding the sound copy, serves it.
    list.OpenSources(Volume("disk1") + "|" + Volume("disk2"), "f1|" + (m_dir / "f2").string(), ".X;", m_settings);
    uint32_t size = 0;
    const uint8_t* data = list.ReadEntry("A.X", &size);
    ASSERT_NE(data, nullptr);
    // The damaged entry fell through to the next source without a prompt.
    EXPECT_EQ(AsString(data, size), "sound copy");
}

TEST(SplitLists, ItemsAndPaths) {
    // The second argument is a set of separator characters, and empty items are dropped.
    EXPECT_EQ(SplitList(".X;.TXT;|;", ";|"), (std::vector<std::string>{".X", ".TXT"}));
    const std::string po = text::Utf8ToSjis("ポ");  // second byte "|"
    // SplitList steps over each Shift-JIS lead byte with its trail byte, so the bar inside ポ does
    // not split.
    EXPECT_EQ(SplitList("a|" + po + "|b", "|"), (std::vector<std::string>{"a", po, "b"}));
    // Empty items are dropped. A relative item joins the base with backslashes turned into
    // slashes. true adds a trailing slash to each path.
    EXPECT_EQ(SplitPathList("/d1||rel\\sub|", "/base/", true),
              (std::vector<std::string>{"/d1/", "/base/rel/sub/"}));
    // Shift-JIS folder names become the file system's UTF-8.
    EXPECT_EQ(SplitPathList("/" + po + "|/b", "/base/", false), (std::vector<std::string>{"/ポ", "/b"}));
    // Names already in UTF-8 come out unchanged.
    EXPECT_EQ(SplitPathList("/データ|/b", "/base/", false), (std::vector<std::string>{"/データ", "/b"}));
}
