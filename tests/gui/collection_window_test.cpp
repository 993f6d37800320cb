// The collection window in corvina's window with the demo data, driven by mouse events:
// the characters' list from a bare start, a double-click loading a base pose, a head
// swapped by a drag onto the 3D view (and not by a drop elsewhere), the apply command, the
// selection marking, bad lists and thumbnails, and the about box's fortune.
#include <QAbstractButton>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

#include "archive/folder_source.h"
#include "gui/about_dialog.h"
#include "gui/collection_window.h"
#include "gui/document_controller.h"
#include "gui/main_frame.h"
#include "gui/main_view.h"
#include "gui/parts_tree.h"
#include "gui/qt_ports.h"
#include "gui/view3d_widget.h"
#include "gui/window_set.h"
#include "imaging/jpeg.h"
#include "platform/os/user_profile.h"
#include "platform/text/sjis.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "support/demo_window_set.h"
#include "window_rules/frame_commands.h"

namespace corvina::gui {
namespace {

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

// A band's point (logical pixels in the window) that is text background, right of the
// thumbnail and below the text lines.
QPoint BandBackground(int band) { return QPoint(150, 2 + 65 * band + 55); }
QPoint ThumbCentre(int band) { return QPoint(33, 2 + 65 * band + 33); }

// A thumbnail as our decoder gives it, opaque.
QImage Decoded(const std::string& entry) {
    uint32_t size = 0;
    const uint8_t* bytes = services::GetCommunicator().ReadEntry(entry, &size);
    if (!bytes) return {};
    const Ref<dd::Surface> s = imaging::DecodeJpeg(std::span(bytes, size), dd::kFormatXrgb32);
    if (!s) return {};
    QImage image(s->Width(), s->Height(), QImage::Format_RGB32);
    for (int y = 0; y < s->Height(); ++y)
        for (int x = 0; x < s->Width(); ++x) image.setPixel(x, y, s->GetRgb(x, y) | 0xFF000000u);
    return image;
}

class CollectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        set = &demo.emplace(kBase, "collection").Set();
        frame = &set->Frame();
        ports = &set->Ports();
        windows = &set->Controller();
        frame->resize(1200, 800);
        set->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        collection = &windows->Collection();
    }
    void TearDown() override { demo.reset(); }
    scene::CMainDoc& Doc() { return windows->Document(); }
    // What a click in the parts tree does.
    void Select(scene::OutlineId item) {
        ports->notices.SendSelectPart(item);
        QCoreApplication::processEvents();
    }
    scene::OutlineId Item(const char* label) { return Doc().FindItemByLabel(text::Utf8ToSjis(label)); }
    std::string HeadPath() {
        scene::CPartObject* head = Doc().FindPartForItem(Item("頭"));
        return head ? head->m_strPath : std::string();
    }
    QColor Pixel(QPoint at) { return collection->grab().toImage().pixelColor(at * collection->devicePixelRatioF()); }
    // The thumbnail of a band is the decoded picture, pixel for pixel (at a ratio of 1).
    void ExpectThumbnail(int band, const std::string& entry) {
        if (collection->devicePixelRatioF() != 1) return;
        const QImage shot = collection->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = Decoded(entry);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(shot.copy(1, 2 + 65 * band + 1, 64, 64), expected) << entry;
    }

    std::optional<corvina::testing::DemoWindowSet> demo;
    WindowSet* set = nullptr;
    CMainFrame* frame = nullptr;
    QtPorts* ports = nullptr;
    DocumentController* windows = nullptr;
    CCollectionWindow* collection = nullptr;
};

TEST_F(CollectionWindowTest, CharactersHeadsDragAndApply) {
    Select(Doc().GetOutline().CharacterItem());
    ASSERT_TRUE(collection->isVisible());
    // The two characters standing, then their other base poses.
    const size_t poses = collection->Strip().Entries().size();
    ASSERT_GE(poses, 12u);
    EXPECT_EQ(collection->height(), 65 * int(poses) + 3);
    EXPECT_EQ(frame->MainView()->PanelHost()->CurrentPage(), collection);
    EXPECT_EQ(collection->width(), frame->MainView()->PanelHost()->width() - 15);
    ExpectThumbnail(1, "CHIBI\\chibi.jpg");  // the unselected band shows it unchanged

    // A double-click on the standard character loads its base pose.
    QTest::mouseDClick(collection, Qt::LeftButton, {}, QPoint(100, 20));
    ASSERT_FALSE(Doc().m_allParts.empty());
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(frame->isWindowModified());
    EXPECT_EQ(HeadPath(), "STD\\NECK\\HEAD\\head.x");

    Select(Item("頭"));
    ASSERT_EQ(collection->Strip().Entries().size(), 3u);
    QWidget* view = &windows->View();
    const QPoint second(100, 2 + 65 + 20);

    // Let go over the list itself: nothing is applied.
    QTest::mousePress(collection, Qt::LeftButton, {}, second);
    EXPECT_EQ(collection->Strip().Selection(), 1u);
    QTest::mouseMove(collection, second + QPoint(5, 5));
    QTest::mouseRelease(collection, Qt::LeftButton, {}, second + QPoint(5, 5));
    EXPECT_EQ(HeadPath(), "STD\\NECK\\HEAD\\head.x");

    // Dragged onto the 3D view: the head is swapped. Through the window, as the mouse
    // does it, so that the list keeps the mouse while the button is down.
    QWindow* window = frame->windowHandle();
    const QPoint from = collection->mapTo(frame, second);
    const QPoint to = view->mapTo(frame, view->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, (from + to) / 2);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    EXPECT_EQ(HeadPath(), "STD\\NECK\\HEAD\\head2.x");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the drag's cursor is gone

    // The apply command puts in the selected entry.
    QTest::mouseClick(collection, Qt::LeftButton, {}, QPoint(100, 2 + 130 + 20));
    frame->OnCommand(services::kIdApplyCollection);
    EXPECT_EQ(HeadPath(), "STD\\NECK\\HEAD\\head3.x");

    // A part without a list hides the window.
    Select(Item("左足"));
    EXPECT_FALSE(collection->isVisible());
    EXPECT_EQ(collection->height(), 1);
}

TEST_F(CollectionWindowTest, SelectionIsMarkedInNavyAndYellow) {
    Select(Doc().GetOutline().CharacterItem());
    ASSERT_GE(collection->Strip().Entries().size(), 2u);
    EXPECT_EQ(Pixel(BandBackground(0)), QColor(0, 0, 128));
    EXPECT_EQ(Pixel(BandBackground(1)), QColor(Qt::white));
    EXPECT_EQ(Pixel(QPoint(1, 3 + 20)), QColor(255, 255, 0));  // the frame's left edge

    QTest::mouseClick(collection, Qt::LeftButton, {}, QPoint(100, 2 + 65 + 5));
    EXPECT_EQ(collection->Strip().Selection(), 1u);
    EXPECT_EQ(Pixel(BandBackground(0)), QColor(Qt::white));
    EXPECT_EQ(Pixel(BandBackground(1)), QColor(0, 0, 128));
    // The text of the selected band turns white on navy: both colours are in its text line.
    const QImage shot = collection->grab().toImage();
    const qreal dpr = collection->devicePixelRatioF();
    bool white = false, navy = false;
    for (int x = 70; x < 160; ++x) {
        const QColor c = shot.pixelColor(QPoint(x, 2 + 65 + 2 + 7) * dpr);
        white = white || c == QColor(Qt::white);
        navy = navy || c == QColor(0, 0, 128);
    }
    EXPECT_TRUE(white && navy);

    // A press at the top margin changes nothing; the list's width follows the host.
    QTest::mouseClick(collection, Qt::LeftButton, {}, QPoint(100, 2));
    EXPECT_EQ(collection->Strip().Selection(), 1u);
    collection->resize(collection->width() - 20, collection->height());
    EXPECT_EQ(collection->Strip().Selection(), 0u);
    EXPECT_EQ(collection->StripImage().width(), int((collection->width() - 4) * dpr));
}

TEST_F(CollectionWindowTest, BadListAndThumbnailsNeverCrash) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvina-collection-bad-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "BAD");
    uint32_t size = 0;
    const uint8_t* jpeg = services::GetCommunicator().ReadEntry("STD\\std.jpg", &size);
    ASSERT_NE(jpeg, nullptr);
    const std::string good(reinterpret_cast<const char*>(jpeg), size);
    std::ofstream(folder / "BAD" / "good.jpg", std::ios::binary) << good;
    std::ofstream(folder / "BAD" / "cut.jpg", std::ios::binary) << good.substr(0, good.size() / 3);
    std::ofstream(folder / "BAD" / "plist.txt", std::ios::binary)
        << "a.x|good.jpg|good\r\nb.x|cut.jpg|cut\r\nonly|two\r\nc.x|missing.jpg|missing\r\n|||\r\n";
    auto source = std::make_unique<archive::CFolderSource>();
    ASSERT_TRUE(source->Open("", (folder.string() + "/"), ""));
    services::GetCommunicator().m_sources.Append(std::move(source));

    ASSERT_TRUE(collection->LoadDirectory("BAD\\"));
    frame->MainView()->RefreshPanel(CMainView::kTabCollection);
    ASSERT_EQ(collection->Strip().Entries().size(), 3u);
    EXPECT_EQ(collection->height(), 198);
    QTest::mouseClick(collection, Qt::LeftButton, {}, QPoint(100, 2 + 130 + 5));
    ExpectThumbnail(0, "STD\\std.jpg");
    EXPECT_EQ(Pixel(ThumbCentre(1)), QColor(Qt::white));
    EXPECT_EQ(Pixel(ThumbCentre(2)), QColor(Qt::white));
    // A directory without a list leaves nothing to apply, though the picture stays until
    // the caller hides the window.
    EXPECT_FALSE(collection->LoadDirectory("NOWHERE\\"));
    EXPECT_TRUE(collection->Strip().Entries().empty());
    EXPECT_EQ(collection->height(), 198);
    Doc().SetModifiedFlag(false);
    collection->Apply();
    EXPECT_FALSE(Doc().IsModified());
    std::filesystem::remove_all(folder);
}

// The list of the part selected before is never applied to one without a list of its own:
// the apply button after a head was picked and another item selected changes nothing.
TEST_F(CollectionWindowTest, AStaleListIsNeverApplied) {
    Select(Doc().GetOutline().CharacterItem());
    QTest::mouseDClick(collection, Qt::LeftButton, {}, QPoint(100, 20));
    ASSERT_EQ(HeadPath(), "STD\\NECK\\HEAD\\head.x");
    std::vector<QString> boxes;
    ports->messageBox.onShow = [&boxes](QMessageBox& box) {
        boxes.push_back(box.text());
        QTimer::singleShot(0, &box, [&box] { box.buttons().front()->click(); });
    };
    const auto paths = [this] {
        std::vector<std::string> out;
        for (const scene::CPartObject* part : Doc().m_allParts) out.push_back(part->m_strPath);
        return out;
    };
    const std::vector<std::string> before = paths();
    struct Case {
        const char* what;
        scene::OutlineId item;
    };
    const Case cases[] = {
        {"a foot", Item("右足")},
        {"a light's marker", Item("太陽光")},
        {"nothing (カメラを選択)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(Item("頭"));
        ASSERT_EQ(collection->Strip().Entries().size(), 3u);
        QTest::mouseClick(collection, Qt::LeftButton, {}, QPoint(100, 2 + 65 + 20));
        ASSERT_EQ(collection->Strip().Selection(), 1u);
        Select(c.item);
        EXPECT_FALSE(collection->isVisible());
        EXPECT_TRUE(collection->Strip().Entries().empty());
        Doc().SetModifiedFlag(false);
        frame->OnCommand(services::kIdApplyCollection);
        EXPECT_EQ(paths(), before);
        EXPECT_FALSE(Doc().IsModified());
        for (const QString& text : boxes) ADD_FAILURE() << text.toStdString();
        boxes.clear();
    }
}

TEST(AboutDialog, VersionLineAndFortune) {
    struct Case {
        std::vector<bool> shift;
        bool fortune;
    };
    const Case cases[] = {
        {{true, true, false, false}, true},
        {{false, false, false, false}, false},
        {{true, true, true, false, false, false}, false},
    };
    for (const Case& c : cases) {
        CAboutDialog about;
        EXPECT_EQ(about.windowTitle(), QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報"));
        ClickLabel* line = about.VersionLabel();
        EXPECT_EQ(line->text(), QStringLiteral("Version:1.00 (Build:751)"));
        for (bool shift : c.shift)
            QTest::mouseClick(line, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier, QPoint(5, 5));
        const QStringList fortunes = {QString::fromUtf8("大吉(^^)"), QString::fromUtf8("中吉(--)"),
                                      QString::fromUtf8("小吉(>_<)"), QString::fromUtf8("凶(--;")};
        EXPECT_EQ(fortunes.contains(line->text()), c.fortune) << line->text().toStdString();
    }
}

}  // namespace
}  // namespace corvina::gui
