// The swatch and picture buttons and the dialog-unit conversion, drawn on the offscreen
// platform and read back from the widgets' own pixels.
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "gui/dialog_units.h"
#include "gui/owner_drawn.h"
#include "gui/panel_page.h"
#include "imaging/bmp.h"
#include "platform/ui/memory_ports.h"
#include "support/temp_folder_test.h"

namespace corvina::gui {
namespace {

// Grabs the widget as drawn and converts it to RGB32, so every pixel reads back as opaque
// 0xFFRRGGBB and compares directly with QColor::rgb().
QImage Shot(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// For a picture of one colour, or one split into left and right halves, the middle pixel is enough
// to tell which colour is showing.
QRgb Centre(QWidget& w) {
    const QImage image = Shot(w);
    return image.pixel(image.width() / 2, image.height() / 2);
}

// Every pixel of the widget's picture, true when all are `colour`.
bool AllPixels(QWidget& w, QColor colour) {
    const QImage image = Shot(w);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour.rgb()) return false;
    return true;
}

// The face is the palette's active button colour; the tests expect it wherever a button has no
// colour or picture to show, or is disabled.
QColor Face(QWidget& w) { return w.palette().color(QPalette::Active, QPalette::Button); }

TEST(ColorButton, FillsItselfWithItsWindowsColourAndWithTheButtonFaceWhenDisabled) {
    CColorButton swatch;
    swatch.resize(40, 20);
    EXPECT_TRUE(AllPixels(swatch, Face(swatch))) << "before any colour";
    // The byte order is 0x00BBGGRR, so 0x804020 below comes out as red 0x20, green 0x40 and blue
    // 0x80.
    swatch.SetColor(0x0000FF);  // Windows colour: red in the low byte
    EXPECT_TRUE(AllPixels(swatch, QColor(255, 0, 0)));
    swatch.SetColor(0x804020);
    EXPECT_TRUE(AllPixels(swatch, QColor(0x20, 0x40, 0x80)));
    // Disabling changes only what is drawn; the stored colour stays as it was, which the last
    // check shows.
    swatch.setEnabled(false);
    EXPECT_TRUE(AllPixels(swatch, Face(swatch))) << "a disabled swatch shows the face whatever its colour";
    EXPECT_EQ(swatch.Color(), 0x804020u);
}

TEST(ColorButton, ClickReachesTheOwner) {
    CColorButton swatch;
    swatch.resize(40, 20);
    // The button is shown so that the synthetic click reaches a visible widget; the spy counts
    // each emission of clicked.
    swatch.show();
    QSignalSpy clicked(&swatch, &QAbstractButton::clicked);
    QTest::mouseClick(&swatch, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(WindowsColor, SwapsRedAndBlueBothWays) {
    // Red and blue swap places: 0x00123456 gives red 0x56, green 0x34 and blue 0x12, and
    // converting back restores the same value.
    const QColor c = FromWindowsColor(0x00123456);
    EXPECT_EQ(c, QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(ToWindowsColor(c), 0x00123456u);
}

class PictureButtonTest : public testing::TempFolderTest {
protected:
    // The headless ports carry this fixture's wait cursor, so every picture load can be counted
    // through cursor.begun; the scope keeps those ports in force until TearDown.
    void SetUp() override {
        TempFolderTest::SetUp();
        ports = ui::HeadlessPorts();
        ports.waitCursor = &cursor;
        scope = std::make_unique<ui::ScopedPorts>(ports);
    }
    void TearDown() override {
        // The scope is released before the base class tears down, undoing SetUp in reverse order.
        scope.reset();
        TempFolderTest::TearDown();
    }
    // A BMP of one colour (0x00RRGGBB), its left half `left` when given.
    std::string WriteBmp(const std::string& name, uint32_t rgb, int w = 8, int h = 8, uint32_t left = 0xFFFFFFFF) {
        // 0xFFFFFFFF marks that no left colour was given; otherwise columns below w / 2 take
        // `left`, so a 4-pixel width gives columns 0 and 1 in `left`.
        Ref<dd::Surface> s = dd::Surface::Create(w, h, dd::kFormatXrgb32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) s->SetRaw(x, y, left != 0xFFFFFFFF && x < w / 2 ? left : rgb);
        const std::filesystem::path p = m_dir / name;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; the path is returned even if the write fails.
        EXPECT_TRUE(imaging::WriteBmp24(p, *s));
        return p.string();
    }

    ui::MemoryWaitCursor cursor;
    ui::Ports ports;
    std::unique_ptr<ui::ScopedPorts> scope;
};

TEST_F(PictureButtonTest, ShowsThePictureStretchedToItsSizeLoadedOncePerPath) {
    // A 4×4 picture, red on the left half and blue on the right, stretched to 92×64; the pixels
    // near each edge must come from the matching half.
    const std::string path = WriteBmp("two.bmp", 0x0000FF, 4, 4, 0xFF0000);
    CPictureButton button;
    button.resize(92, 64);
    button.show();
    // SetPath paints at once only on a window that has been exposed, which the load count depends
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    button.SetPath(path);
    EXPECT_EQ(cursor.begun, 1) << "SetPath repaints at once, which loads";
    const QImage image = Shot(button);
    EXPECT_EQ(image.pixel(2, image.height() / 2), QColor(255, 0, 0).rgb());
    EXPECT_EQ(image.pixel(image.width() - 3, image.height() / 2), QColor(0, 0, 255).rgb());
    button.repaint();
    button.resize(120, 80);
    Shot(button);
    EXPECT_EQ(cursor.begun, 1) << "repaints and a new size copy the held picture";
    // Depth back at zero means each time the wait cursor began, it also ended.
    EXPECT_EQ(cursor.depth, 0);
}

TEST_F(PictureButtonTest, TheSamePathAgainReadsTheFileAgain) {
    // The file is rewritten between the two SetPath calls; only the second SetPath reads it, which
    // brings the count of loads to two.
    const std::string path = WriteBmp("eye.bmp", 0xFF0000);
    CPictureButton button;
    button.resize(40, 40);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    button.SetPath(path);
    EXPECT_EQ(Centre(button), QColor(255, 0, 0).rgb());
    WriteBmp("eye.bmp", 0x00FF00);
    EXPECT_EQ(Centre(button), QColor(255, 0, 0).rgb()) << "the held picture, not the file";
    button.SetPath(path);
    EXPECT_EQ(Centre(button), QColor(0, 255, 0).rgb());
    EXPECT_EQ(cursor.begun, 2);
}

TEST_F(PictureButtonTest, AFileThatDoesNotLoadEmptiesThePathAndShowsTheFace) {
    // A file that starts like a BMP but holds no image, for the damaged case.
    Write(m_dir / "broken.bmp", "BM not really");
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {{"missing", (m_dir / "missing.bmp").string()},
                          {"damaged", (m_dir / "broken.bmp").string()},
                          {"a folder", m_dir.string()}};
    // Each case gets a new button, but the fixture's cursor keeps counting across cases, so the
    // count is taken after SetPath rather than assumed.
    for (const Case& c : cases) {
        CPictureButton button;
        button.resize(30, 30);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        button.SetPath(c.path);
        EXPECT_EQ(button.Path(), "") << c.what;
        EXPECT_FALSE(button.HasPicture()) << c.what;
        EXPECT_TRUE(AllPixels(button, Face(button))) << c.what;
        const int loads = cursor.begun;
        button.repaint();
        EXPECT_EQ(cursor.begun, loads) << c.what << ": not tried again";
    }
}

TEST_F(PictureButtonTest, DisabledShowsTheFaceAndDoesNotLoadUntilEnabled) {
    const std::string path = WriteBmp("bg.bmp", 0x00FF00);
    CPictureButton button;
    button.resize(30, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Disabled before the path is set, so the zero load count shows that nothing was read while
    // disabled.
    button.setEnabled(false);
    button.SetPath(path);
    EXPECT_TRUE(AllPixels(button, Face(button)));
    EXPECT_EQ(cursor.begun, 0);
    // Enabling repaints, and that repaint loads the picture set earlier.
    button.setEnabled(true);
    EXPECT_EQ(Centre(button), QColor(0, 255, 0).rgb());
    button.SetPath("");
    EXPECT_TRUE(AllPixels(button, Face(button))) << "an empty path is an empty button";
}

TEST_F(PictureButtonTest, ReadsThePictureAtDeviceResolution) {
    // Stripes one pixel wide survive only when the picture is read at device size.
    Ref<dd::Surface> s = dd::Surface::Create(40, 10, dd::kFormatXrgb32);
    // Black and white columns alternate, one pixel each, in a 40×10 picture shown in a 20×5
    // button; at a ratio of 2 the device size is also 40×10, so columns map one to one.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) s->SetRaw(x, y, x % 2 ? 0xFFFFFF : 0);
    const std::filesystem::path p = m_dir / "stripes.bmp";
    ASSERT_TRUE(imaging::WriteBmp24(p, *s));
    CPictureButton button;
    button.resize(20, 5);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    button.SetPath(p.string());
    const qreal ratio = button.devicePixelRatioF();
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.width(), qRound(20 * ratio));
    // At other ratios the stripes are resampled, so only the width is checked.
    if (ratio == 2.0) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(image.pixel(x, 4), x % 2 ? 0xFFFFFFFFu : 0xFF000000u) << x;
    }
}

TEST(DialogUnits, ConvertThroughTheBaseUnitsAsTheWindowSystemRounds) {
    struct Case {
        DialogBaseUnits base;
        int units;
        int x, y;
    };
    // The design cases fit one and a half pixels per unit in each direction, with halves rounding
    // away from zero: 1 gives 2, 105 gives 158 and -3 gives -5. The {7, 17} cases fit x = units ×
    // 7 / 4 and y = units × 17 / 8, so 3 units give 5.25 → 5 and 6.375 → 6.
    const Case cases[] = {
        {kDesignBaseUnits, 4, 6, 6},      {kDesignBaseUnits, 8, 12, 12},    {kDesignBaseUnits, 105, 158, 158},
        {kDesignBaseUnits, 1, 2, 2},      {kDesignBaseUnits, 376, 564, 564}, {kDesignBaseUnits, 0, 0, 0},
        {{7, 17}, 8, 14, 17},             {{7, 17}, 3, 5, 6},               {kDesignBaseUnits, -3, -5, -5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogUnitsToPixelsX(c.units, c.base), c.x) << c.units;
        EXPECT_EQ(DialogUnitsToPixelsY(c.units, c.base), c.y) << c.units;
    }
    // Edges convert, so neighbours meet: 1 + 1 unit is 3 pixels, not 2 + 2.
    EXPECT_EQ(DialogRect(0, 0, 1, 1, kDesignBaseUnits), QRect(0, 0, 2, 2));
    EXPECT_EQ(DialogRect(1, 1, 1, 1, kDesignBaseUnits), QRect(2, 2, 1, 1));
    // A size converts each side alone: 152 units × 1.5 gives 228.
    EXPECT_EQ(DialogSize(105, 152, kDesignBaseUnits), QSize(158, 228));
}

TEST(DialogUnits, ShippedFontIsTheJapaneseGothicMeasuredOnce) {
    // The dialog font must resolve to the named gothic at 12 pixels, and the shipped base units
    // must equal what MeasureBaseUnits reports for that font.
    const QFont font = DialogFont();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(QFontInfo(font).pixelSize(), 12);
    const DialogBaseUnits units = ShippedBaseUnits();
    EXPECT_EQ(units, MeasureBaseUnits(font));
    const QFontMetrics metrics(font);
    EXPECT_EQ(units.cy, metrics.height());
    // A line of the gothic fits in the 8 vertical units the designs give a text line.
    EXPECT_GE(DialogUnitsToPixelsY(8), metrics.height());
    // The width unit only has to fall in a range, since average character width varies with the
    // font's rendering.
    EXPECT_GE(units.cx, 5);
    EXPECT_LE(units.cx, 8);
}

// Sides scale by the ratio and round up, so 3 × 1.25 = 3.75 gives 4; a side of zero empties the
// whole size.
TEST(DialogUnits, DevicePixelsFollowTheRatio) {
    EXPECT_EQ(ToDevicePixels(QSize(92, 64), 1.0), QSize(92, 64));
    EXPECT_EQ(ToDevicePixels(QSize(92, 64), 2.0), QSize(184, 128));
    EXPECT_EQ(ToDevicePixels(QSize(3, 3), 1.25), QSize(4, 4));
    EXPECT_EQ(ToDevicePixels(QSize(0, 10), 2.0), QSize(0, 0));
}

// The parent counts the key presses that reach it; a key the page does not take passes up to its
// parent as usual in Qt.
TEST(PanelPage, EnterAndEscapeDoNothingAndGoNoFurther) {
    QWidget outer;
    struct Recorder : QWidget {
        using QWidget::QWidget;
        int keys = 0;
        void keyPressEvent(QKeyEvent*) override { ++keys; }
    };
    Recorder parent;
    // The page has the parent as its Qt parent, which deletes it; its size comes from DialogSize
    // with the default base units.
    CPanelPage* page = new CPanelPage(105, 152, &parent);
    EXPECT_EQ(page->size(), DialogSize(105, 152));
    EXPECT_EQ(page->font().pixelSize(), 12);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(page, key);
    EXPECT_EQ(parent.keys, 0);
    QTest::keyClick(page, Qt::Key_A);
    EXPECT_EQ(parent.keys, 1) << "other keys go their usual way";
}

}  // namespace
}  // namespace corvina::gui
