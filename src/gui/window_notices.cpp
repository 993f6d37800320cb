#include "gui/window_notices.h"

#include <QMetaObject>

namespace corvina::gui {

template <typename Emit>
void QtWindowNotices::Queue(Emit emitNow) {
    // A queued call is an event posted to this object: posted events are delivered in the
    // order posted, and a progress dialog's processEvents delivers them too.
    QMetaObject::invokeMethod(this, emitNow, Qt::QueuedConnection);
}

void QtWindowNotices::PostSceneChanged() {
    Queue([this] { emit SceneChanged(); });
}

void QtWindowNotices::PostSelectPart(ui::OutlineItemId item) {
    Queue([this, item] { emit SelectPart(item); });
}

void QtWindowNotices::SendSelectPart(ui::OutlineItemId item) { emit SelectPart(item); }

void QtWindowNotices::PostPartSelected(ui::OutlineItemId item) {
    Queue([this, item] { emit PartSelected(item); });
}

void QtWindowNotices::SendPartSelected(ui::OutlineItemId item) { emit PartSelected(item); }

void QtWindowNotices::PostSettingsChanged() {
    Queue([this] { emit SettingsChanged(); });
}

void QtWindowNotices::SendLightsChanged() { emit LightsChanged(); }

void QtWindowNotices::SendOptionsChanged() { emit OptionsChanged(); }

}  // namespace corvina::gui
