#pragma once
// The two buttons of the panels that draw themselves instead of a caption: the colour
// swatch and the picture preview. A click is the usual clicked() signal; the panel does
// the work.
#include <QAbstractButton>
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>

namespace corvina::gui {

// A QColor from a Windows colour value (red in bits 0-7, blue in bits 16-23) and back.
QColor FromWindowsColor(uint32_t color);
uint32_t ToWindowsColor(const QColor& color);
// Qt's own colour dialog (the same on every desktop), starting from a Windows colour;
// nothing when it is cancelled. What every swatch opens.
std::optional<uint32_t> ChooseColorWithDialog(QWidget* parent, uint32_t initial);

// One solid colour over the whole button; the button-face colour while disabled or before
// the owner has given it a colour. No border, caption or focus mark.
class CColorButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CColorButton(QWidget* parent = nullptr);

    uint32_t Color() const { return m_color; }
    bool HasColor() const { return m_hasColor; }
    // Sets the Windows colour and repaints at once.
    void SetColor(uint32_t color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t m_color = 0;
    bool m_hasColor = false;
};

// A picture file (BMP or JPEG) stretched to the button. The file is read once per path, on
// the first paint after SetPath, at the button's size in device pixels so that it stays
// sharp on a hi-DPI screen; later paints copy the held picture, and a size change does not
// read it again. A file that does not load empties the path, so it is not tried at every
// paint.
class CPictureButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CPictureButton(QWidget* parent = nullptr);

    // Drops the held picture, keeps the path (a file-system path in the settings' bytes)
    // and repaints at once; an empty path shows an empty button.
    void SetPath(const std::string& path);
    const std::string& Path() const { return m_path; }
    bool HasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadPicture();

    std::string m_path;
    QImage m_picture;
};

}  // namespace corvina::gui
