#pragma once
// Sizes of the panels and dialogs are given in dialog units. The window system turns them
// into pixels through the base units of the dialog's font: a horizontal unit is a quarter
// of the font's average letter width, a vertical unit an eighth of its line height. For
// the 9-point Japanese gothic those designs were drawn with, 96 dpi gives 6 × 12 pixels,
// so one unit is 1.5 pixels each way. We measure the base units once from the gothic we
// ship, so the layouts grow with it and its texts fit. The results are logical pixels;
// what is drawn at device resolution (pictures) multiplies them by the device pixel ratio.
#include <QFont>
#include <QRect>
#include <QStringList>
#include <QSize>

class QWidget;

namespace corvina::gui {

struct DialogBaseUnits {
    int cx = 0;  // average width of the Latin letters, in pixels
    int cy = 0;  // line height, in pixels
    friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// The base units the window system gives the 9-point design font at 96 dpi.
inline constexpr DialogBaseUnits kDesignBaseUnits{6, 12};

// The Japanese families every window asks for, in order: the gothic we ship, then the IPA
// gothics (proportional first) where it is missing. Without a Japanese family first,
// fontconfig's fallback may pick the Chinese shapes of the shared Han characters.
QStringList JapaneseFontFamilies();

// The dialog font of every panel and dialog: the Japanese gothic we ship, 12 pixels high
// (9 points at 96 dpi; a pixel size keeps it alike whatever the screen reports).
QFont DialogFont();

// Measured the way the window system does: the 52 letters' width / 26, rounded, halved;
// the font's height (ascent + descent).
DialogBaseUnits MeasureBaseUnits(const QFont& font);
// DialogFont's base units, measured the first time they are asked for.
const DialogBaseUnits& ShippedBaseUnits();

// Units to logical pixels, rounded to the nearest pixel (halves away from zero).
int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base = ShippedBaseUnits());
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base = ShippedBaseUnits());
QRect DialogRect(int x, int y, int width, int height, const DialogBaseUnits& base = ShippedBaseUnits());
QSize DialogSize(int width, int height, const DialogBaseUnits& base = ShippedBaseUnits());

// The one way a window turns its layout in dialog units into pixels: every edge is
// converted on its own, so neighbours given in units meet without gaps.
//   const DialogLayout du;           // the shipped font's units
//   du.Place(button, 7, 19, 50, 14); // a child at a rectangle in units
// A page drawn designUnits wide may follow its host across: FollowingWidth spreads the
// units over the host's width when the host makes the page narrower than drawn (a dialog
// font wider than the design's), never wider. Down, the units stay, and the host scrolls.
class DialogLayout {
public:
    explicit DialogLayout(const DialogBaseUnits& base = ShippedBaseUnits()) : m_base(base) {}
    static DialogLayout FollowingWidth(int designUnits, int hostWidth, const DialogBaseUnits& base = ShippedBaseUnits());

    int X(int units) const;  // an edge across
    int Y(int units) const;  // an edge down
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const { return QSize(X(width), Y(height)); }
    // Across in pixels already worked out by the caller, down in units.
    QRect Row(int leftPixels, int widthPixels, int y, int height) const;
    void Place(QWidget* child, int x, int y, int width, int height) const;

private:
    DialogBaseUnits m_base;
    int m_designUnits = 0;  // with m_across: following the host's width
    int m_across = 0;
};

// Logical pixels to device pixels at a device pixel ratio, rounded, at least 1 each way
// for a non-empty size.
QSize ToDevicePixels(const QSize& logical, qreal devicePixelRatio);

}  // namespace corvina::gui
