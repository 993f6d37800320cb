/*
 * Shows a modeless progress window with a line of text, a looping animation and a bar, driven by
 * core code through a per-dialog adapter that the port hands out. The adapter's Create builds a
 * fresh CProgressDlg, which disables its owner, centres itself over it and shows. Calls made
 * before Create are dropped. SetPos moves the bar and, paced by an EventPacer, runs the event loop
 * so the window repaints while the operation is busy. Close re-enables the owner and lowers the
 * static open count that AnyOpen reads, and the destructor calls Close, so destroying a dialog
 * undoes both.
 */
#include "gui/progress_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>

#include "gui/artwork.h"
#include "gui/dialog_units.h"
#include "gui/text_seam.h"

namespace corvina::gui {

// The timer is a child of the widget and dies with it. The frame wraps modulo kProgressFrames, so
// one full cycle takes kProgressFrames × 70 ms. The timer only fires when events are processed,
// which SetPos provides during a long operation.
ProgressAnimation::ProgressAnimation(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(70);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % kProgressFrames;
        update();
    });
    m_timer->start();
}

void ProgressAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintProgressFrame(p, rect(), m_frame);
}

CProgressDlg::CProgressDlg(QWidget* owner)
    // No Qt parent: a disabled parent would disable its child windows with it. The owner
    // is kept as the transient parent so the window manager keeps the dialog above it.
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_owner(owner),
      m_text(new QLabel(this)),
      m_animation(new ProgressAnimation(this)),
      m_bar(new QProgressBar(this)) {
    const DialogLayout du(kBaseUnits);
    setFixedSize(du.Size(215, 67));
    du.Place(m_text, 12, 4, 196, 8);
    du.Place(m_animation, 11, 16, 192, 24);
    du.Place(m_bar, 11, 44, 192, 13);
    m_bar->setTextVisible(false);
    // The bar starts at the default 0–100 range so that SetPos clamps sensibly even before
    // SetRange is called.
    m_bar->setRange(m_min, m_max);
    m_bar->setValue(m_min);
    setModal(false);
}

CProgressDlg::~CProgressDlg() { Close(); }

bool CProgressDlg::Create() {
    // The owner is disabled only if it was enabled, and the flag records that. Close then
    // re-enables only what Create disabled, and an owner that was already disabled stays disabled.
    if (m_owner && m_owner->isEnabled()) {
        m_owner->setEnabled(false);
        m_disabledOwner = true;
    }
    m_bar->setRange(m_min, m_max);
    m_bar->setValue(m_min);
    if (m_owner) {
        // Forces the native window into existence so windowHandle() is non-null when the transient
        // parent is set.
        winId();
        if (QWindow* ownerWindow = m_owner->window()->windowHandle()) windowHandle()->setTransientParent(ownerWindow);
        // Centred on the owner, as a dialog of its own would be.
        const QRect frame = m_owner->window()->frameGeometry();
        // For example, an owner frame centred at (800, 450) and a 430 × 134 dialog give a top-left
        // corner of (585, 383).
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    // If show left the window hidden, the owner is restored and the dialog counts as not open.
    if (!isVisible()) {
        if (m_disabledOwner && m_owner) m_owner->setEnabled(true);
        m_disabledOwner = false;
        return false;
    }
    // m_counted keeps a repeated Create from counting the same dialog twice in s_open.
    if (!m_counted) ++s_open;
    m_counted = true;
    return true;
}

void CProgressDlg::SetText(const QString& text) { m_text->setText(text); }

void CProgressDlg::SetRange(int minimum, int maximum) {
    // Only the low 16 bits are kept. For example, 70000 becomes 4464 and -1 becomes 65535.
    m_min = minimum & 0xFFFF;
    m_max = maximum & 0xFFFF;
    m_bar->setRange(m_min, m_max);
}

void CProgressDlg::SetPos(int position) {
    // The position is clamped to the bar's range. For example, with a range of 0–100, SetPos(150)
    // shows 100, which reaches the maximum and so forces the pacer to let events run.
    const int value = qBound(m_bar->minimum(), position, m_bar->maximum());
    m_bar->setValue(value);
    // Pending events run inside the caller's stack. That includes the animation timer and any
    // posted work, so the caller must tolerate re-entry.
    if (m_pacer.Due(ui::EventPacer::Clock::now(), value >= m_bar->maximum()))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CProgressDlg::Close() {
    // Both flags are cleared here, so a second Close (for instance from the destructor) neither
    // lowers the count again nor touches the owner. The QPointer skips an owner that is already
    // destroyed.
    if (m_counted) --s_open;
    m_counted = false;
    if (m_disabledOwner && m_owner) m_owner->setEnabled(true);
    m_disabledOwner = false;
    hide();
}

// These keys are swallowed here because QDialog would otherwise close the dialog on them.
void CProgressDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CProgressDlg::closeEvent(QCloseEvent* event) {
    // Only the operation that opened the dialog closes it.
    event->ignore();
}

namespace {

// Each Create replaces the previous dialog. Destroying that dialog runs its Close, which restores
// the owner and the count. Every other call does nothing until Create has run once.
class ProgressAdapter final : public ui::IProgressDialog {
public:
    explicit ProgressAdapter(QWidget* owner) : m_owner(owner) {}
    bool Create(bool withOwner) override {
        // Without an owner, no window is disabled and no centring or transient parent is applied.
        // An owner that has since been destroyed also arrives as null here.
        m_dialog = std::make_unique<CProgressDlg>(withOwner ? m_owner.data() : nullptr);
        return m_dialog->Create();
    }
    void SetCaption(const text::CoreText& caption) override {
        if (m_dialog) m_dialog->setWindowTitle(FromCoreText(caption));
    }
    void SetText(const text::CoreText& text) override {
        if (m_dialog) m_dialog->SetText(FromCoreText(text));
    }
    void SetRange(int minimum, int maximum) override {
        if (m_dialog) m_dialog->SetRange(minimum, maximum);
    }
    void SetPos(int position) override {
        if (m_dialog) m_dialog->SetPos(position);
    }
    void Close() override {
        if (m_dialog) m_dialog->Close();
    }

private:
    QPointer<QWidget> m_owner;
    std::unique_ptr<CProgressDlg> m_dialog;
};

}  // namespace

// Each call returns a new adapter tied to whatever owner the port still holds.
std::unique_ptr<ui::IProgressDialog> QtProgressPort::MakeDialog() {
    return std::make_unique<ProgressAdapter>(m_owner.data());
}

}  // namespace corvina::gui
