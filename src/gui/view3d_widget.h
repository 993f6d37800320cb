#pragma once
// The 3D view's window over the view's core (view3d::C3DViewDlg): it turns Qt's mouse events
// into the core's structs in device pixels, shows the context menu the core describes, and
// paints the core's picture. The picture is rendered at device pixels and drawn with one
// copy per frame: a QImage wraps the device's 32-bit surface, no pixel is converted here.
//
// Redraws are merged: Redraw() only marks the picture stale and asks Qt for a paint, and Qt
// folds every request made before the paint into one, so a burst of mouse moves during a
// drag renders once per painted frame rather than once per move.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "view3d/view3d_dlg.h"

class QMenu;

namespace corvina::gui {

class C3DViewWidget final : public QWidget {
    Q_OBJECT
public:
    explicit C3DViewWidget(QWidget* parent = nullptr);
    ~C3DViewWidget() override;

    view3d::C3DViewDlg& Core() { return *m_core; }

    // The scene changed: render again at the next paint.
    void Redraw();
    // Renders and paints now (the benchmark's frame; a test's).
    void RedrawNow();
    // A view setting changed: rebuild device and viewports, then the scene-changed message.
    void SettingsChanged();

    // A point in the widget's logical coordinates as the core sees it: device pixels.
    view3d::MousePoint ToDevice(const QPointF& logical) const;
    // The client size in device pixels.
    view3d::ViewSize DeviceSize() const;
    // Frames rendered so far (merged requests count once).
    uint64_t RenderCount() const { return m_renders; }

    // A command of the context menu, as if chosen there (the keyboard's undo); nothing
    // during a drag.
    void RunCommand(int command);
    // Ends a drag under way as the release would, and reports its edit; the button's real
    // release later does nothing more.
    void EndDrag();

    // Runs the context menu at a global position and answers the chosen action (null: none).
    // QMenu::exec unless a test puts its own chooser here.
    std::function<QAction*(QMenu&, const QPoint&)> runMenu;

signals:
    // A drag moved something, or a centring or an undo changed the scene: the document is
    // modified.
    void SceneEdited();
    // What the status bar shows during a joint drag (the joint's turn); empty when it ends.
    void StatusText(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void EnsureInitialised();
    void Resized();
    // SceneEdited when the core counted an edit since `before`.
    void ReportEdits(uint64_t before);
    // The joint's turn while a joint drag has turned it, else empty.
    void ShowJointTurn();
    void ShowContextMenu(const view3d::ContextMenu& menu, const QPoint& globalPos);

    std::unique_ptr<view3d::C3DViewDlg> m_core;
    bool m_stale = true;
    uint64_t m_editsAtPress = 0;
    uint64_t m_renders = 0;
    view3d::ViewSize m_builtFor;
};

}  // namespace corvina::gui
