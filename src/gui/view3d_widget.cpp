/*
 * Adapts the 3D view core to a Qt widget. Each handler first brings the core up to date (lazy
 * initialisation once the scene exists, a rebuild in Resized when the device size changes), then
 * forwards the event in device pixels. m_stale is set by every change and cleared in paintEvent,
 * and it decides whether the core renders again. m_editsAtPress holds the core's edit count at the
 * start of a gesture, and ReportEdits compares against it to emit SceneEdited once per drag,
 * double-click, command or forced end. On a right release, the core's menu description becomes a
 * QMenu whose chosen command goes back through RunCommand.
 */
#include "gui/view3d_widget.h"

#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "gui/surface_image.h"
#include "gui/text_seam.h"
#include "scene/context.h"

namespace corvina::gui {

C3DViewWidget::C3DViewWidget(QWidget* parent) : QWidget(parent), m_core(std::make_unique<view3d::C3DViewDlg>()) {
    // The picture covers every pixel: Qt need not erase underneath first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // ClickFocus lets Esc reach keyPressEvent after a click in the view.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::CrossCursor);
    // The part under the cursor is outlined with no button down.
    setMouseTracking(true);
    runMenu = [](QMenu& menu, const QPoint& at) { return menu.exec(at); };
}

C3DViewWidget::~C3DViewWidget() = default;

view3d::MousePoint C3DViewWidget::ToDevice(const QPointF& logical) const {
    // Logical coordinates are scaled, then floored: at ratio 1.5, x = 10.4 becomes 15.
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(std::floor(logical.x() * ratio)), static_cast<int>(std::floor(logical.y() * ratio))};
}

view3d::ViewSize C3DViewWidget::DeviceSize() const {
    const qreal ratio = devicePixelRatioF();
    // Rounded, not floored: a widget 333 wide at ratio 1.5 gives 499.5, so 500 device pixels.
    return {static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio))};
}

void C3DViewWidget::EnsureInitialised() {
    // Initialisation waits for SceneRm(): until it is non-null the core stays uninitialised, and
    // handlers that check IsInitialised pass their events on.
    if (m_core->IsInitialised() || !scene::SceneRm()) return;
    // m_builtFor records the size the core was built at, so Resized can skip sizes that have not
    // changed.
    m_builtFor = DeviceSize();
    m_core->OnInitDialog(m_builtFor);
    m_stale = true;
}

void C3DViewWidget::Resized() {
    EnsureInitialised();
    if (!m_core->IsInitialised()) return;
    const view3d::ViewSize size = DeviceSize();
    // Device sizes are compared, so a logical resize that rounds to the same pixels does not
    // rebuild.
    if (size.width == m_builtFor.width && size.height == m_builtFor.height) return;
    m_builtFor = size;
    m_core->OnSize(size);
    m_stale = true;
}

void C3DViewWidget::Redraw() {
    m_stale = true;
    update();
}

void C3DViewWidget::RedrawNow() {
    m_stale = true;
    // repaint() paints synchronously, so the render has happened when this returns.
    repaint();
}

void C3DViewWidget::SettingsChanged() {
    EnsureInitialised();
    m_core->OnSettingsChanged();
    Redraw();
}

bool C3DViewWidget::event(QEvent* event) {
    // Moving to a screen of another pixel ratio changes the device size without a resize.
    if (event->type() == QEvent::ScreenChangeInternal) {
        Resized();
        Redraw();
    }
    return QWidget::event(event);
}

void C3DViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Resized();
}

void C3DViewWidget::paintEvent(QPaintEvent*) {
    // Calling Resized here also catches a size change made before the scene existed, before
    // anything is rendered.
    Resized();
    if (m_stale && m_core->IsInitialised()) {
        // Cleared before rendering, so any number of earlier requests leads to one render.
        m_stale = false;
        m_core->Redraw();
        ++m_renders;
    }
    QPainter painter(this);
    const dd::Surface* picture = m_core->Picture();
    // With no picture yet, or a surface WrapSurfaceImage would turn into a null image, the view is
    // filled plain grey.
    if (!picture || picture->Format().bitCount != 32) {
        painter.fillRect(rect(), QColor(96, 96, 96));
        return;
    }
    // Wraps the device's memory: the drawImage below is the frame's one copy.
    QImage image = WrapSurfaceImage(*picture);
    // At this ratio the device-pixel image covers exactly the widget's logical size.
    image.setDevicePixelRatio(devicePixelRatioF());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), image);
}

void C3DViewWidget::mousePressEvent(QMouseEvent* event) {
    EnsureInitialised();
    if (event->button() != Qt::LeftButton || !m_core->IsInitialised()) return QWidget::mousePressEvent(event);
    // A drag is one edit, reported when the button comes up.
    m_editsAtPress = m_core->GetEditCount();
    // Ctrl at the press turns the selected body part at its joint, for this drag only; Alt
    // lets that turn pass the joint's range.
    m_core->OnLButtonDown(ToDevice(event->position()), event->modifiers().testFlag(Qt::ControlModifier),
                          event->modifiers().testFlag(Qt::AltModifier));
    Redraw();
}

void C3DViewWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_core->IsInitialised()) {
        // Sampled before OnMouseMove, so the status text follows every move made while the button
        // was down at its start.
        const bool wasDown = m_core->IsButtonDown();
        // Shift travels with each move; only a true result from OnMouseMove asks for a paint, so
        // moves that change nothing cost no render.
        if (m_core->OnMouseMove(ToDevice(event->position()), event->modifiers().testFlag(Qt::ShiftModifier)))
            Redraw();
        if (wasDown) ShowJointTurn();
    }
    QWidget::mouseMoveEvent(event);
}

void C3DViewWidget::keyPressEvent(QKeyEvent* event) {
    // Esc takes a drag under way back to where the press found it.
    if (event->key() == Qt::Key_Escape && m_core->IsInitialised() && m_core->IsDragging()) {
        m_core->CancelDrag();
        Redraw();
        // An empty text clears the joint-turn readout.
        emit StatusText({});
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void C3DViewWidget::leaveEvent(QEvent* event) {
    // The core decides whether leaving changed the picture; only then is a redraw asked.
    if (m_core->IsInitialised() && m_core->OnMouseLeave()) Redraw();
    QWidget::leaveEvent(event);
}

void C3DViewWidget::ShowJointTurn() {
    const std::optional<rm::Vector> turn = m_core->JointTurnDegrees();
    // An empty optional means no joint turn to show, so the status text is cleared.
    if (!turn) return emit StatusText({});
    // Each angle is shown with one decimal: 12.345 appears as 12.3.
    emit StatusText(tr("関節の回転  X %1°  Y %2°  Z %3°")
                        .arg(turn->x, 0, 'f', 1)
                        .arg(turn->y, 0, 'f', 1)
                        .arg(turn->z, 0, 'f', 1));
}

void C3DViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_core->IsInitialised()) return QWidget::mouseReleaseEvent(event);
    const view3d::MousePoint p = ToDevice(event->position());
    if (event->button() == Qt::LeftButton) {
        m_core->OnLButtonUp(p);
        emit StatusText({});
        Redraw();
        // Compared with the count taken at the press; the baseline is then reset so a later
        // EndDrag or double-click does not report the same edit again.
        ReportEdits(m_editsAtPress);
        m_editsAtPress = m_core->GetEditCount();
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (std::optional<view3d::ContextMenu> menu = m_core->OnRButtonUp(p))
            ShowContextMenu(*menu, event->globalPosition().toPoint());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void C3DViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_core->IsInitialised()) return QWidget::mouseDoubleClickEvent(event);
    // When the core holds no button, the baseline is taken here and the release that follows
    // reports the edit; when it does, the edit is reported at once below.
    const bool wasDown = m_core->IsButtonDown();
    if (!wasDown) m_editsAtPress = m_core->GetEditCount();
    // Only Ctrl is passed for a double-click; Alt is not.
    m_core->OnLButtonDblClk(ToDevice(event->position()), event->modifiers().testFlag(Qt::ControlModifier));
    Redraw();
    if (wasDown) {
        ReportEdits(m_editsAtPress);
        m_editsAtPress = m_core->GetEditCount();
    }
}

void C3DViewWidget::ReportEdits(uint64_t before) {
    if (m_core->GetEditCount() != before) emit SceneEdited();
}

void C3DViewWidget::ShowContextMenu(const view3d::ContextMenu& menu, const QPoint& globalPos) {
    QMenu qmenu(this);
    for (const view3d::MenuItem& item : menu.items) {
        // Command 0 stands for a separator.
        if (item.command == 0) {
            qmenu.addSeparator();
            continue;
        }
        QAction* action = qmenu.addAction(FromCoreText(item.text));
        // The command number rides on the action and comes back from the chosen one.
        action->setData(item.command);
        action->setEnabled(item.enabled);
    }
    // A null runMenu or a dismissed menu runs nothing, and a disabled action that comes back is
    // ignored too.
    QAction* chosen = runMenu ? runMenu(qmenu, globalPos) : nullptr;
    if (chosen && chosen->isEnabled()) RunCommand(chosen->data().toInt());
}

void C3DViewWidget::EndDrag() {
    // Returns unless the core reports the button down, so with no drag under way nothing is
    // reported.
    if (!m_core->IsInitialised() || !m_core->IsButtonDown()) return;
    m_core->EndDrag();
    Redraw();
    ReportEdits(m_editsAtPress);
    m_editsAtPress = m_core->GetEditCount();
}

void C3DViewWidget::RunCommand(int command) {
    // A command during a drag is dropped, not deferred.
    if (!m_core->IsInitialised() || m_core->IsDragging()) return;
    // A local baseline leaves m_editsAtPress untouched for a button that is still down.
    const uint64_t edits = m_core->GetEditCount();
    m_core->OnCommand(command);
    Redraw();
    ReportEdits(edits);
}

}  // namespace corvina::gui
