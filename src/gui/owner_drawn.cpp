/*
 * Converts between Windows colour values and QColor, opens Qt's colour dialog, and paints the two
 * self-drawn buttons. The swatch fills itself with its stored colour. The picture button keeps a
 * path and loads the picture inside paintEvent at its current device-pixel size, holding the
 * result until SetPath drops it.
 */
#include "gui/owner_drawn.h"

#include <QColorDialog>
#include <QPainter>
#include <QPaintEvent>

#include "gui/dialog_units.h"
#include "gui/surface_image.h"
#include "imaging/picture.h"
#include "platform/ui/ports.h"

namespace corvina::gui {

namespace {

QColor ButtonFace(const QWidget& widget) { return widget.palette().color(QPalette::Active, QPalette::Button); }

}  // namespace

QColor FromWindowsColor(uint32_t color) {
    // Example: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF; bits 24 to 31 are ignored.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

uint32_t ToWindowsColor(const QColor& color) {
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

std::optional<uint32_t> ChooseColorWithDialog(QWidget* parent, uint32_t initial) {
    const QColor chosen = QColorDialog::getColor(FromWindowsColor(initial), parent, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid()) return std::nullopt;
    return ToWindowsColor(chosen);
}

CColorButton::CColorButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::TabFocus); }

void CColorButton::SetColor(uint32_t color) {
    // Masking keeps only the three channels, so 0x12345678 is stored and returned by Color() as
    // 0x345678.
    m_color = color & 0xFFFFFF;
    m_hasColor = true;
    repaint();
}

void CColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), isEnabled() && m_hasColor ? FromWindowsColor(m_color) : ButtonFace(*this));
}

CPictureButton::CPictureButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::TabFocus); }

void CPictureButton::SetPath(const std::string& path) {
    m_picture = QImage();
    m_path = path;
    repaint();
}

void CPictureButton::LoadPicture() {
    const qreal ratio = devicePixelRatioF();
    const QSize size = ToDevicePixels(this->size(), ratio);
    // A button with no size yet loads nothing and keeps its path, so a later paint at a real size
    // tries again.
    if (size.isEmpty()) return;
    ui::WaitCursor wait;
    Ref<dd::Surface> surface = imaging::LoadPicture(m_path, size.width(), size.height());
    // A failed load or any format other than 32-bit XRGB clears the path, which stops paintEvent
    // from retrying.
    if (!surface || surface->Format() != dd::kFormatXrgb32) {
        m_path.clear();
        return;
    }
    m_picture = CopySurfaceImage(*surface);
    // With the ratio set, drawImage draws the device-pixel picture at the widget's logical size.
    m_picture.setDevicePixelRatio(ratio);
}

void CPictureButton::paintEvent(QPaintEvent*) {
    if (m_picture.isNull() && isEnabled() && !m_path.empty()) LoadPicture();
    QPainter painter(this);
    if (m_picture.isNull() || !isEnabled()) {
        painter.fillRect(rect(), ButtonFace(*this));
        return;
    }
    painter.drawImage(QPointF(0, 0), m_picture);
}

}  // namespace corvina::gui
