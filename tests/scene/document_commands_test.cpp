// The File menu's commands: unsaved work is asked about before it could be lost, damaged or
// missing files leave the scene as it was, and the recent-file list keeps six entries.
#include "scene/document_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/os/files.h"
#include "platform/os/user_profile.h"
#include "platform/text/sjis.h"
#include "scene/scene_file.h"
#include "scene_fixture.h"

namespace corvina::scene::testing {
namespace {

// Runs DocumentCommands against the fixture's document, a recent-file list kept in a profile file
// under the fixture root, and a fake window port. Members are built in declaration order, so f
// must precede profile (which uses f.root), windows must precede windowsScope, and commands comes
// last so that every port it reaches is already installed.
class DocumentCommandsTest : public ::testing::Test {
protected:
    // The windows the commands reach through the ports, answering from the fixture.
    class Windows final : public ui::IDocumentWindows {
    public:
        explicit Windows(DocumentCommandsTest& t) : m_t(t) {}
        std::optional<std::filesystem::path> ChooseSceneToOpen() override { return m_t.openChoice; }
        std::optional<std::filesystem::path> ChooseSceneToSave(const std::filesystem::path& suggested) override {
            // Records every suggested file name, so a test can tell whether a save showed the
            // dialog at all.
            m_t.suggestions.push_back(suggested);
            return m_t.saveChoice;
        }
        void NewSceneShown() override {
            ++m_t.initialUpdates;
            // Rebuilds the character item, which the view would do for a new scene and which the
            // document's later steps expect to find.
            m_t.f.doc.InitCharacterItem();
        }
        void DocumentStateChanged() override { ++m_t.changes; }

    private:
        DocumentCommandsTest& m_t;
    };
    // Copies the current ports and replaces only the document windows, so message boxes, notices
    // and progress still reach the fixture's fakes.
    static ui::Ports WithWindows(ui::IDocumentWindows& windows) {
        ui::Ports ports = ui::GetPorts();
        ports.documentWindows = &windows;
        return ports;
    }

    DocumentCommandsTest()
        : profile(f.root / "profile.ini"),
          recent(profile),
          windows(*this),
          windowsScope(WithWindows(windows)),
          commands(f.doc, recent) {}

    std::vector<std::string> Texts() const { return f.ShownTexts(); }

    SceneFixture f;
    os::UserProfile profile;
    services::RecentFileList recent;
    std::optional<std::filesystem::path> openChoice, saveChoice;
    std::vector<std::filesystem::path> suggestions;
    int initialUpdates = 0, changes = 0;
    Windows windows;
    ui::ScopedPorts windowsScope;
    DocumentCommands commands;
};

TEST_F(DocumentCommandsTest, AModifiedSceneAsksBeforeItIsReplaced) {
    f.LoadCharacter();
    const size_t parts = f.doc.m_allParts.size();
    ASSERT_GT(parts, 0u);
    f.doc.SetModifiedFlag(true);

    // Cancel: nothing happens.
    f.ports.messageBox.Script({ui::MsgAnswer::Cancel});
    commands.New();
    ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(text::SjisToUtf8(f.ports.messageBox.shown[0].text), "Corvin への変更を保存しますか?");
    EXPECT_EQ(f.ports.messageBox.shown[0].caption, "Corvina");
    EXPECT_EQ(f.ports.messageBox.shown[0].buttons, ui::MsgButtons::YesNoCancel);
    // Cancel leaves the parts, the modified flag and the view untouched.
    EXPECT_EQ(f.doc.m_allParts.size(), parts);
    EXPECT_TRUE(commands.IsModified());
    EXPECT_EQ(initialUpdates, 0);

    // Yes on a scene never saved: the save dialog, then the file, then the new scene.
    saveChoice = f.root / "first";
    f.ports.messageBox.Script({ui::MsgAnswer::Yes});
    commands.New();
    ASSERT_EQ(suggestions.size(), 1u);
    // A scene never saved is offered the default title with the .cvn extension.
    EXPECT_EQ(suggestions[0], std::filesystem::path("Corvin.cvn"));
    const auto saved = os::ReadWholeFile(f.root / "first.cvn");  // the extension was added
    ASSERT_TRUE(saved);
    SceneData data;
    text::CoreText reason;
    // Decoding the written bytes proves the whole scene was saved, every part counted, before it
    // was replaced.
    EXPECT_TRUE(SceneFile::Decode(*saved, data, reason)) << reason;
    EXPECT_EQ(data.partTotal, parts);
    EXPECT_TRUE(f.doc.m_allParts.empty());
    EXPECT_EQ(initialUpdates, 1);
    EXPECT_EQ(commands.Title(), "Corvin");
    EXPECT_TRUE(commands.PathName().empty());
    EXPECT_FALSE(commands.IsModified());

    // An unmodified scene is replaced without a question.
    const size_t asked = f.ports.messageBox.shown.size();
    commands.New();
    EXPECT_EQ(f.ports.messageBox.shown.size(), asked);
}

TEST_F(DocumentCommandsTest, NoDropsTheChangesAndACancelledSaveKeepsThem) {
    f.LoadCharacter();
    f.doc.SetModifiedFlag(true);
    // Yes, then the save dialog cancelled: the scene stays.
    f.ports.messageBox.Script({ui::MsgAnswer::Yes});
    EXPECT_FALSE(commands.SaveModified());
    EXPECT_FALSE(f.doc.m_allParts.empty());
    f.ports.messageBox.Script({ui::MsgAnswer::No});
    // No discards the changes and reports success without saving.
    EXPECT_TRUE(commands.SaveModified());
}

TEST_F(DocumentCommandsTest, SaveAsThenSaveAndOpenAgain) {
    f.LoadCharacter();
    saveChoice = f.root / "pose.CVN";
    ASSERT_TRUE(commands.SaveAs());
    // An extension in upper case is kept as given, not replaced by .cvn; the title drops it.
    EXPECT_EQ(commands.PathName(), f.root / "pose.CVN");  // an extension of any case stays
    EXPECT_EQ(commands.Title(), "pose");
    EXPECT_EQ(recent.Files(), (std::vector<std::string>{(f.root / "pose.CVN").string()}));
    // Save goes to the same file without a dialog.
    f.doc.SetModifiedFlag(true);
    // With a path known, Save writes there without a dialog: the suggestion count stays at one.
    ASSERT_TRUE(commands.Save());
    EXPECT_EQ(suggestions.size(), 1u);
    EXPECT_FALSE(commands.IsModified());

    commands.New();
    EXPECT_TRUE(f.doc.m_allParts.empty());
    // Index 0 is the newest entry, the only one here, pose.CVN.
    ASSERT_TRUE(commands.OpenRecent(0));
    EXPECT_FALSE(f.doc.m_allParts.empty());
    EXPECT_EQ(commands.Title(), "pose");
    EXPECT_GT(changes, 0);
}

TEST_F(DocumentCommandsTest, DamagedOrMissingFilesLeaveTheSceneAndWriteNothing) {
    f.LoadCharacter();
    saveChoice = f.root / "good.cvn";
    ASSERT_TRUE(commands.SaveAs());
    const std::vector<CPartObject*> before = f.doc.m_allParts;
    const auto goodBytes = os::ReadWholeFile(f.root / "good.cvn");

    std::vector<uint8_t> damaged = *goodBytes;
    // Flipping one bit in the middle of the file makes decoding fail.
    damaged[damaged.size() / 2] ^= 0x10;
    ASSERT_TRUE(os::WriteFileAtomic(f.root / "bad.cvn", damaged));
    f.ports.messageBox.shown.clear();
    EXPECT_FALSE(commands.OpenFile(f.root / "bad.cvn"));
    ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
    // A failed open keeps the current parts, the current path and the damaged file's bytes.
    EXPECT_EQ(f.doc.m_allParts, before);
    EXPECT_EQ(commands.PathName(), f.root / "good.cvn");
    EXPECT_EQ(*os::ReadWholeFile(f.root / "bad.cvn"), damaged);

    // A missing file: its own message; a recent entry for it leaves the list.
    recent.Add((f.root / "gone.cvn").string());
    f.ports.messageBox.shown.clear();
    EXPECT_FALSE(commands.OpenRecent(0));
    ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
    EXPECT_NE(Texts()[0].find("gone.cvn"), std::string::npos);
    // The failed open drops the missing file's entry and leaves the rest in order.
    EXPECT_EQ(recent.Files(), (std::vector<std::string>{(f.root / "good.cvn").string()}));
    EXPECT_EQ(f.doc.m_allParts, before);
    // Nothing was saved over the scene's own file either.
    EXPECT_EQ(*os::ReadWholeFile(f.root / "good.cvn"), *goodBytes);
}

// What is no regular file is refused with the file's name, at once: a FIFO nobody writes
// to would otherwise hold the open for good.
TEST_F(DocumentCommandsTest, AScenePathThatIsNoRegularFileIsRefusedAtOnce) {
    f.LoadCharacter();
    f.doc.SetModifiedFlag(false);
    const std::vector<CPartObject*> before = f.doc.m_allParts;
    // A FIFO, a directory, a device and a missing path all take the same refusal, with the path
    // named in the message.
    ASSERT_EQ(::mkfifo((f.root / "fifo.cvn").c_str(), 0600), 0);
    std::filesystem::create_directory(f.root / "folder.cvn");
    for (const std::filesystem::path& p : {f.root / "fifo.cvn", f.root / "folder.cvn",
                                           std::filesystem::path("/dev/zero"), f.root / "missing.cvn"}) {
        SCOPED_TRACE(p.string());
        f.ports.messageBox.shown.clear();
        EXPECT_FALSE(commands.OpenFile(p));
        ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
        EXPECT_EQ(Texts()[0], "シーンファイル: シーンファイル\"" + p.string() + "\"を開けません。");
        EXPECT_EQ(f.doc.m_allParts, before);
    }
}

TEST(RecentFiles, SixNewestFirstWithoutRepeatsKeptInTheProfile) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("corvina-recent-" + std::to_string(::getpid()) + ".ini");
    {
        os::UserProfile profile(file);
        services::RecentFileList list(profile);
        // Seven files added with a limit of six: 1.cvn, the oldest, falls out.
        for (int i = 1; i <= 7; ++i) list.Add("/s/" + std::to_string(i) + ".cvn");
        // Adding an entry already listed moves it to the front instead of listing it twice.
        list.Add("/s/4.cvn");
        EXPECT_EQ(list.Files(),
                  (std::vector<std::string>{"/s/4.cvn", "/s/7.cvn", "/s/6.cvn", "/s/5.cvn", "/s/3.cvn", "/s/2.cvn"}));
    }
    // A second profile reads the file back, so the list must have been written there by the end of
    // the block above.
    os::UserProfile again(file);
    again.Load();
    services::RecentFileList list(again);
    list.Load();
    EXPECT_EQ(list.Files().size(), 6u);
    EXPECT_EQ(list.Files().front(), "/s/4.cvn");
    // Removing index 0 drops the newest entry; the next one moves up.
    list.Remove(0);
    EXPECT_EQ(list.Files().front(), "/s/7.cvn");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace corvina::scene::testing
