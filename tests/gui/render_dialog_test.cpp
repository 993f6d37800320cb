// The render dialog as a user meets it: keys typed into its fields, the preset list, the
// empty-field message, the transparency box following the file name, the smoothing
// question, the save dialog's filter, and the port that shows it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "gui/render_dialog.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "support/file_dialog_listing.h"

using namespace corvina;
using corvina::gui::CRenderDialog;

namespace {

using corvina::testing::ListedByDialog;

// Selects the whole field and types over it, one key at a time.
void TypeOver(QLineEdit* edit, const QString& keys) {
    // Focus plus a full selection make the typed keys replace the field's text instead of adding
    // to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, keys);
}

// The text of the width field, the height field and the preset list at one moment.
struct Shown {
    QString width, height, preset;
};

Shown ShownIn(const CRenderDialog& d) {
    return {d.WidthEdit()->text(), d.HeightEdit()->text(), d.PresetList()->currentText()};
}

// Width and height stay at 4:3, the other side rounded down: width 333 gives 333 × 3 / 4 = 249.75,
// so 249, and height 100 gives 133. Non-digits are dropped ("3x2-1" gives 321 and height 240); a
// typed width over 8192 is held at 8192, while a typed height of 8192 gives width 10922. The
// preset names the size when one matches, otherwise "User".
TEST(RenderDialogWindow, TypedKeysCoupleTheSizesAndPickThePreset) {
    struct Case {
        bool width;
        const char* keys;
        Shown shown;
    };
    const Case cases[] = {
        {true, "800", {"800", "600", "800x600"}},     {true, "1600", {"1600", "1200", "1600x1200"}},
        {true, "333", {"333", "249", "User"}},         {false, "100", {"133", "100", "User"}},
        {true, "8192", {"8192", "6144", "User"}},      {true, "9999", {"8192", "6144", "User"}},
        {false, "8192", {"10922", "8192", "User"}},    {true, "3x2-1", {"321", "240", "User"}},
        {false, "768", {"1024", "768", "1024x768"}},
    };
    // Fresh ports and a fresh dialog for each case, so nothing typed before carries over and any
    // message box is recorded for this case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ui::MemoryPorts ports;
        // Default choices, which start at 640 by 480.
        CRenderDialog dialog(ui::RenderChoices{});
        dialog.show();
        TypeOver(c.width ? dialog.WidthEdit() : dialog.HeightEdit(), QString::fromLatin1(c.keys));
        const Shown s = ShownIn(dialog);
        EXPECT_EQ(s.width, c.shown.width);
        EXPECT_EQ(s.height, c.shown.height);
        EXPECT_EQ(s.preset, c.shown.preset);
        // None of these keys may raise a message box.
        EXPECT_TRUE(ports.messageBox.shown.empty());
    }
}

TEST(RenderDialogWindow, StartsFromTheChoicesAndPresetsSetTheSize) {
    ui::MemoryPorts ports;
    // Fields in order: path, width, height, antialias, smooth and transparency, as the checks here
    // and in the later cases show.
    CRenderDialog dialog(ui::RenderChoices{"/tmp/a.bmp", 1024, 768, false, true, false});
    EXPECT_EQ(dialog.PathEdit()->text(), "/tmp/a.bmp");
    EXPECT_EQ(ShownIn(dialog).preset, "1024x768");
    EXPECT_FALSE(dialog.AntialiasBox()->isChecked());
    EXPECT_TRUE(dialog.SmoothBox()->isChecked());
    // Seven presets; the checks below show index 0 is "User" and index 6 is 1600x1200.
    ASSERT_EQ(dialog.PresetList()->count(), 7);
    dialog.show();
    TypeOver(dialog.WidthEdit(), "333");
    // Choosing "User" keeps the typed size; any other entry sets its own.
    for (int index : {0, 1, 6}) {
        dialog.PresetList()->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted by hand.
        emit dialog.PresetList()->activated(index);
    }
    EXPECT_EQ(ShownIn(dialog).width, "1600");
    EXPECT_EQ(ShownIn(dialog).height, "1200");
    dialog.PresetList()->setCurrentIndex(0);
    emit dialog.PresetList()->activated(0);
    EXPECT_EQ(ShownIn(dialog).width, "1600");
}

// Deleting the whole height raises one message and puts the earlier 480 back; the width keeps 640.
TEST(RenderDialogWindow, EmptiedFieldSaysSoAndGetsItsValueBack) {
    ui::MemoryPorts ports;
    CRenderDialog dialog(ui::RenderChoices{});
    dialog.show();
    dialog.HeightEdit()->setFocus();
    dialog.HeightEdit()->selectAll();
    QTest::keyClick(dialog.HeightEdit(), Qt::Key_Backspace);
    ASSERT_EQ(ports.messageBox.shown.size(), 1u);
    // The port records Shift JIS, so the text is decoded before comparing.
    EXPECT_EQ(text::SjisToUtf8(ports.messageBox.shown[0].text), "整数を入力してください。");
    EXPECT_EQ(dialog.HeightEdit()->text(), "480");
    EXPECT_EQ(dialog.WidthEdit()->text(), "640");
}

// Transparency is offered only for a PNG name, matched without regard to case: ".bmp" disables the
// box and ".PNG" enables it, with the checked state from the choices kept throughout.
TEST(RenderDialogWindow, TransparencyFollowsTheFileName) {
    ui::MemoryPorts ports;
    CRenderDialog dialog(ui::RenderChoices{"/tmp/a.bmp", 640, 480, true, false, true});
    dialog.show();
    EXPECT_FALSE(dialog.TransparentBox()->isEnabled());
    QString asked;
    // Stands in for the save dialog: it receives the current path and returns the chosen one.
    dialog.m_askSavePath = [&](QWidget*, const QString& current) {
        asked = current;
        return QStringLiteral("/tmp/b.PNG");
    };
    QTest::mouseClick(dialog.FilesButton(), Qt::LeftButton);
    EXPECT_EQ(asked, "/tmp/a.bmp");
    EXPECT_EQ(dialog.PathEdit()->text(), "/tmp/b.PNG");
    EXPECT_TRUE(dialog.TransparentBox()->isEnabled());
    EXPECT_TRUE(dialog.TransparentBox()->isChecked());
    // A cancelled save dialog changes nothing.
    dialog.m_askSavePath = [](QWidget*, const QString&) { return QString(); };
    QTest::mouseClick(dialog.FilesButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.PathEdit()->text(), "/tmp/b.PNG");
    // Typing the name works as choosing it.
    dialog.PathEdit()->setFocus();
    // end(false) moves the cursor to the end without selecting, so three backspaces remove "PNG"
    // and the name becomes "/tmp/b.bmp".
    dialog.PathEdit()->end(false);
    QTest::keyClick(dialog.PathEdit(), Qt::Key_Backspace);
    QTest::keyClick(dialog.PathEdit(), Qt::Key_Backspace);
    QTest::keyClick(dialog.PathEdit(), Qt::Key_Backspace);
    QTest::keyClicks(dialog.PathEdit(), "bmp");
    EXPECT_FALSE(dialog.TransparentBox()->isEnabled());
    // The disabled box's tool tip gives the reason.
    EXPECT_EQ(dialog.TransparentBox()->toolTip(), QString::fromUtf8("透過できるのはPNGファイル（.png）だけです。"));
}

// Under the background picture nothing can be seen through: the box stays off whatever
// the name, and its tool tip says why and how to change it.
TEST(RenderDialogWindow, TransparencyIsOffUnderTheBackgroundPicture) {
    ui::MemoryPorts ports;
    // backgroundPicture is not among the six fields given in order, so it is set afterwards.
    ui::RenderChoices choices{"/tmp/a.png", 640, 480, true, false, false};
    choices.backgroundPicture = true;
    CRenderDialog dialog(choices);
    dialog.show();
    EXPECT_FALSE(dialog.TransparentBox()->isEnabled());
    EXPECT_TRUE(dialog.TransparentBox()->toolTip().contains(QString::fromUtf8("背景画像")));
    EXPECT_TRUE(dialog.TransparentBox()->toolTip().contains(QString::fromUtf8("ﾚﾝﾀﾞﾘﾝｸﾞに使用")));
    choices.backgroundPicture = false;
    // The box's enabled state is already settled when the dialog is constructed, without showing
    // it.
    CRenderDialog plain(choices);
    EXPECT_TRUE(plain.TransparentBox()->isEnabled());
}

// Smoothing together with transparency raises a confirming question before rendering; Cancel
// leaves the dialog open and unaccepted, Ok accepts it.
TEST(RenderDialogWindow, SmoothingQuestionKeepsTheDialogOpenOnCancel) {
    ui::MemoryPorts ports;
    CRenderDialog dialog(ui::RenderChoices{"/tmp/c.png", 640, 480, true, false, false});
    dialog.show();
    dialog.SmoothBox()->setChecked(true);
    dialog.TransparentBox()->setChecked(true);
    // The scripted answers are used in order, one per question asked.
    ports.messageBox.Script({ui::MsgAnswer::Cancel, ui::MsgAnswer::Ok});
    QTest::mouseClick(dialog.RenderButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // result() is still Rejected, its value before any accept.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(text::SjisToUtf8(ports.messageBox.shown[0].caption), "確認");
    // The second click meets Ok, and the dialog accepts with the boxes as they were set.
    QTest::mouseClick(dialog.RenderButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choices(), (ui::RenderChoices{"/tmp/c.png", 640, 480, true, true, true}));
}

// Choosing a style in the list puts its own option beside it; what the user picks there,
// the shadow and the turnaround come back in the choices.
TEST(RenderDialogWindow, StyleListShowsTheStylesOptionAndHandsBackTheChoices) {
    ui::MemoryPorts ports;
    ui::RenderChoices start{"/tmp/c.png", 640, 480, true, false, false};
    // Style 2 is the toon style, whose option is the band count, here 4.
    start.style = 2;
    start.bands = 4;
    CRenderDialog dialog(start);
    dialog.show();
    EXPECT_EQ(dialog.StyleList()->count(), 6);
    EXPECT_EQ(dialog.StyleList()->currentText(), QString::fromUtf8("トゥーン"));
    EXPECT_TRUE(dialog.OptionList()->isVisible());
    EXPECT_EQ(dialog.OptionLabel()->text(), QString::fromUtf8("影の段数"));
    EXPECT_EQ(dialog.OptionList()->currentText(), "4");

    // Expected label and entries per style: styles 0 and 5 show no option, and style 1 comes again
    // last so its list is built anew after switching away.
    const struct {
        int style;
        const char* label;  // empty: no option shown
        QStringList offered;
    } cases[] = {
        {0, "", {}},
        {1, "線の太さ", {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {3, "明暗の数", {"3", "5"}},
        {5, "", {}},
        {1, "線の太さ", {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        dialog.StyleList()->setCurrentIndex(c.style);
        emit dialog.StyleList()->activated(c.style);
        // isVisible can hold only because the dialog was shown above.
        EXPECT_EQ(dialog.OptionList()->isVisible(), !c.offered.isEmpty());
        if (c.offered.isEmpty()) continue;
        EXPECT_EQ(dialog.OptionLabel()->text(), QString::fromUtf8(c.label));
        QStringList items;
        for (int i = 0; i < dialog.OptionList()->count(); ++i) items << dialog.OptionList()->itemText(i);
        EXPECT_EQ(items, c.offered);
    }
    dialog.OptionList()->setCurrentIndex(4);  // line width 5
    dialog.GroundShadowBox()->setChecked(true);
    // Index 3 of this list comes back as a turnaround of 4.
    dialog.TurnaroundList()->setCurrentIndex(3);
    QTest::mouseClick(dialog.RenderButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const ui::RenderChoices chosen = dialog.Choices();
    EXPECT_EQ(chosen.style, 1);
    EXPECT_EQ(chosen.lineWidth, 5);
    // The band count keeps its starting 4 though the toon style was left.
    EXPECT_EQ(chosen.bands, 4);
    EXPECT_TRUE(chosen.groundShadow);
    EXPECT_EQ(chosen.turnaround, 4);
}

// The port shows the dialog modally and answers with what the user confirmed.
TEST(RenderDialogWindow, PortAnswersOkWithTheChoicesAndCancelWithNothing) {
    // Ask shows the dialog modally, so the queued steps run once its event loop starts; Return
    // presses the default Render button and Ask returns the choices, while Escape rejects and Ask
    // returns nothing.
    ui::MemoryPorts ports;
    gui::QtRenderDialog port(nullptr);
    port.onShow = [](CRenderDialog& d) {
        // The dialog is the context object, so the queued step is dropped if the dialog is gone
        // before it runs.
        QTimer::singleShot(0, &d, [&d] {
            TypeOver(d.WidthEdit(), "800");
            QTest::keyClick(d.WidthEdit(), Qt::Key_Return);  // the default button
        });
    };
    const std::optional<ui::RenderChoices> ok = port.Ask(ui::RenderChoices{"x.bmp", 640, 480, true, false, false});
    ASSERT_TRUE(ok.has_value());
    // The typed width 800 brings height 600 with it.
    EXPECT_EQ(*ok, (ui::RenderChoices{"x.bmp", 800, 600, true, false, false}));
    port.onShow = [](CRenderDialog& d) {
        QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
    };
    EXPECT_EQ(port.Ask(ui::RenderChoices{}), std::nullopt);
}

// The filters are written in upper case, yet lower- and mixed-case files match them; the .jpg file
// is never listed.
TEST(RenderSaveDialog, OffersBmpAndPngRegardlessOfCase) {
    QTemporaryDir tmp;
    // Opening for writing creates an empty file with that name.
    for (const char* name : {"a.bmp", "b.BMP", "c.Bmp", "d.png", "e.PNG", "f.jpg"}) {
        QFile file(tmp.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    std::unique_ptr<QFileDialog> dialog = gui::MakeRenderSaveDialog(nullptr, tmp.filePath("render.bmp"));
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"BITMAP (*.BMP)", "PNG (*.PNG)"}));
    // A .bmp path starts on the BITMAP filter and its suffix.
    EXPECT_EQ(dialog->selectedNameFilter(), "BITMAP (*.BMP)");
    EXPECT_EQ(dialog->defaultSuffix(), "BMP");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(ListedByDialog(*dialog, tmp.path()), (QStringList{"a.bmp", "b.BMP", "c.Bmp"}));
    dialog->selectNameFilter("PNG (*.PNG)");
    // The signal is emitted by hand, as a user's pick would emit it, and the default suffix is
    // then expected to follow the chosen filter.
    emit dialog->filterSelected("PNG (*.PNG)");
    EXPECT_EQ(dialog->defaultSuffix(), "PNG");
    EXPECT_EQ(ListedByDialog(*dialog, tmp.path()), (QStringList{"d.png", "e.PNG"}));
    // A PNG name opens with the PNG entry chosen.
    EXPECT_EQ(gui::MakeRenderSaveDialog(nullptr, tmp.filePath("x.png"))->selectedNameFilter(), "PNG (*.PNG)");
}

}  // namespace
