// corvina's window with its document: closing or replacing a modified scene asks first, a
// dropped scene file opens, the caption shows the modified state.
#include <cmath>
#include <optional>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QTest>
#include <gtest/gtest.h>

#include "gui/document_controller.h"
#include "gui/main_frame.h"
#include "gui/main_view.h"
#include "gui/parts_tree.h"
#include "gui/qt_ports.h"
#include "gui/view3d_widget.h"
#include "gui/window_set.h"
#include "platform/os/files.h"
#include "platform/os/user_profile.h"
#include "platform/text/sjis.h"
#include "scene/scene_file.h"
#include "services/command_ids.h"
#include "services/communicator.h"
#include "support/demo_window_set.h"

namespace corvina::gui {
namespace {

// Root of the demo data with a slash appended, so relative file names can be joined straight onto
// it.
const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

bool Near(const rm::Matrix& a, const rm::Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::abs(a.m[r][c] - b.m[r][c]) < 1e-4f)) return false;
    return true;
}

// Each test gets a fresh demo window set named "windows", shown and exposed before the body runs.
// The raw pointers borrow from that set and are valid only until TearDown resets it.
class DocumentControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // emplace builds the set inside the optional, and every pointer below points into it.
        set = &demo.emplace(kBase, "windows").Set();
        frame = &set->Frame();
        ports = &set->Ports();
        windows = &set->Controller();
        set->Show();
        // An assertion in SetUp skips the test body when the frame never becomes exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    // Destroys the whole window set, so no window or document carries over into the next test.
    void TearDown() override { demo.reset(); }
    // The next message box gets `answer`; its text is kept.
    void Answer(QMessageBox::StandardButton answer) {
        // The hook replaces any earlier one and stays in place for every later box, not just the
        // next. The click is queued with a zero-delay timer so it happens once the box is running.
        // Because the box is the timer's context, the queued click is dropped if the box goes away
        // first.
        ports->messageBox.onShow = [this, answer](QMessageBox& box) {
            shown.push_back(box.text());
            QTimer::singleShot(0, &box, [&box, answer] { box.button(answer)->click(); });
        };
    }
    // Selects the outline's character item first, then opens the collection file with that
    // selection in place. The display name is passed as Shift-JIS text.
    void LoadCharacter() {
        scene::CMainDoc& doc = windows->Document();
        windows->Document().GetOutline().Select(doc.GetOutline().CharacterItem());
        doc.OpenCollectionFile("STD\\std.OBJ", text::Utf8ToSjis("標準体型"));
    }

    // Held in an optional so SetUp can construct it in place and TearDown can destroy it between
    // tests.
    std::optional<corvina::testing::DemoWindowSet> demo;
    WindowSet* set = nullptr;
    CMainFrame* frame = nullptr;
    QtPorts* ports = nullptr;
    DocumentController* windows = nullptr;
    // Texts of the message boxes seen through the hooks, in order. Tests count them to show that a
    // prompt did or did not appear.
    std::vector<QString> shown;
};

TEST_F(DocumentControllerTest, ClosingAModifiedSceneAsksAndCancelKeepsTheWindow) {
    LoadCharacter();
    // Forces the modified state, so the close has something to ask about.
    windows->Document().SetModifiedFlag(true);
    Answer(QMessageBox::Cancel);
    frame->close();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QString::fromUtf8("Corvin への変更を保存しますか?"));
    EXPECT_TRUE(frame->isVisible());
    // Cancel leaves the loaded parts untouched.
    EXPECT_FALSE(windows->Document().m_allParts.empty());

    Answer(QMessageBox::No);
    frame->close();
    // A second close asks again rather than reusing the earlier Cancel, and No lets the window
    // close.
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(DocumentControllerTest, ADroppedSceneFileOpensAndTheCaptionFollows) {
    LoadCharacter();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("corvina-drop-" + std::to_string(::getpid()) + ".cvn");
    ASSERT_TRUE(windows->Document().OnSaveDocument(file));
    windows->Commands().New();
    EXPECT_TRUE(windows->Document().m_allParts.empty());
    // The [*] placeholder is what Qt replaces with an asterisk while the window is marked
    // modified.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Corvin[*] - Moldravol.1"));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    // Answers any box with its first button and records its text. Any box seen during the drop is
    // reported as a failure further down.
    ports->messageBox.onShow = [this](QMessageBox& box) {
        shown.push_back(box.text());
        QTimer::singleShot(0, &box, [&box] { box.buttons().front()->click(); });
    };
    // The enter event must be accepted, since a real drag only delivers the drop to a widget that
    // accepted the enter.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
    // The command's path becoming the dropped file shows the drop went through opening the scene.
    EXPECT_EQ(windows->Commands().PathName(), file);
    EXPECT_FALSE(windows->Document().m_allParts.empty());
    EXPECT_TRUE(frame->windowTitle().startsWith(QString::fromStdString(file.stem().string()) + "[*]"));
    EXPECT_FALSE(frame->isWindowModified());
    for (const QString& t : shown) ADD_FAILURE() << t.toStdString();

    // A click that hides a part is a change of the scene.
    QCoreApplication::processEvents();
    scene::Outline& outline = windows->Document().GetOutline();
    // An id of 0 means the character has no child, which the assertion rules out.
    const scene::OutlineId first = outline.FirstChild(outline.CharacterItem());
    ASSERT_NE(first, 0u);
    outline.SetChecked(first, false);
    // The uncheck alone is not what is checked here. The notice that follows it is what the
    // frame's modified marker is expected to react to.
    emit ports->notices.SceneChanged();
    EXPECT_TRUE(frame->isWindowModified());
    // Skipped when an assertion above returns early, leaving the temporary file behind.
    std::filesystem::remove(file);
}

// A command that comes while the left button still drags in the 3D view (its keys work
// wherever the focus is) first ends the drag as the release would: a save never writes the
// scene turned by a look, and undo takes back the drag it ended.
TEST_F(DocumentControllerTest, ACommandDuringADragEndsItFirst) {
    LoadCharacter();
    scene::CMainDoc& doc = windows->Document();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("corvina-drag-" + std::to_string(::getpid()) + ".cvn");
    ASSERT_TRUE(doc.OnSaveDocument(file));
    // Reopening makes that file the document's path, so a save during the drag writes there.
    ASSERT_TRUE(windows->Commands().OpenFile(file));
    // Reads the file back, decodes it, and flattens each placement's position, direction and up
    // into 9 floats. A failed read or decode fails the test with its reason and yields a shorter
    // list.
    const auto placements = [&] {
        const std::optional<std::vector<uint8_t>> bytes = os::ReadWholeFile(file);
        scene::SceneData data;
        text::CoreText reason;
        EXPECT_TRUE(bytes && scene::SceneFile::Decode(*bytes, data, reason)) << reason;
        std::vector<float> out;
        for (const scene::FramePlacement& p : data.placements)
            for (const rm::Vector& v : {p.position, p.direction, p.up}) out.insert(out.end(), {v.x, v.y, v.z});
        return out;
    };
    // Snapshot of the file before any drag. Each case must leave the file equal to it.
    const std::vector<float> saved = placements();
    C3DViewWidget& view = windows->View();
    struct Case {
        const char* what;
        bool characterSelected;
        int command;
    };
    const Case cases[] = {
        {"a look at the scene, then Ctrl+S", false, services::kIdFileSave},
        {"the character dragged, then Ctrl+Z", true, services::kIdEditUndo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An id of 0 clears the selection, so the drag looks at the scene instead of moving the
        // character.
        windows->Document().GetOutline().Select(c.characterSelected ? doc.GetOutline().CharacterItem() : 0);
        const rm::Matrix character = doc.m_lpfCharacter->GetWorldMatrix();
        const QPoint press(view.width() / 2, view.height() / 2);
        QTest::mousePress(&view, Qt::LeftButton, {}, press);
        // Four moves step 15,6 pixels at a time, ending 60,24 pixels from the press.
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(&view, press + QPoint(15 * i, 6 * i));
        ASSERT_TRUE(view.Core().IsDragging());
        // The drag must already have moved the character's world matrix; otherwise the checks
        // below would prove nothing.
        ASSERT_FALSE(doc.m_lpfCharacter->GetWorldMatrix() == character);
        frame->OnCommand(c.command);
        EXPECT_FALSE(view.Core().IsDragging());
        // Whether the drag was ended like a release and then undone, or was only a look, the
        // character is back where it started.
        EXPECT_TRUE(Near(doc.m_lpfCharacter->GetWorldMatrix(), character));
        EXPECT_EQ(placements(), saved);
        // A look changes nothing; a drag and its undo are edits.
        EXPECT_EQ(frame->isWindowModified(), c.characterSelected);
        QTest::mouseMove(&view, press + QPoint(90, 40));
        // With the drag already ended, this late move and release must not move anything again.
        QTest::mouseRelease(&view, Qt::LeftButton, {}, press + QPoint(90, 40));
        EXPECT_TRUE(Near(doc.m_lpfCharacter->GetWorldMatrix(), character));
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace corvina::gui
