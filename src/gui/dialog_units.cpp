#include "gui/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>
#include <cmath>
#include <cstdint>

namespace corvina::gui {

namespace {

// a * b / c rounded to the nearest, halves away from zero, as the window system's MulDiv.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const int64_t product = int64_t(a) * b;
    const int64_t half = (c < 0 ? -int64_t(c) : int64_t(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -int64_t(c) : int64_t(c));
    return int(negative ? -magnitude : magnitude);
}

}  // namespace

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    font.setPixelSize(12);
    return font;
}

DialogBaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, metrics.height()};
}

const DialogBaseUnits& ShippedBaseUnits() {
    static const DialogBaseUnits units = MeasureBaseUnits(DialogFont());
    return units;
}

int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base) { return MulDiv(units, base.cx, 4); }
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base) { return MulDiv(units, base.cy, 8); }

QRect DialogRect(int x, int y, int width, int height, const DialogBaseUnits& base) {
    // Edges are converted, not sizes, so neighbours given in units meet without gaps.
    const int left = DialogUnitsToPixelsX(x, base), top = DialogUnitsToPixelsY(y, base);
    const int right = DialogUnitsToPixelsX(x + width, base), bottom = DialogUnitsToPixelsY(y + height, base);
    return QRect(left, top, right - left, bottom - top);
}

QSize DialogSize(int width, int height, const DialogBaseUnits& base) {
    return QSize(DialogUnitsToPixelsX(width, base), DialogUnitsToPixelsY(height, base));
}

QSize ToDevicePixels(const QSize& logical, qreal devicePixelRatio) {
    if (logical.isEmpty()) return QSize(0, 0);
    const int w = std::max(1, int(std::lround(logical.width() * devicePixelRatio)));
    const int h = std::max(1, int(std::lround(logical.height() * devicePixelRatio)));
    return QSize(w, h);
}

}  // namespace corvina::gui
