/*
 * Runs the render command. It shows the dialog seeded from the settings, stores the confirmed
 * choices, renders to file, and maps the render's result onto the command's own.
 */
#include "window_rules/render_command.h"

#include <optional>

#include "platform/ui/ports.h"
#include "scene/context.h"
#include "services/communicator.h"
#include "window_rules/render_dialog_rules.h"

namespace corvina::window_rules {

RenderCommandResult RunRenderCommand(scene::CMainDoc& doc, const render::RenderView* view) {
    // Without the scene's retained-mode object, the dialog is not even shown.
    if (!scene::SceneRm()) return RenderCommandResult::NotStarted;
    services::CCommunicator& comm = services::GetCommunicator();
    const std::optional<ui::RenderChoices> chosen = ui::GetPorts().renderDialog->Ask(window_rules::ReadRenderChoices(comm));
    if (!chosen) return RenderCommandResult::NotStarted;
    // Written before rendering, so the choices are kept even when the render fails or is
    // abandoned.
    window_rules::WriteRenderChoices(comm, *chosen);
    switch (render::RenderToFile(doc, *chosen, view)) {
    case render::RenderResult::Written: return RenderCommandResult::Written;
    case render::RenderResult::Abandoned: return RenderCommandResult::Abandoned;
    // Failed leaves the switch for the shared return, which also catches any value outside the
    // three cases.
    case render::RenderResult::Failed: break;
    }
    return RenderCommandResult::Failed;
}

}  // namespace corvina::window_rules
