#pragma once
// What core tells the windows, as the signals of one adapter. A notice core gives now is
// emitted before the call returns; one it queues is emitted from the event loop, after the
// command that queued it (or inside a progress dialog's pumping), in the order queued. A
// window listens to the signal of its own notice; a window not connected misses it.
#include <QObject>

#include "platform/ui/ports.h"

namespace corvina::gui {

class QtWindowNotices final : public QObject, public ui::IWindowNotices {
    Q_OBJECT
public:
    void PostSceneChanged() override;
    void PostSelectPart(ui::OutlineItemId item) override;
    void SendSelectPart(ui::OutlineItemId item) override;
    void PostPartSelected(ui::OutlineItemId item) override;
    void SendPartSelected(ui::OutlineItemId item) override;
    void PostSettingsChanged() override;
    void SendLightsChanged() override;
    void SendOptionsChanged() override;

signals:
    // The main view: the boxes follow the parts and the 3D view redraws.
    void SceneChanged();
    // The main view selects the item and the panels follow it.
    void SelectPart(ui::OutlineItemId item);
    // The material panel lists the materials of the item's part.
    void PartSelected(ui::OutlineItemId item);
    // The 3D view rebuilds what it takes from the settings.
    void SettingsChanged();
    void LightsChanged();
    void OptionsChanged();

private:
    // Emits later from the event loop; every queued notice shares this one queue.
    template <typename Emit>
    void Queue(Emit emitNow);
};

}  // namespace corvina::gui
