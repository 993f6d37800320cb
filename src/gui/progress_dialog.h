#pragma once
// The progress dialog of every long operation: caption, one line of text, a looping
// animation and a bar. Modeless; its owner is disabled while it lives and only the owner's
// code closes it (Enter, Escape and the window's close button do nothing).
#include <QDialog>
#include <QPointer>

#include "gui/dialog_units.h"
#include "platform/ui/event_pacing.h"
#include "platform/ui/ports.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace corvina::gui {

// A small widget that paints the frames of the progress animation on a timer.
class ProgressAnimation final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressAnimation(QWidget* parent = nullptr);
    int Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* m_timer;
    int m_frame = 0;
};

class CProgressDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDlg(QWidget* owner);
    ~CProgressDlg() override;

    // Disables the owner when it is enabled and shows the dialog. False when there is
    // nothing to show it on; the owner is then as it was.
    bool Create();
    void SetText(const QString& text);
    // Both values reach the bar as unsigned 16-bit numbers, as the bar's range travels.
    void SetRange(int minimum, int maximum);
    // Moves the bar, then lets every pending event run (repaints, posted messages, timers):
    // at most once a screen frame, and always at the end of the range.
    void SetPos(int position);
    void Close();
    // Whether any progress dialog is showing: an operation is under way, pumping events.
    static bool AnyOpen() { return s_open > 0; }

    QProgressBar* Bar() const { return m_bar; }
    QLabel* TextLabel() const { return m_text; }
    ProgressAnimation* Animation() const { return m_animation; }

    // Laid out in units of its own, 2 pixels each way (215 × 67 units, 430 × 134 pixels),
    // not the shipped font's (about 1.5): the size it has always had, kept as it is.
    static constexpr DialogBaseUnits kBaseUnits{8, 16};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override {}
    void accept() override {}

private:
    QPointer<QWidget> m_owner;
    bool m_disabledOwner = false;
    bool m_counted = false;  // counted in s_open
    static inline int s_open = 0;
    QLabel* m_text;
    ProgressAnimation* m_animation;
    QProgressBar* m_bar;
    int m_min = 0, m_max = 100;
    ui::EventPacer m_pacer;
};

// The progress port of core over CProgressDlg, owned by the main frame.
class QtProgressPort final : public ui::IProgressPort {
public:
    explicit QtProgressPort(QWidget* owner) : m_owner(owner) {}
    std::unique_ptr<ui::IProgressDialog> MakeDialog() override;

private:
    QPointer<QWidget> m_owner;
};

}  // namespace corvina::gui
