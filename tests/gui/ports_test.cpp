// The window ports in Qt: the progress dialog's owner and key rules, its 16-bit range and
// its event pump; message boxes with Qt's Japanese buttons; the notices to the windows.
#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QPainter>
#include <set>

#include "gui/artwork.h"
#include "gui/gui_application.h"
#include "gui/progress_dialog.h"
#include "gui/qt_ports.h"
#include "gui/text_seam.h"
#include "gui/window_notices.h"

using namespace corvina;
using corvina::gui::CProgressDlg;

// Every notice the adapter delivers, as text in order, for as long as it lives.
class NoticeRecorder : public QObject {
public:
    // Each connection takes the recorder as its context object, so Qt removes it when the recorder
    // is destroyed; PostQueuesAndSendDelivers relies on that to drop a notice still queued for a
    // recorder that is gone.
    explicit NoticeRecorder(gui::QtWindowNotices& notices) {
        connect(&notices, &gui::QtWindowNotices::SceneChanged, this, [this] { seen << "scene"; });
        connect(&notices, &gui::QtWindowNotices::SelectPart, this,
                [this](ui::OutlineItemId item) { seen << QStringLiteral("select %1").arg(item); });
        connect(&notices, &gui::QtWindowNotices::PartSelected, this,
                [this](ui::OutlineItemId item) { seen << QStringLiteral("part %1").arg(item); });
        connect(&notices, &gui::QtWindowNotices::SettingsChanged, this, [this] { seen << "settings"; });
        connect(&notices, &gui::QtWindowNotices::LightsChanged, this, [this] { seen << "lights"; });
        connect(&notices, &gui::QtWindowNotices::OptionsChanged, this, [this] { seen << "options"; });
    }
    // Notices in the order received, such as "scene" or "part 3"; the two signals that carry an
    // item id append it after their word.
    QStringList seen;
};

// QtTest runs each private slot as a test function, initTestCase first; each _data slot feeds rows
// to the slot of the same name without that suffix.
class PortsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ProgressDisablesItsOwnerWhileItLives();
    void ProgressLeavesADisabledOwnerDisabled();
    void ProgressIgnoresEnterEscapeAndClose();
    void ProgressRangeTravelsAs16Bits_data();
    void ProgressRangeTravelsAs16Bits();
    void ProgressSetPosRunsPendingEvents();
    void ProgressRunsEventsOnceAFrameAndAtTheEnd();
    void ProgressAnimationLoops();
    void ProgressPortShowsCaptionAndText();
    void MessageBoxesSpeakJapanese_data();
    void MessageBoxesSpeakJapanese();
    void PostQueuesAndSendDelivers();
    void ArtworkIsDrawnForEverySize();

private:
    // A member rather than a local, so the translation set up in initTestCase outlives that call
    // and is still in place for every later test function, the message box labels included.
    QTranslator m_translator;
};

void PortsTest::initTestCase() {
    // The whole run stops here if the translation cannot be installed, since
    // MessageBoxesSpeakJapanese compares against translated button labels.
    QVERIFY(gui::InstallJapaneseTranslation(m_translator));
    gui::UseJapaneseFont();
}

void PortsTest::ProgressDisablesItsOwnerWhileItLives() {
    QMainWindow owner;
    owner.show();
    {
        // Kept in an inner block so both dialogs are destroyed before the last check of the owner
        // below.
        CProgressDlg dialog(&owner);
        QVERIFY(owner.isEnabled());
        QVERIFY(dialog.Create());
        QVERIFY(!owner.isEnabled());
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.isEnabled());  // the dialog itself stays usable
        // The owner is disabled directly, not by window modality: the dialog itself stays
        // modeless.
        QVERIFY(!dialog.isModal());
        dialog.Close();
        QVERIFY(owner.isEnabled());
        QVERIFY(!dialog.isVisible());
        // Destroyed without Close: the owner comes back too.
        CProgressDlg second(&owner);
        QVERIFY(second.Create());
        QVERIFY(!owner.isEnabled());
    }
    QVERIFY(owner.isEnabled());
}

// The dialog must restore the owner's earlier state, not enable it unconditionally: an owner
// disabled before Create stays disabled after Close.
void PortsTest::ProgressLeavesADisabledOwnerDisabled() {
    QMainWindow owner;
    owner.show();
    owner.setEnabled(false);
    CProgressDlg dialog(&owner);
    QVERIFY(dialog.Create());
    dialog.Close();
    QVERIFY(!owner.isEnabled());
}

void PortsTest::ProgressIgnoresEnterEscapeAndClose() {
    QMainWindow owner;
    owner.show();
    CProgressDlg dialog(&owner);
    QVERIFY(dialog.Create());
    // Key clicks only reach a window once it is exposed on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&dialog, key);
        QVERIFY(dialog.isVisible());
    }
    // QWidget::close returns false when the close event is ignored, so the dialog refuses to close
    // this way; only Close hides it, and the owner stays disabled meanwhile.
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());
    QVERIFY(!owner.isEnabled());
}

// The range is cut to its low 16 bits: 65536 + 300 gives 300, 70000 - 65536 gives 4464, and 140000
// - 2 × 65536 gives 8928, while values up to 65535 pass unchanged.
void PortsTest::ProgressRangeTravelsAs16Bits_data() {
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("barMinimum");
    QTest::addColumn<int>("barMaximum");
    QTest::newRow("0-1000") << 0 << 1000 << 0 << 1000;
    QTest::newRow("0-65535") << 0 << 65535 << 0 << 65535;
    QTest::newRow("max cut") << 0 << 65536 + 300 << 0 << 300;
    QTest::newRow("both cut") << 70000 << 140000 << 70000 - 65536 << 140000 - 131072;
}

void PortsTest::ProgressRangeTravelsAs16Bits() {
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, barMinimum);
    QFETCH(int, barMaximum);
    // Without an owner there is nothing to disable, so only the bar is checked.
    CProgressDlg dialog(nullptr);
    // The range holds from before the window exists.
    dialog.SetRange(minimum, maximum);
    QVERIFY(dialog.Create());
    QCOMPARE(dialog.Bar()->minimum(), barMinimum);
    QCOMPARE(dialog.Bar()->maximum(), barMaximum);
    // The bar starts at its minimum as soon as the window is made.
    QCOMPARE(dialog.Bar()->value(), barMinimum);
    // SetPos takes a position already in the bar's cut range.
    dialog.SetPos(barMaximum);
    QCOMPARE(dialog.Bar()->value(), barMaximum);
}

// SetPos lets pending events run before it returns: a zero timer and a posted notice are both
// delivered inside the call, with no explicit processEvents.
void PortsTest::ProgressSetPosRunsPendingEvents() {
    CProgressDlg dialog(nullptr);
    QVERIFY(dialog.Create());
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    gui::QtWindowNotices notices;
    NoticeRecorder target(notices);
    // Posted, so it waits in the queue until something runs the event loop.
    notices.PostSceneChanged();
    dialog.SetPos(50);
    QVERIFY(ran);
    QCOMPARE(target.seen, QStringList{"scene"});
    QCOMPARE(dialog.Bar()->value(), 50);
}

// SetPos runs events at most about once per 16 ms frame, and always on the last position, so a
// tight loop of steps costs few event-loop turns while queued work still runs promptly.
void PortsTest::ProgressRunsEventsOnceAFrameAndAtTheEnd() {
    CProgressDlg dialog(nullptr);
    QVERIFY(dialog.Create());
    dialog.SetRange(0, 1000);
    // A zero timer fires at every turn of the event loop: it counts the turns.
    int turns = 0;
    QTimer counter;
    counter.setInterval(0);
    QObject::connect(&counter, &QTimer::timeout, [&] { ++turns; });
    counter.start();
    int steps = 0;
    qint64 latestWait = 0;  // the longest a posted message waited for its turn
    QElapsedTimer clock;
    clock.start();
    // Runs for roughly 200 ms; each pass posts a zero timer and keeps stepping until that timer
    // has run.
    while (clock.elapsed() < 200) {
        QElapsedTimer posted;
        posted.start();
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        // The 400 ms bound ends the inner loop if SetPos never lets the timer run, and the QVERIFY
        // below then reports it.
        while (!ran && clock.elapsed() < 400) {
            dialog.SetPos(steps++ % 999);
            // The bar takes every value, even on calls that run no events; positions cycle through
            // 0 to 998, below the maximum of 1000, so no step here is the last one.
            QCOMPARE(dialog.Bar()->value(), (steps - 1) % 999);
        }
        QVERIFY(ran);
        latestWait = std::max(latestWait, posted.elapsed());
    }
    counter.stop();
    const qint64 elapsed = clock.elapsed();
    // Most calls must skip running events: on average more than 20 SetPos calls per event-loop
    // turn.
    QVERIFY2(steps > 20 * turns, qPrintable(QStringLiteral("%1 steps, %2 turns").arg(steps).arg(turns)));
    // About one turn per 16 ms frame: over 200 ms this allows at most 200 / 16 + 2 = 14 turns.
    QVERIFY2(turns <= elapsed / 16 + 2, qPrintable(QStringLiteral("%1 turns in %2 ms").arg(turns).arg(elapsed)));
    // Messages still answer within a frame (with room for a crowded machine).
    QVERIFY2(latestWait < 16 * 4, qPrintable(QString::number(latestWait)));
    // The last step always lets them run, so the full bar is painted.
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // 1000 is the maximum set above, so this call runs events even when less than a frame has
    // passed.
    dialog.SetPos(1000);
    QVERIFY(ran);
}

void PortsTest::ProgressAnimationLoops() {
    CProgressDlg dialog(nullptr);
    QVERIFY(dialog.Create());
    // Frames advance by themselves and wrap around.
    std::set<int> frames;
    QElapsedTimer timer;
    timer.start();
    // Samples the frame every 20 ms until all kProgressFrames distinct values have been seen,
    // giving up after 3 s.
    while (timer.elapsed() < 3000 && frames.size() < size_t(gui::kProgressFrames)) {
        QTest::qWait(20);
        // Frames change with no SetPos call, so the animation advances on its own.
        frames.insert(dialog.Animation()->Frame());
    }
    QCOMPARE(int(frames.size()), gui::kProgressFrames);
    // Two frames differ in their pixels.
    QImage a(64, 24, QImage::Format_ARGB32), b(64, 24, QImage::Format_ARGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    {
        QPainter pa(&a), pb(&b);
        // Frames 0 and 5 drawn into the same 64 by 24 rectangle on white.
        gui::PaintProgressFrame(pa, QRectF(0, 0, 64, 24), 0);
        gui::PaintProgressFrame(pb, QRectF(0, 0, 64, 24), 5);
    }
    QVERIFY(a != b);
}

// Goes through the abstract port: QtPorts is made with the owner, and the dialog handed out
// through ui::GetPorts is expected to disable that owner.
void PortsTest::ProgressPortShowsCaptionAndText() {
    QMainWindow owner;
    owner.show();
    gui::QtPorts ports(&owner);
    auto dialog = ui::GetPorts().progress->MakeDialog();
    QVERIFY(dialog->Create(true));
    QVERIFY(!owner.isEnabled());
    // Text reaches the port as Shift JIS and must appear on the window as the same Unicode string.
    dialog->SetCaption(text::CoreText(gui::ToSjis(QString::fromUtf8("処理中"))));
    dialog->SetText(text::CoreText(gui::ToSjis(QString::fromUtf8("キャラクタを読み込んでいます"))));
    dialog->SetRange(0, 10);
    dialog->SetPos(3);
    bool found = false;
    // The port returns only its abstract dialog, so the Qt window is looked for among the visible
    // top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<CProgressDlg*>(w);
        if (!d || !d->isVisible()) continue;
        found = true;
        QCOMPARE(d->windowTitle(), QString::fromUtf8("処理中"));
        QCOMPARE(d->TextLabel()->text(), QString::fromUtf8("キャラクタを読み込んでいます"));
        QCOMPARE(d->Bar()->value(), 3);
    }
    QVERIFY(found);
    dialog->Close();
    QVERIFY(owner.isEnabled());
}

// Each row gives the button set, the labels expected in Yes, No, Ok, Cancel order, the index of
// the button to press in that order, and the answer MessageBox must return for it.
void PortsTest::MessageBoxesSpeakJapanese_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("press");  // index of the button pressed
    QTest::addColumn<int>("answer");
    QTest::newRow("yes no cancel, cancel") << int(ui::MsgButtons::YesNoCancel)
                                           << QStringList{QString::fromUtf8("はい"), QString::fromUtf8("いいえ"),
                                                          QString::fromUtf8("キャンセル")}
                                           << 2 << int(ui::MsgAnswer::Cancel);
    QTest::newRow("yes no, yes") << int(ui::MsgButtons::YesNo)
                                 << QStringList{QString::fromUtf8("はい"), QString::fromUtf8("いいえ")} << 0
                                 << int(ui::MsgAnswer::Yes);
    QTest::newRow("yes no cancel, no") << int(ui::MsgButtons::YesNoCancel)
                                       << QStringList{QString::fromUtf8("はい"), QString::fromUtf8("いいえ"),
                                                      QString::fromUtf8("キャンセル")}
                                       << 1 << int(ui::MsgAnswer::No);
    QTest::newRow("ok cancel, ok") << int(ui::MsgButtons::OkCancel)
                                   << QStringList{QStringLiteral("OK"), QString::fromUtf8("キャンセル")} << 0
                                   << int(ui::MsgAnswer::Ok);
}

void PortsTest::MessageBoxesSpeakJapanese() {
    QFETCH(int, buttons);
    QFETCH(QStringList, labels);
    QFETCH(int, press);
    QFETCH(int, answer);
    QMainWindow owner;
    owner.show();
    gui::QtPorts ports(&owner);
    QStringList seen;
    QString text, caption;
    // Called with the box before it runs; the click is queued so it lands once the box's own event
    // loop is going.
    ports.messageBox.onShow = [&](QMessageBox& box) {
        text = box.text();
        caption = box.windowTitle();
        // Buttons are read in this fixed order, not their on-screen order, so press and labels
        // index the same list.
        const QMessageBox::StandardButton order[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok,
                                                     QMessageBox::Cancel};
        QList<QAbstractButton*> pressable;
        for (QMessageBox::StandardButton b : order) {
            if (QAbstractButton* button = box.button(b)) {
                // "はい(&Y)" reads "はい" with its mnemonic.
                QString label = button->text();
                // Strips a bracketed mnemonic and any lone ampersand: "キャンセル(&C)" becomes "キャンセル"
                // and "&OK" becomes "OK".
                label.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(QLatin1Char('&'));
                seen << label;
                pressable << button;
            }
        }
        // QList::value returns nullptr for an index past the end.
        QAbstractButton* target = pressable.value(press);
        // The button is the context object, so the queued click is dropped if the button is
        // destroyed first.
        QTimer::singleShot(0, target, [target] { target->click(); });
    };
    // The text goes in as Shift JIS; the box must show it back as this same Unicode string.
    const ui::MsgAnswer result = ui::MessageBox(text::CoreText(gui::ToSjis(QString::fromUtf8("Corvin への変更を保存しますか?"))),
                                                text::CoreText("Corvina"), ui::MsgButtons(buttons), ui::MsgIcon::Warning);
    QCOMPARE(seen, labels);
    QCOMPARE(int(result), answer);
    QCOMPARE(text, QString::fromUtf8("Corvin への変更を保存しますか?"));
    QCOMPARE(caption, QStringLiteral("Corvina"));
}

// Send delivers at once; Post queues until the event loop runs, then delivers in posting order.
void PortsTest::PostQueuesAndSendDelivers() {
    gui::QtWindowNotices notices;
    auto windows = std::make_unique<NoticeRecorder>(notices);
    notices.PostSceneChanged();
    notices.PostPartSelected(3);
    notices.PostSettingsChanged();
    notices.PostSceneChanged();  // repeated: delivered twice, never merged
    notices.SendSelectPart(42);
    notices.SendLightsChanged();
    notices.SendOptionsChanged();
    notices.SendPartSelected(5);
    // Given now, ahead of every queued one.
    QCOMPARE(windows->seen, (QStringList{"select 42", "lights", "options", "part 5"}));
    // Delivers the four posted notices, in the order they were posted, after the four sent ones.
    QCoreApplication::processEvents();
    QCOMPARE(windows->seen,
             (QStringList{"select 42", "lights", "options", "part 5", "scene", "part 3", "settings", "scene"}));
    // Windows that are gone miss what is queued for them.
    notices.PostSelectPart(7);
    // Destroying the recorder removes its connections, so the queued select 7 finds no receiver.
    windows.reset();
    QCoreApplication::processEvents();
    // A send with no receivers must simply return.
    notices.SendSelectPart(8);
}

void PortsTest::ArtworkIsDrawnForEverySize() {
    // Icons are painted for the pixels asked, never scaled from a small bitmap: at twice
    // the size the picture has detail of its own (more distinct colours on its edges).
    auto colours = [](const QPixmap& pm) {
        // Counts distinct pixel values; a blank or two-colour picture gives at most 2.
        const QImage img = pm.toImage();
        std::set<QRgb> set;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) set.insert(img.pixel(x, y));
        return set.size();
    };
    // Each listed command id must have an icon.
    for (int id : {57600, 57601, 57603, 32777, 32778, 32779, 32780, 32781, 32782, 32783, 32784, 32785, 32786,
                   32787, 32788, 32789, 32794}) {
        const QIcon icon = gui::CommandIcon(id);
        QVERIFY2(!icon.isNull(), qPrintable(QString::number(id)));
        const QPixmap one = icon.pixmap(QSize(20, 20), 1.0);
        // At ratio 2.0 the pixmap is 40 by 40 device pixels for the same 20 by 20 logical size.
        const QPixmap two = icon.pixmap(QSize(20, 20), 2.0);
        QCOMPARE(one.size(), QSize(20, 20));
        QCOMPARE(two.size(), QSize(40, 40));
        QCOMPARE(two.devicePixelRatio(), 2.0);
        // More than two colours shows the icon is neither empty nor a bare fill.
        QVERIFY2(colours(one) > 2, qPrintable(QString::number(id)));
    }
    // Tree icons are checked the same way, at 16 by 16 and ratio 2.0.
    for (int i = 0; i < gui::kTreeIconCount; ++i) QVERIFY(colours(gui::TreeIcon(i).pixmap(QSize(16, 16), 2.0)) > 2);
    const QPixmap splash = gui::SplashPicture(2.0);
    // 840 by 640 device pixels at ratio 2.0 is 420 by 320 logical.
    QCOMPARE(splash.size(), QSize(840, 640));
    QCOMPARE(splash.deviceIndependentSize(), QSizeF(420, 320));
    // The window icon comes at exactly the size asked, here 256.
    QCOMPARE(gui::WindowIconImage(256).size(), QSize(256, 256));
}

QTEST_MAIN(PortsTest)
#include "ports_test.moc"
