// Snapview's window: centring and scrolling, caption and scroll range after each kind of
// open, the reopen rule, the three keys, dropped files, start-up, and no file written.
#include <gtest/gtest.h>

#include <QAction>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include "main_frame.h"
#include "snapview_app.h"
#include "snapview_view.h"
#include "test_support.h"
#include "support/file_dialog_listing.h"

namespace snapview {
namespace {

using corvina::testing::ListedByDialog;

using test::SavePicture;
using test::WriteBytes;

// An application whose user answers are scripted and whose messages are recorded.
struct ScriptedApp {
    // The application under test; the hooks set in the constructor stand in for the message box
    // and the open dialog, so no test waits on a real user.
    CSnapviewApp app;
    QStringList cannotOpen;  // paths the user was told about
    // One reason per report, appended with its path, so cannotOpen and reasons stay the same
    // length and match index by index.
    QList<PictureStatus> reasons;
    QString answer;          // what the open dialog returns
    // Counts calls to the open dialog hook; a key test checks it to prove Ctrl+O reached the
    // dialog.
    int asked = 0;
    ScriptedApp() {
        app.m_reportCannotOpen = [this](QWidget*, const QString& path, PictureStatus why) {
            cannotOpen << path;
            reasons << why;
        };
        // The test sets answer before the dialog is asked; an empty answer is how the key test
        // plays a cancelled dialog.
        app.m_askOpenPath = [this](QWidget*) {
            ++asked;
            return answer;
        };
    }
    // Both helpers go through the frame each time rather than keeping a pointer, so they follow
    // whatever view and title the frame has now.
    CSnapviewView& View() { return *app.Frame().View(); }
    QString Caption() { return app.Frame().windowTitle(); }
};

TEST(CentredOrigin, HalvesTheRoomLeftTruncatingAndNeverGoesNegative) {
    struct Case {
        QSize client, picture;
        QPoint origin;
    };
    // The rule these rows pin down is max(0, (client - picture) / 2) per axis: 300 - 51 = 249
    // gives 124, while 300 - 1000 and 99 - 100 clamp to 0.
    const Case cases[] = {
        {{200, 100}, {100, 100}, {50, 0}},
        {{201, 100}, {100, 99}, {50, 0}},  // a difference of 101 leaves 50
        {{300, 300}, {1000, 51}, {0, 124}},
        {{100, 300}, {100, 1000}, {0, 0}},
        {{99, 99}, {100, 100}, {0, 0}},
        {{0, 0}, {5, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client.width() << "x" << c.client.height());
        EXPECT_EQ(CSnapviewView::CentredOrigin(c.client, c.picture), c.origin);
    }
}

// What the view shows, checked through the position picture: every shown pixel names the
// picture pixel it came from, which must be the one the centring and scrolling put there.
void ExpectShown(CSnapviewView& view, const QImage& picture, QPoint origin) {
    // Grabbing the viewport, not the frame, keeps the scroll bars out, so the grabbed (0, 0) is
    // the view's own corner.
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Screen pixels that map outside the picture must show the palette's Base colour.
    const QRgb background = view.viewport()->palette().color(QPalette::Base).rgb();
    int mismatches = 0;
    // Only every third pixel in each direction is checked, which keeps large windows quick yet
    // still catches a shift of one pixel through the next sample's colour.
    for (int y = 0; y < shown.height(); y += 3)
        for (int x = 0; x < shown.width(); x += 3) {
            // Screen minus origin gives the picture pixel expected there: with origin (149, 120),
            // screen (150, 121) must show picture pixel (1, 1).
            const QPoint source = QPoint(x, y) - origin;
            const QRgb want = QRect(QPoint(), picture.size()).contains(source) ? picture.pixel(source) : background;
            // All mismatches are counted, but the post-increment lets only the first three produce
            // a failure message.
            if (shown.pixel(x, y) != want && mismatches++ < 3)
                ADD_FAILURE() << "at " << x << "," << y << " shown " << std::hex << shown.pixel(x, y) << " want " << want;
        }
}

TEST(SnapviewView, CentresWhereThePictureFitsAndScrollsWhereItDoesNot) {
    QTemporaryDir tmp;
    struct Case {
        QSize window, picture;
        bool hBar, vBar;
    };
    const Case cases[] = {
        {{400, 300}, {99, 99}, false, false},
        {{400, 300}, {299, 200}, false, false},
        {{400, 300}, {900, 40}, true, false},  // wider, lower: from x = 0, centred vertically
        {{400, 300}, {50, 700}, false, true},
        {{400, 300}, {900, 700}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        // A fresh application per case, so no scroll position or size carries over from the
        // previous row.
        ScriptedApp s;
        // The frame is sized before the picture opens, so the first layout already uses the final
        // window size.
        s.app.Frame().resize(c.window);
        const QImage picture = test::PositionPicture(c.picture.width(), c.picture.height());
        ASSERT_TRUE(s.app.InitInstance({SavePicture(QDir(tmp.path()), "p.bmp", picture, "BMP")}));
        // Waiting for exposure makes sure the grab sees painted content, not an empty surface.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.app.Frame()));
        CSnapviewView& view = s.View();
        EXPECT_EQ(view.horizontalScrollBar()->isVisible(), c.hBar);
        EXPECT_EQ(view.verticalScrollBar()->isVisible(), c.vBar);
        const QSize client = view.viewport()->size();
        // The scroll range is the part of the picture that does not fit the viewport, zero when it
        // fits.
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), std::max(0, c.picture.width() - client.width()));
        EXPECT_EQ(view.verticalScrollBar()->maximum(), std::max(0, c.picture.height() - client.height()));
        const QPoint centred((client.width() - c.picture.width()) / 2, (client.height() - c.picture.height()) / 2);
        // Along an axis that scrolls, the picture starts at the viewport edge; along one that
        // fits, it is centred.
        ExpectShown(view, picture, {c.hBar ? 0 : centred.x(), c.vBar ? 0 : centred.y()});
        // Scrolled to the far end, the picture's last column and row are at the window's edge.
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        // At the far end, the origin is client minus picture, which is negative and puts the
        // picture's last column or row on the viewport's right or bottom edge.
        ExpectShown(view, picture, {c.hBar ? client.width() - c.picture.width() : centred.x(),
                                    c.vBar ? client.height() - c.picture.height() : centred.y()});
    }
}

TEST(SnapviewView, RecentresAfterAResize) {
    QTemporaryDir tmp;
    ScriptedApp s;
    s.app.Frame().resize(400, 300);
    const QImage picture = test::PositionPicture(101, 60);
    ASSERT_TRUE(s.app.InitInstance({SavePicture(QDir(tmp.path()), "p.png", picture, "PNG")}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.app.Frame()));
    // No bars here, so the viewport is the whole 400x300 window: (400 - 101) / 2 = 149 and (300 -
    // 60) / 2 = 120.
    ExpectShown(s.View(), picture, {149, 120});
    s.app.Frame().resize(202, 161);
    // The short wait lets the resize and the repaint it triggers be processed before the grab.
    QTest::qWait(10);
    ASSERT_EQ(s.View().viewport()->size(), QSize(202, 161));
    // With the viewport at 202x161: (202 - 101) / 2 = 50 and (161 - 60) / 2 = 50.
    ExpectShown(s.View(), picture, {50, 50});
}

TEST(SnapviewView, PageAndLineStepsAreATenthOfTheExtent) {
    QTemporaryDir tmp;
    ScriptedApp s;
    s.app.Frame().resize(300, 200);
    ASSERT_TRUE(s.app.InitInstance({SavePicture(QDir(tmp.path()), "p.bmp", test::PositionPicture(2000, 1500), "BMP")}));
    // A tenth of 2000x1500 is 200x150 per page, and a tenth of that is 20x15 per line.
    EXPECT_EQ(s.View().PageStep(), QSize(200, 150));
    EXPECT_EQ(s.View().LineStep(), QSize(20, 15));
    QScrollBar* h = s.View().horizontalScrollBar();
    // Starting from 0: one page to 200, one line to 220, one page back to 20.
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(h->value(), 200);
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(h->value(), 220);
    h->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(h->value(), 20);
}

// The caption, the picture and the scroll range after each step of a session, in order.
TEST(CSnapviewApp, CaptionAndScrollRangeFollowEachOpen) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString a = SavePicture(dir, "a.bmp", test::PositionPicture(30, 20), "BMP");
    const QString b = SavePicture(dir, "b b.png", test::PositionPicture(40, 50), "PNG");
    const QString text = WriteBytes(dir, "notes.bmp", "not a bitmap");
    const QString missing = dir.filePath("missing.bmp");
    // Makes the relative "b b.png" below resolve inside the temporary folder.
    QDir::setCurrent(tmp.path());

    ScriptedApp s;
    enum Step { Start, Open, New };
    struct Case {
        Step step;
        QString path;
        bool opens;
        QString caption;
        QSize total;
        bool picture;
        int told;  // messages so far
    };
    const Case cases[] = {
        {Start, {}, true, "", {100, 100}, false, 0},
        {Open, a, true, a, {30, 20}, true, 0},
        {Open, "b b.png", true, b, {40, 50}, true, 0},  // relative: the caption is the full path
        {Open, missing, false, b, {40, 50}, true, 1},   // told; the picture stays
        {Open, text, false, b, {40, 50}, true, 1},      // quietly; the picture and the rest stay
        {Open, a, true, a, {30, 20}, true, 1},
        {New, {}, true, "", {100, 100}, false, 1},
        {Open, dir.path() + "/./sub/../a.bmp", true, a, {30, 20}, true, 1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        bool opened = true;
        // Only Start and Open report a result; OnFileNew returns nothing, so opened stays true on
        // New rows.
        if (c.step == Start) opened = s.app.InitInstance({});
        if (c.step == Open) opened = s.app.OpenDocumentFile(c.path);
        if (c.step == New) s.app.OnFileNew();
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(s.Caption(), c.caption);
        EXPECT_EQ(s.View().TotalSize(), c.total);
        EXPECT_EQ(s.app.Doc().HasPicture(), c.picture);
        EXPECT_EQ(s.cannotOpen.size(), c.told);
    }
    // The one message is about the missing file; the file that is not a bitmap was turned down
    // without one.
    EXPECT_EQ(s.cannotOpen.value(0), missing);
}

TEST(CSnapviewApp, ThePictureShownIsNotReadAgain) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString a = SavePicture(dir, "a.bmp", test::PositionPicture(10, 10), "BMP");
    ScriptedApp s;
    ASSERT_TRUE(s.app.InitInstance({a}));
    // The file on disk changes size, so a later read would show up as 20x20.
    SavePicture(dir, "a.bmp", test::PositionPicture(20, 20), "BMP");  // changed behind our back
    EXPECT_TRUE(s.app.OpenDocumentFile(a));
    EXPECT_EQ(s.app.Doc().Picture().size(), QSize(10, 10));
    // A different spelling of the same file also counts as the picture already shown and is not
    // read again.
    EXPECT_TRUE(s.app.OpenDocumentFile(dir.path() + "/../" + dir.dirName() + "/a.bmp"));  // same file
    EXPECT_EQ(s.app.Doc().Picture().size(), QSize(10, 10));
    // A file that is no picture changes nothing shown, so the same path is still the one shown.
    EXPECT_FALSE(s.app.OpenDocumentFile(WriteBytes(dir, "t.bmp", "text")));
    EXPECT_EQ(s.Caption(), a);
    EXPECT_TRUE(s.app.OpenDocumentFile(a));
    EXPECT_EQ(s.app.Doc().Picture().size(), QSize(10, 10));
    // After a new document it reads again.
    SavePicture(dir, "a.bmp", test::PositionPicture(30, 30), "BMP");
    // A new document forgets the shown path, so the next open reads the file and sees 30x30.
    s.app.OnFileNew();
    EXPECT_TRUE(s.app.OpenDocumentFile(a));
    EXPECT_EQ(s.app.Doc().Picture().size(), QSize(30, 30));
}

TEST(CMainFrame, HasNoBarsAndThreeKeys) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString a = SavePicture(dir, "a.bmp", test::PositionPicture(30, 20), "BMP");
    const QByteArray aBytes = test::ReadBytes(a);
    ScriptedApp s;
    CMainFrame& frame = s.app.Frame();
    ASSERT_TRUE(s.app.InitInstance({}));
    frame.activateWindow();
    // Shortcuts only reach the frame once it is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Checks for no menu bar, no tool bars and no status bar.
    EXPECT_EQ(frame.menuWidget(), nullptr);
    EXPECT_TRUE(frame.findChildren<QToolBar*>().isEmpty());
    EXPECT_EQ(frame.findChild<QStatusBar*>(), nullptr);

    s.answer = a;
    // Ctrl+O asks the scripted dialog once and opens the path it returns.
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(s.asked, 1);
    EXPECT_EQ(s.Caption(), a);
    // Ctrl+S must write nothing: the caption stays, the folder still holds only a.bmp (hidden
    // files included), and its bytes are unchanged.
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(s.Caption(), a);
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), QStringList{"a.bmp"});
    EXPECT_EQ(test::ReadBytes(a), aBytes);
    s.answer.clear();  // cancelled
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(s.asked, 2);
    // Cancelling the dialog leaves the current picture in place.
    EXPECT_TRUE(s.app.Doc().HasPicture());
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(s.app.Doc().HasPicture());
    EXPECT_EQ(s.Caption(), "");
    // Ctrl+N returns the view to the empty document's 100x100 extent.
    EXPECT_EQ(s.View().TotalSize(), QSize(100, 100));
}

void Drop(QWidget& target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    // The drop is only sent if the frame accepted the drag-enter, which a widget that does not
    // take file drops would not do.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}

TEST(CMainFrame, DroppedFilesOpenInTurn) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString a = SavePicture(dir, "a.bmp", test::PositionPicture(11, 11), "BMP");
    const QString b = SavePicture(dir, "b.png", test::PositionPicture(12, 12), "PNG");
    const QString c = SavePicture(dir, "c.bmp", test::PositionPicture(13, 13), "BMP");
    ScriptedApp s;
    ASSERT_TRUE(s.app.InitInstance({}));
    Drop(s.app.Frame(), {a, b, c});
    // Each dropped file opens in the order given, so the caption ends on the last one.
    EXPECT_EQ(s.Caption(), c);
    EXPECT_EQ(s.app.Doc().Picture().size(), QSize(13, 13));
    // A file that cannot be opened is told and leaves the last picture that opened.
    Drop(s.app.Frame(), {a, dir.filePath("gone.bmp")});
    EXPECT_EQ(s.Caption(), a);
    EXPECT_EQ(s.app.Doc().Picture().size(), QSize(11, 11));
    // Only the file that could not be opened is reported; the ones that opened give no message.
    EXPECT_EQ(s.cannotOpen, QStringList{dir.filePath("gone.bmp")});
}

TEST(CSnapviewApp, AFileThatDoesNotOpenAtStartUpShowsNoWindow) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    struct Case {
        QString path;
        int told;
    };
    // A file that is not a picture and a PNG cut to its first 100 bytes both fail without a
    // message; a missing file is reported once.
    const Case cases[] = {{WriteBytes(dir, "t.bmp", "text"), 0},
                          {WriteBytes(dir, "half.png", test::ReadBytes(SavePicture(dir, "p.png", test::PositionPicture(50, 50), "PNG")).left(100)), 0},
                          {dir.filePath("missing.bmp"), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ScriptedApp s;
        EXPECT_FALSE(s.app.InitInstance({c.path}));
        // Failing at start-up must not leave the frame shown.
        EXPECT_FALSE(s.app.Frame().isVisible());
        EXPECT_EQ(s.cannotOpen.size(), c.told);
    }
}

// The program itself: the exit status without a window, and the first paint with one.
TEST(SnapviewProgram, EndsAtOnceOnANonBitmapAndPaintsAPicture) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    struct Case {
        QString path;
        int exitCode;
        bool painted;
    };
    const Case cases[] = {{WriteBytes(dir, "t.bmp", "text"), 1, false},
                          {SavePicture(dir, "p.bmp", test::PositionPicture(64, 48), "BMP"), 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QProcess program;
        // The child gets the parent's environment plus the offscreen platform and the variable
        // asking it to end after its first paint.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SNAPVIEW_EXIT_AFTER_FIRST_PAINT", "1");
        program.setProcessEnvironment(env);
        // SNAPVIEW_PROGRAM is a build-time definition giving the program path to run.
        program.start(SNAPVIEW_PROGRAM, {c.path});
        // A 30 second limit keeps a program that never exits from hanging the test run.
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), c.exitCode);
        // Only a run that painted prints a line starting with "first-paint " on standard output.
        EXPECT_EQ(program.readAllStandardOutput().startsWith("first-paint "), c.painted);
    }
}

QStringList FilesIn(const QString& root) {
    // Lists full paths, searching subfolders and including hidden files, so any settings file
    // under the home folder is found.
    QStringList files;
    for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    return files;
}

TEST(OpenDialog, FiltersBmpAndPngRegardlessOfCase) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    // f.jpg and g.bmp.txt match neither filter; the rest differ only in letter case.
    for (const char* name : {"a.bmp", "b.BMP", "c.Bmp", "d.png", "e.PNG", "f.jpg", "g.bmp.txt"}) WriteBytes(dir, name, "x");
    std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(nullptr);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"Snapview ﾌｧｲﾙ (*.bmp)", "PNG ﾌｧｲﾙ (*.png)"}));
    // The Qt dialog rather than a native one, so ListedByDialog can read what it lists.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(ListedByDialog(*dialog, tmp.path()), (QStringList{"a.bmp", "b.BMP", "c.Bmp"}));
    // Switching to the PNG filter changes the listing to the two PNG names.
    dialog->selectNameFilter(dialog->nameFilters().at(1));
    EXPECT_EQ(ListedByDialog(*dialog, tmp.path()), (QStringList{"d.png", "e.PNG"}));
}

// Qt's file dialog records its history in a per-user settings file when it closes; the
// first dialog shows that it does, the second that Snapview's set-up stops it.
TEST(OpenDialog, LeavesNoFileBehind) {
    QTemporaryDir tmp;
    // HOME and every XDG folder lie under this folder, so a per-user settings file lands somewhere
    // inside it.
    const QString config = test::g_homeDir;
    { MakeOpenDialog(nullptr)->setDirectory(tmp.path()); }
    const QStringList written = FilesIn(config);
    EXPECT_FALSE(written.isEmpty()) << "Qt no longer writes its dialog settings; this test shows nothing";
    // Removed so that the second check starts from an empty home folder.
    for (const QString& f : written) QFile::remove(f);

    // From here on, dialogs made by MakeOpenDialog must leave the home folder empty even after
    // being shown and closed.
    KeepQtSettingsUnwritten();
    {
        std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(nullptr);
        dialog->setDirectory(tmp.path());
        dialog->show();
        QTest::qWait(20);
    }
    EXPECT_EQ(FilesIn(config), QStringList{});
    // Nothing may be written in the folder the dialog was browsing either.
    EXPECT_EQ(FilesIn(tmp.path()), QStringList{});
}

}  // namespace
}  // namespace snapview
