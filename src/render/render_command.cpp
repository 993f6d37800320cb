/*
 * Runs the interactive render command: ask, store the choices, render, and map the result for the
 * caller.
 */
#include "render/render_command.h"

#include <optional>

#include "app/communicator.h"
#include "app/render_dialog.h"
#include "platform/ui/ports.h"
#include "scene/context.h"

namespace corvina::render {

RenderCommandResult RunRenderCommand(scene::CMainDoc& doc, const RenderView* view) {
    // Without a retained-mode object there is nothing to render with, so the dialog is never
    // shown.
    if (!scene::SceneRm()) return RenderCommandResult::NotStarted;
    app::CCommunicator& comm = app::GetCommunicator();
    const std::optional<ui::RenderChoices> chosen = ui::GetPorts().renderDialog->Ask(app::ReadRenderChoices(comm));
    if (!chosen) return RenderCommandResult::NotStarted;
    // The choices are stored before rendering starts, so a failed or abandoned render still keeps
    // what the user entered.
    app::WriteRenderChoices(comm, *chosen);
    switch (RenderToFile(doc, view)) {
    case RenderResult::Written: return RenderCommandResult::Written;
    case RenderResult::Abandoned: return RenderCommandResult::Abandoned;
    // Failed leaves the switch, and so does any other value; both end at the Failed return below.
    case RenderResult::Failed: break;
    }
    return RenderCommandResult::Failed;
}

}  // namespace corvina::render
