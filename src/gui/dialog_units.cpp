/*
 * Converts dialog-unit layouts into logical pixels from measured font base units, with rounding
 * done as the window system's MulDiv does. DialogLayout converts each edge separately and can
 * shrink its horizontal scale to a narrower host.
 */
#include "gui/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace corvina::gui {

namespace {

// a * b / c rounded to the nearest, halves away from zero, as the window system's MulDiv.
int MulDiv(int a, int b, int c) {
    // A zero divisor gives -1. The 64-bit product avoids overflow. For example, MulDiv(2, 9, 4) is
    // 4.5, which rounds to 5, and MulDiv(-2, 9, 4) gives -5.
    if (c == 0) return -1;
    const int64_t product = int64_t(a) * b;
    const int64_t half = (c < 0 ? -int64_t(c) : int64_t(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -int64_t(c) : int64_t(c));
    return int(negative ? -magnitude : magnitude);
}

}  // namespace

QStringList JapaneseFontFamilies() {
    return {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
}

QFont DialogFont() {
    QFont font;
    font.setFamilies(JapaneseFontFamilies());
    font.setPixelSize(12);
    return font;
}

DialogBaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // For example, 312 pixels for the 52 letters gives 312/26 = 12, then (12+1)/2 = 6.
    return {(width / 26 + 1) / 2, metrics.height()};
}

const DialogBaseUnits& ShippedBaseUnits() {
    static const DialogBaseUnits units = MeasureBaseUnits(DialogFont());
    return units;
}

int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base) { return MulDiv(units, base.cx, 4); }
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base) { return MulDiv(units, base.cy, 8); }

QRect DialogRect(int x, int y, int width, int height, const DialogBaseUnits& base) {
    return DialogLayout(base).Rect(x, y, width, height);
}

QSize DialogSize(int width, int height, const DialogBaseUnits& base) {
    return QSize(DialogUnitsToPixelsX(width, base), DialogUnitsToPixelsY(height, base));
}

DialogLayout DialogLayout::FollowingWidth(int designUnits, int hostWidth, const DialogBaseUnits& base) {
    DialogLayout layout(base);
    const int natural = DialogUnitsToPixelsX(designUnits, base);
    layout.m_designUnits = designUnits;
    // The page is never made wider. For example, 200 units at cx 6 is 300 pixels natural; a
    // 240-pixel host gives X(100) = MulDiv(100, 240, 200) = 120. A host width of 0 or less keeps
    // the natural width.
    layout.m_across = std::min(natural, hostWidth > 0 ? hostWidth : natural);
    return layout;
}

int DialogLayout::X(int units) const {
    return m_designUnits > 0 ? MulDiv(units, m_across, m_designUnits) : DialogUnitsToPixelsX(units, m_base);
}

int DialogLayout::Y(int units) const { return DialogUnitsToPixelsY(units, m_base); }

QRect DialogLayout::Rect(int x, int y, int width, int height) const {
    const int left = X(x), top = Y(y);
    // The width is computed from both edges, so neighbours meet. At cx 6, X(1) = 2 and X(2) = 3,
    // so a one-unit rect at 0 is 2 pixels wide and the next one starts at 2.
    return QRect(left, top, X(x + width) - left, Y(y + height) - top);
}

QRect DialogLayout::Row(int leftPixels, int widthPixels, int y, int height) const {
    return QRect(leftPixels, Y(y), widthPixels, Y(y + height) - Y(y));
}

void DialogLayout::Place(QWidget* child, int x, int y, int width, int height) const {
    child->setGeometry(Rect(x, y, width, height));
}

QSize ToDevicePixels(const QSize& logical, qreal devicePixelRatio) {
    if (logical.isEmpty()) return QSize(0, 0);
    // lround rounds halves away from zero: 10 at ratio 1.25 gives 13, and 1 at 0.25 is raised to
    // 1.
    const int w = std::max(1, int(std::lround(logical.width() * devicePixelRatio)));
    const int h = std::max(1, int(std::lround(logical.height() * devicePixelRatio)));
    return QSize(w, h);
}

}  // namespace corvina::gui
