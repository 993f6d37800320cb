/*
 * Shows the about box with the picture, the version line and OK. Left clicks on the version line
 * go to m_clicks together with their Shift state. When m_clicks returns a text, that text replaces
 * the version line.
 */
#include "gui/about_dialog.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "gui/artwork.h"
#include "gui/collection_window.h"
#include "gui/dialog_units.h"
#include "gui/text_seam.h"

namespace corvina::gui {

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit Clicked(event->modifiers());
}

// Overriding this replaces Qt's default, which forwards to mousePressEvent, so the second click of
// a quick pair still emits.
void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit Clicked(event->modifiers());
}

// The generator is seeded with the current time, so its draws differ between runs.
CAboutDialog::CAboutDialog(QWidget* parent)
    : QDialog(parent), m_version(new ClickLabel(this)), m_random(static_cast<unsigned>(std::time(nullptr))) {
    setWindowTitle(tr("ﾊﾞｰｼﾞｮﾝ情報"));
    setFont(CCollectionWindow::TextFont());
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("aboutPicture"));
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture->setPixmap(AboutPicture(devicePixelRatioF()));
    // Fixed to its size hint so the layout never scales the picture.
    picture->setFixedSize(picture->sizeHint());
    m_version->setObjectName(QStringLiteral("versionLine"));
    m_version->setText(FromSjis(window_rules::VersionLine()));
    m_version->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setMinimumWidth(DialogLayout().X(50));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_version);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The picture at its real size is wider than the designed 251 units: the box fits it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_clicks.Reset();
    connect(m_version, &ClickLabel::Clicked, this, &CAboutDialog::OnVersionClicked);
}

void CAboutDialog::OnVersionClicked(Qt::KeyboardModifiers modifiers) {
    // The draw is wrapped in a lambda, so the generator advances only when Click asks for a
    // number.
    const auto fortune = m_clicks.Click(modifiers.testFlag(Qt::ShiftModifier), [this] { return unsigned(m_random()); });
    if (fortune) m_version->setText(FromCoreText(*fortune));
}

}  // namespace corvina::gui
