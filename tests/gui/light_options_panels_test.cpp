// The light and options panels over the demo character, driven through real widget events:
// swatch clicks reaching the lights and their markers, the lens list, the background
// switches, pictures chosen (and refused) through the file dialog, and the dialog itself
// listing the demo's lower-case eye pictures under "*.BMP".
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gui/light_panel.h"
#include "gui/options_panel.h"
#include "gui/owner_drawn.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/main_doc.h"
#include "scene/part_object.h"
#include "services/communicator.h"
#include "support/demo_scene.h"

namespace corvina::gui {
namespace {

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";


// Fixture: each test starts the demo scene over a fresh retained-mode object, in-memory ports and
// a document, and ends it in TearDown. The ports record message boxes, notices and window
// requests, so a test can read what the panels asked for.
class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services are built here rather than at construction, so each test gets its own
        // communicator over the demo folder; EndDemoScene takes the same optional.
        services::CCommunicator& c = services.emplace(kBase).Comm();
        corvina::testing::StartDemoScene(c, rmObject.Get(), ports, doc);
    }
    void TearDown() override {
        corvina::testing::EndDemoScene(services, doc);
    }
    // The character item is selected first, so the collection file opens onto it; the display name
    // is passed as Shift_JIS, and any message box means the load failed.
    void LoadCharacter() {
        doc.GetOutline().Select(doc.GetOutline().CharacterItem());
        doc.OpenCollectionFile("STD\\std.OBJ", text::Utf8ToSjis("標準体型"));
        ASSERT_TRUE(ports.messageBox.shown.empty());
    }
    // Reads the light's colour from the retained-mode scene in 0xRRGGBB order, with the top byte
    // masked off. When no light object of that name exists it returns 0xDEADBEEF, which no masked
    // colour can equal.
    uint32_t LightObjectColor(int light) {
        Ref<rm::Light> object = rm::RefCast<rm::Light>(rmObject->GetNamedObject(scene::LightObjectName(light)));
        return object ? object->GetColor() & 0xFFFFFF : 0xDEADBEEF;
    }
    // Counts only notices of that kind still waiting to be sent; clearing ports.notices.notices
    // before an action makes the count that action's alone.
    size_t Posted(ui::Notice::Kind kind) const {
        size_t n = 0;
        for (const ui::Notice& m : ports.notices.notices) n += !m.sent && m.kind == kind;
        return n;
    }
    // Waits until the window is exposed, so the mouse clicks that follow land on laid-out widgets.
    static void Show(QWidget& w) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }

    std::optional<corvina::testing::DemoServices> services;
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    ui::MemoryPorts ports;
    scene::CMainDoc doc;
};

TEST_F(PanelsTest, LightSwatchesShowTheLightsAndAClickRecoloursLightAndMarker) {
    LoadCharacter();
    CLightPanel panel(&doc);
    Show(panel);
    std::vector<uint32_t> answers;
    std::vector<uint32_t> offered;
    // The chooser replaces the colour dialog: it records the colour it was offered and answers
    // with the queued values in order, cancelling once the queue is empty.
    panel.SetColorChooser([&](QWidget*, uint32_t initial) -> std::optional<uint32_t> {
        offered.push_back(initial);
        if (answers.empty()) return std::nullopt;
        const uint32_t c = answers.front();
        answers.erase(answers.begin());
        return c;
    });
    panel.Refresh();  // as the light-panel notice of a scene change does
    // Swatches hold 0x00BBGGRR, the reverse of the light objects' order; the three greys read the
    // same either way.
    const uint32_t shown[] = {0x363636, 0x444444, 0x888888, 0, 0};  // ambient, sun, points 1-3
    const char* labels[] = {"環境光", "太陽光", "点光源１", "点光源２", "点光源３"};
    for (size_t row = 0; row < 5; ++row) {
        EXPECT_EQ(panel.Swatch(row)->Color(), shown[row]) << row;
        EXPECT_EQ(panel.Label(row)->text().toStdString(), labels[row]);
        // Each swatch's bottom lies above the next one's top, so the five rows stack downwards
        // without overlap; the last row compares with itself plus 1000, which always holds.
        EXPECT_LT(panel.Swatch(row)->geometry().bottom(), panel.Swatch(row + 1 < 5 ? row + 1 : row)->geometry().top() +
                                                               (row + 1 < 5 ? 0 : 1000));
    }

    // Pure red for point light 2 (the fourth swatch from the top).
    QSignalSpy changed(&panel, &CLightPanel::LightChanged);
    ports.notices.notices.clear();
    answers = {0x0000FF};
    // 0x0000FF is red in the swatch's order, so the light object must read 0xFF0000.
    Click(panel.Swatch(3));
    EXPECT_EQ(offered.back(), 0u) << "the dialog starts from the swatch's colour";
    EXPECT_EQ(panel.Swatch(3)->Color(), 0x0000FFu);
    EXPECT_EQ(LightObjectColor(2), 0xFF0000u);
    scene::CPartObject* marker = doc.FindPartByPath("LIGHT2\\");
    ASSERT_NE(marker, nullptr);
    // The marker for light 2 is shown, then its "IRO" frame is searched: the first face of its
    // first mesh carries the light's colour as emissive, here r 1 with g and b 0.
    marker->Show();
    Ref<rm::Frame> iro = scene::FindFrameByName("IRO", marker->GetModel());
    ASSERT_TRUE(iro);
    ASSERT_FALSE(iro->GetVisuals().empty());
    Ref<rm::Material> glow = rm::RefCast<rm::MeshBuilder>(iro->GetVisuals().front())->Faces().front()->GetMaterial();
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->GetEmissive().r, 1.0f);
    EXPECT_EQ(glow->GetEmissive().g + glow->GetEmissive().b, 0.0f);
    // One scene-change notice and one LightChanged signal for the one accepted colour.
    EXPECT_EQ(Posted(ui::Notice::Kind::SceneChanged), 1u);
    EXPECT_EQ(changed.count(), 1);

    // Cancelled: nothing changes, nothing is posted.
    Click(panel.Swatch(0));
    // The queue is empty now, so the chooser cancels after being offered the ambient grey.
    EXPECT_EQ(offered.back(), 0x363636u);
    EXPECT_EQ(panel.Swatch(0)->Color(), 0x363636u);
    EXPECT_EQ(LightObjectColor(0), 0x363636u);
    EXPECT_EQ(Posted(ui::Notice::Kind::SceneChanged), 1u);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PanelsTest, BeforeAnySceneASwatchTakesTheColourAndTheSceneHasNoLight) {
    CLightPanel panel(&doc);
    Show(panel);
    // Every click is answered with green, whatever colour was offered.
    panel.SetColorChooser([](QWidget*, uint32_t) -> std::optional<uint32_t> { return 0x00FF00; });
    Click(panel.Swatch(1));
    EXPECT_EQ(panel.Swatch(1)->Color(), 0x00FF00u);
    // With no scene loaded no light object exists, so the lookup gives the sentinel.
    EXPECT_EQ(LightObjectColor(4), 0xDEADBEEFu);
}

TEST_F(PanelsTest, TheSystemColourDialogAnswersTheSwatch) {
    LoadCharacter();
    CLightPanel panel(&doc);
    Show(panel);
    // Refresh loads the lights' colours into the swatches, so swatch 2 offers 0x888888 to the
    // dialog.
    panel.Refresh();  // as the light-panel notice of a scene change does
    bool seen = false;
    // A zero-delay timer fires inside the modal dialog's own event loop, once the click below has
    // opened it; it notes the starting colour, then accepts blue.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = dialog->currentColor() == QColor(0x88, 0x88, 0x88);
        dialog->setCurrentColor(QColor(0, 0, 255));
        dialog->accept();
    });
    Click(panel.Swatch(2));  // point light 1
    EXPECT_TRUE(seen) << "the dialog opened on the light's colour";
    // Blue from the dialog is 0xFF0000 in the swatch's order and 0x0000FF in the light's.
    EXPECT_EQ(panel.Swatch(2)->Color(), 0xFF0000u);
    EXPECT_EQ(LightObjectColor(1), 0x0000FFu);
}

TEST_F(PanelsTest, OptionsWithNoSettingsShow50mmAndTheBackgroundOff) {
    services::GetCommunicator().m_mapSettings.Clear();
    COptionsPanel panel(&doc, false);
    Show(panel);
    EXPECT_EQ(panel.LensList()->currentText(), QStringLiteral("50mm"));
    // Four lenses and, last, the parallel projection.
    ASSERT_EQ(panel.LensList()->count(), 5);
    EXPECT_EQ(panel.LensList()->itemText(4), QString::fromUtf8("平行投影"));
    EXPECT_FALSE(panel.RenderBox()->isChecked());
    EXPECT_FALSE(panel.EditBox()->isChecked());
    EXPECT_FALSE(panel.BackgroundPreview()->isEnabled());
    EXPECT_FALSE(panel.BackgroundButton()->isEnabled());
    // With the settings cleared the panel leaves bg/disable as "1"; the fallback "?" would show if
    // the key were missing.
    EXPECT_EQ(scene::ReadSettingString("bg", "disable", "?"), "1");
    EXPECT_FALSE(panel.HardwareBox()->isEnabled()) << "no hardware device here";
    EXPECT_FALSE(panel.HardwareBox()->isChecked());
    // Every control lies inside the page, across and down.
    for (QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(panel.rect().contains(child->geometry())) << child->metaObject()->className();
}

TEST_F(PanelsTest, OptionsClicksWriteTheSettingsAndTellTheView) {
    COptionsPanel panel(&doc, false);
    Show(panel);
    // Both logs are cleared so the counts below come from these keys and clicks only.
    ports.notices.notices.clear();
    ports.requests.calls.clear();
    QSignalSpy changed(&panel, &COptionsPanel::SceneSettingChanged);

    panel.LensList()->setFocus();
    // Up moves one entry towards the list's top, from 50mm to 35mm, writing the field and posting
    // one settings notice.
    QTest::keyClick(panel.LensList(), Qt::Key_Up);
    EXPECT_EQ(panel.LensList()->currentText(), QStringLiteral("35mm"));
    EXPECT_EQ(scene::ReadSettingString("view", "field", ""), "7.000000");
    EXPECT_EQ(Posted(ui::Notice::Kind::SettingsChanged), 1u);
    // The parallel projection at the list's end keeps the field; a lens above turns it off.
    QTest::keyClick(panel.LensList(), Qt::Key_End);
    EXPECT_EQ(scene::ReadSettingString("view", "ortho", ""), "1");
    EXPECT_EQ(scene::ReadSettingString("view", "field", ""), "7.000000");
    // Up from the parallel projection at index 4 selects 300mm, the entry above it, and clears
    // ortho; three lens changes, three notices.
    QTest::keyClick(panel.LensList(), Qt::Key_Up);
    EXPECT_EQ(panel.LensList()->currentText(), QStringLiteral("300mm"));
    EXPECT_EQ(scene::ReadSettingString("view", "ortho", ""), "0");
    EXPECT_EQ(Posted(ui::Notice::Kind::SettingsChanged), 3u);

    // "編集時に使用" with the rendering-size display off: the frame's command turns it on.
    scene::WriteSettingInt("view", "mask", 0);
    // With the rendering-size display off, ticking the edit box asks the frame through a window
    // request to run a command; the request log records command id 32788.
    Click(panel.EditBox());
    EXPECT_TRUE(panel.EditBox()->isChecked());
    EXPECT_TRUE(panel.BackgroundPreview()->isEnabled());
    EXPECT_TRUE(panel.BackgroundButton()->isEnabled());
    ASSERT_EQ(ports.requests.Count(ui::WindowRequest::Kind::RunFrameCommand), 1u);
    EXPECT_EQ(ports.requests.calls.back().command, 32788u);

    Click(panel.RenderBox());
    Click(panel.EditBox());
    EXPECT_TRUE(panel.BackgroundPreview()->isEnabled()) << "still used for rendering";
    // With neither box ticked, preview and button are disabled and bg/disable goes back to "1".
    Click(panel.RenderBox());
    EXPECT_FALSE(panel.RenderBox()->isChecked());
    EXPECT_FALSE(panel.BackgroundPreview()->isEnabled());
    EXPECT_EQ(scene::ReadSettingString("bg", "disable", ""), "1");
    EXPECT_EQ(changed.count(), 7);  // three lens choices, four clicks
}

TEST_F(PanelsTest, APictureThatDoesNotLoadKeepsThePreviousOne) {
    LoadCharacter();
    const std::string good = kBase + "TEXTURE/eye_02a.bmp";
    // good loads as a picture; broken exists but is not one.
    const std::string broken = kBase + "MoldraHelp.HTML";  // a file, but no picture
    std::optional<std::string> answer;
    std::vector<PictureFileRequest> asked;
    COptionsPanel panel(&doc, false);
    Show(panel);
    panel.SetFileChooser([&](QWidget*, const PictureFileRequest& r) {
        asked.push_back(r);
        return answer;
    });
    // The demo settings already name a left eye picture; it is what the chooser must be offered as
    // current.
    const std::string before = scene::ReadSettingString("render", "eye_L", "");
    ASSERT_FALSE(before.empty());

    answer = good;
    Click(panel.EyeButton(window_rules::Eye::Left));
    ASSERT_EQ(asked.size(), 1u);
    // The filter is in pipe-separated form, description then pattern, ended by "||".
    EXPECT_EQ(asked[0].filter, "BITMAP (*.BMP)|*.BMP||");
    EXPECT_EQ(asked[0].defaultExtension, ".BMP");
    EXPECT_EQ(asked[0].current, before);
    EXPECT_EQ(scene::ReadSettingString("render", "eye_L", ""), good);
    EXPECT_EQ(panel.EyePreview(window_rules::Eye::Left)->Path(), good);
    EXPECT_TRUE(panel.EyePreview(window_rules::Eye::Left)->HasPicture());

    // Each refusal keeps the picture and tells the user which file and why; a cancelled
    // dialog says nothing. The FIFO is never opened in a way that waits for a writer.
    const std::string fifo = (std::filesystem::temp_directory_path() / ("corvina-eye-" + std::to_string(::getpid()) + ".bmp")).string();
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Refusal {
        std::optional<std::string> chosen;
        const char* reason;  // nullptr: no message
    };
    // A file that is not a picture, a missing file, a FIFO and a directory, each with the reason
    // its message gives; then a cancelled dialog, which shows nothing.
    const Refusal refusals[] = {
        {broken, "BMPまたはJPEGの画像ではありません"},
        {kBase + "nothing.bmp", "ファイルが見つかりません"},
        {fifo, "通常のファイルではありません"},
        {kBase + "TEXTURE", "通常のファイルではありません"},
        {std::nullopt, nullptr},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.chosen.value_or("(cancelled)"));
        ports.messageBox.shown.clear();
        answer = r.chosen;
        Click(panel.EyeButton(window_rules::Eye::Left));
        EXPECT_EQ(scene::ReadSettingString("render", "eye_L", ""), good);
        EXPECT_EQ(panel.EyePreview(window_rules::Eye::Left)->Path(), good);
        if (!r.reason) {
            EXPECT_TRUE(ports.messageBox.shown.empty());
            continue;
        }
        ASSERT_EQ(ports.messageBox.shown.size(), 1u);
        EXPECT_EQ(text::SjisToUtf8(ports.messageBox.shown[0].caption), "画像ファイル");
        // The message names the chosen path in quotes and puts the reason in brackets on a second
        // line.
        EXPECT_EQ(text::SjisToUtf8(ports.messageBox.shown[0].text),
                  "画像ファイル\"" + *r.chosen + "\"を読み込めません。\n(" + r.reason + ")");
    }
    ::unlink(fifo.c_str());

    // The background: its own filter, refused the same way.
    scene::WriteSettingInt("bg", "render", 1);
    panel.Refresh();
    answer = broken;
    ports.messageBox.shown.clear();
    Click(panel.BackgroundButton());
    EXPECT_EQ(ports.messageBox.shown.size(), 1u);
    // The background takes JPEG and bitmaps, with JPEG as the default extension.
    EXPECT_EQ(text::SjisToUtf8(asked.back().filter), "画像ファイル|*.JPG; *.BMP|JPEG (*.JPG)|*.JPG|BITMAP (*.BMP)|*.BMP||");
    EXPECT_EQ(asked.back().defaultExtension, ".JPG");
    // The refused file is not stored: render/bg stays empty.
    EXPECT_EQ(scene::ReadSettingString("render", "bg", "?"), "");
}

TEST_F(PanelsTest, TheFileDialogListsLowerCaseNamesUnderUpperCasePatterns) {
    const std::string current = kBase + "TEXTURE/eye_01a.bmp";
    ASSERT_TRUE(std::filesystem::exists(current));
    // Built straight from a request with the bitmap filter, its extension and a current file in
    // the demo's TEXTURE folder, which is where the dialog opens.
    std::unique_ptr<QFileDialog> dialog =
        MakePictureFileDialog(nullptr, {std::string("BITMAP (*.BMP)|*.BMP||"), ".BMP", current});
    EXPECT_EQ(dialog->nameFilters().size(), 1);
    EXPECT_EQ(dialog->directory().dirName(), QStringLiteral("TEXTURE"));
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    dialog->show();
    QStringList names;
    // The file system model fills in asynchronously: poll every 50 ms, up to 100 times, until the
    // folder lists something. Files outside the filter may stay listed but disabled, so only
    // enabled rows count.
    for (int i = 0; i < 100 && names.isEmpty(); ++i) {
        QTest::qWait(50);
        const QModelIndex root = model->index(dialog->directory().absolutePath());
        for (int r = 0; r < model->rowCount(root); ++r) {
            const QModelIndex index = model->index(r, 0, root);
            if (model->flags(index) & Qt::ItemIsEnabled) names << model->fileName(index);
        }
    }
    // eye_01a.bmp must pass "*.BMP", so the pattern matches without regard to case; every enabled
    // name ends in .bmp in some case.
    EXPECT_TRUE(names.contains(QStringLiteral("eye_01a.bmp"))) << names.join(' ').toStdString();
    for (const QString& name : names) EXPECT_TRUE(name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) << name.toStdString();
    // Only the description shows in the list of filters.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText(), QStringLiteral("BITMAP (*.BMP)"));
    dialog->reject();
}

}  // namespace
}  // namespace corvina::gui
