#pragma once
// The render command of the windows: the render dialog, then the picture. The dialog's
// confirmed choices are what the render draws, and they are written to the settings so the
// dialog offers them next time; a cancelled dialog leaves the settings as they were and
// renders nothing.
#include "render/render_to_file.h"

namespace corvina::window_rules {

enum class RenderCommandResult {
    NotStarted,  // no retained-mode object yet, or the dialog was cancelled
    Written,
    Abandoned,  // Shift was held when the smoothing ended
    Failed,     // the user has been told
};

RenderCommandResult RunRenderCommand(scene::CMainDoc& doc, const render::RenderView* view = nullptr);

}  // namespace corvina::window_rules
