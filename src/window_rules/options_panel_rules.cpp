/*
 * Turns the options panel's choices into settings writes and reads them back for display. Each
 * setter writes its key through WriteSetting, and most then queue a settings-changed notice so the
 * 3D view rebuilds. RefreshOptions reads every key back into an OptionsView.
 * UpdateBackgroundControls is the one place the derived background-disabled value is written, so
 * both background toggles end by calling it. The document's colours and eye textures are put on
 * again through ApplyColorsAndEyes.
 */
#include "window_rules/options_panel_rules.h"

#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/light_colors.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "window_rules/frame_commands.h"

namespace corvina::window_rules {

using scene::CMainDoc;
using scene::ReadSetting;
using scene::WriteSetting;
using scene::ReadLightColors;
using scene::kLenses;
using scene::LensForField;

namespace {

// Queues the settings-changed notice through the notices port rather than rebuilding the view
// directly.
void TellView() { ui::GetPorts().notices->PostSettingsChanged(); }

// Any non-zero stored value counts as on and zero as off.
bool On(const services::IntSetting& s) { return ReadSetting(s) != 0; }

// Colour objects apply their own materials, the markers' "IRO" frames among them; the
// lights' tints go back on after.
void ApplyColorsAndEyes(CMainDoc* doc) {
    // A null document skips both steps, so RefreshOptions and SetEyePicture work without one.
    if (!doc) return;
    doc->ApplyEyeTextures(nullptr);
    ReadLightColors(doc);
}

}  // namespace

// The function-level static is built on the first call from the caption in force then. The
// patterns after it are fixed, and the trailing "||" ends the list.
const std::string& BackgroundFilter() {
    // The description is the picture caption, so it is translated with the message texts.
    static const std::string filter =
        scene::msg::PictureCaption().Sjis() + "|*.JPG; *.BMP|JPEG (*.JPG)|*.JPG|BITMAP (*.BMP)|*.BMP||";
    return filter;
}

// Maps a description back to a text. The caption's Shift-JIS form gives the translated caption
// itself, and any other description, a format name, is wrapped as it stands.
text::CoreText FilterDescription(const std::string& description) {
    const text::CoreText caption = scene::msg::PictureCaption();
    return description == caption.Sjis() ? caption : text::CoreText(description);
}
// Lists BMP only, matching kEyeDefaultExtension.
const std::string& EyeFilter() { return scene::msg::Sjis("BITMAP (*.BMP)|*.BMP||"); }

const services::StringSetting& EyeSetting(Eye eye) { return eye == Eye::Left ? services::kEyeLeft : services::kEyeRight; }
const char* EyeKey(Eye eye) { return EyeSetting(eye).name; }

OptionsView UpdateBackgroundControls() {
    OptionsView view;
    view.backgroundWhileEditing = On(services::kBackgroundWhileEditing);
    view.backgroundForRender = On(services::kBackgroundForRender);
    // The disabled flag is derived and is 1 only when both switches are off. For example, render
    // on and editing off writes 0 and enables the preview.
    const bool disabled = !view.backgroundWhileEditing && !view.backgroundForRender;
    WriteSetting(services::kBackgroundDisabled, disabled ? 1 : 0);
    view.backgroundEnabled = !disabled;
    return view;
}

OptionsView RefreshOptions(CMainDoc* doc, bool hasHardware) {
    OptionsView view = UpdateBackgroundControls();
    view.eyeLeft = ReadSetting(services::kEyeLeft);
    view.eyeRight = ReadSetting(services::kEyeRight);
    view.background = ReadSetting(services::kBackgroundPicture);
    ApplyColorsAndEyes(doc);
    // A stored kLensOrtho of 1 wins over the field. Otherwise LensForField maps the stored field
    // to a list index, so the field survives while ortho is chosen.
    view.lens = ReadSetting(services::kLensOrtho) == 1 ? kOrthoLens : LensForField(ReadSetting(services::kLensField));
    view.hardwareEnabled = hasHardware;
    // Checked only when hardware exists and kNoHardware3D is exactly 0.
    view.hardwareChecked = hasHardware && ReadSetting(services::kNoHardware3D) == 0;
    view.groundShadow = ReadSetting(services::kRenderGroundShadow) == 1;
    return view;
}

void ChooseLens(int index) {
    // Valid indexes are 0 to kOrthoLens inclusive, the last being ortho. Anything else is ignored
    // and no notice is sent.
    if (index < 0 || index > kOrthoLens) return;
    if (index == kOrthoLens) {
        // Choosing ortho leaves kLensField untouched, so going back to a lens keeps the field
        // stored before.
        WriteSetting(services::kLensOrtho, 1);
    } else {
        WriteSetting(services::kLensOrtho, 0);
        WriteSetting(services::kLensField, kLenses[size_t(index)].field);
    }
    TellView();
}

void ToggleBackgroundForRender() {
    // A missing value counts as off here as in the box that shows it, so the first click
    // turns it on.
    WriteSetting(services::kBackgroundForRender, On(services::kBackgroundForRender) ? 0 : 1);
    // Rewrites the disabled flag from the new switch state; the returned view is not used.
    UpdateBackgroundControls();
}

void ToggleBackgroundWhileEditing() {
    if (On(services::kBackgroundWhileEditing)) {
        WriteSetting(services::kBackgroundWhileEditing, 0);
        TellView();
    } else {
        WriteSetting(services::kBackgroundWhileEditing, 1);
        // When the render-mask display is off, the frame command turns it on and tells the view
        // itself. TellView is therefore called only in the other branch, so the view is told once.
        if (!On(services::kRenderMask))
            ui::Requests().RunFrameCommand(services::kIdRenderMask);
        else
            TellView();
    }
    // Runs after either branch so the disabled flag matches the new switch.
    UpdateBackgroundControls();
}

void SetBackgroundPicture(const std::string& path) {
    WriteSetting(services::kBackgroundPicture, path);
    TellView();
}

void SetEyePicture(CMainDoc* doc, Eye eye, const std::string& path) {
    WriteSetting(EyeSetting(eye), path);
    // The new path is applied to the document before the notice, so the rebuilt view shows it.
    ApplyColorsAndEyes(doc);
    TellView();
}

void SetHardwareAllowed(bool allowed) {
    // The setting is stored inverted: allowing hardware writes 0 to kNoHardware3D.
    WriteSetting(services::kNoHardware3D, allowed ? 0 : 1);
    TellView();
}

void SetGroundShadow(bool on) {
    WriteSetting(services::kRenderGroundShadow, on ? 1 : 0);
    TellView();
}

}  // namespace corvina::window_rules
