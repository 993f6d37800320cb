/*
 * Connects the options panel to the stored settings. RefreshOptions reads the settings into an
 * OptionsView for the panel to show. Each handler writes one setting and then posts a
 * settings-changed message to the 3D view window. UpdateBackgroundControls derives the stored
 * background-disabled flag from the two background toggles, so both toggles call it after they
 * write.
 */
#include "scene/options_panel_rules.h"

#include "app/frame_commands.h"
#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/light_panel_rules.h"
#include "scene/main_doc.h"
#include "scene/messages.h"

namespace corvina::scene {

namespace {

// Every setter ends here, so the 3D view window hears of each new value.
void TellView() { ui::GetPorts().windows->Post(ui::WindowId::View3D, ui::UM_SETTINGS_CHANGED); }

// Anything but 0 counts as on, a missing value included if it reads as 0.
bool On(const app::IntSetting& s) { return ReadSetting(s) != 0; }

// Colour objects apply their own materials, the markers' "IRO" frames among them; the
// lights' tints go back on after.
void ApplyColorsAndEyes(CMainDoc* doc) {
    // Without a document nothing is applied, but the callers have still written their settings.
    if (!doc) return;
    doc->ApplyEyeTextures(nullptr);
    ReadLightColors(doc);
}

}  // namespace

// Strict thresholds from wide to narrow: a field of 5.0 gives lens 0, 3.0 gives 1, 1.5 gives 2,
// and 1.1 itself gives 3 because 1.1 is not greater than 1.1.
int LensForField(float field) {
    if (field > 4.1f) return 0;
    if (field > 2.1f) return 1;
    if (field > 1.1f) return 2;
    return 3;
}

const std::string& BackgroundFilter() {
    // The description is the picture caption, so it is translated with the message texts.
    static const std::string filter = msg::PictureCaption() + "|*.JPG; *.BMP|JPEG (*.JPG)|*.JPG|BITMAP (*.BMP)|*.BMP||";
    return filter;
}
const std::string& EyeFilter() { return msg::Sjis("BITMAP (*.BMP)|*.BMP||"); }

const app::StringSetting& EyeSetting(Eye eye) { return eye == Eye::Left ? app::kEyeLeft : app::kEyeRight; }
const char* EyeKey(Eye eye) { return EyeSetting(eye).name; }

OptionsView UpdateBackgroundControls() {
    OptionsView view;
    view.backgroundWhileEditing = On(app::kBackgroundWhileEditing);
    view.backgroundForRender = On(app::kBackgroundForRender);
    // The background is disabled only when both uses are off, and the flag is written back on
    // every call so that it never lags the toggles.
    const bool disabled = !view.backgroundWhileEditing && !view.backgroundForRender;
    WriteSetting(app::kBackgroundDisabled, disabled ? 1 : 0);
    view.backgroundEnabled = !disabled;
    return view;
}

OptionsView RefreshOptions(CMainDoc* doc, bool hasHardware) {
    OptionsView view = UpdateBackgroundControls();
    view.eyeLeft = ReadSetting(app::kEyeLeft);
    view.eyeRight = ReadSetting(app::kEyeRight);
    view.background = ReadSetting(app::kBackgroundPicture);
    ApplyColorsAndEyes(doc);
    view.lens = LensForField(ReadSetting(app::kLensField));
    view.hardwareEnabled = hasHardware;
    // The box is ticked only when hardware exists and the no-hardware setting reads 0; without
    // hardware it is shown unticked and disabled.
    view.hardwareChecked = hasHardware && ReadSetting(app::kNoHardware3D) == 0;
    return view;
}

void ChooseLens(int index) {
    // An index outside kLenses is ignored: no setting is written and the view is not told.
    if (index < 0 || index >= int(kLenses.size())) return;
    WriteSetting(app::kLensField, kLenses[size_t(index)].field);
    TellView();
}

void ToggleBackgroundForRender() {
    // A missing value counts as off here as in the box that shows it, so the first click
    // turns it on.
    WriteSetting(app::kBackgroundForRender, On(app::kBackgroundForRender) ? 0 : 1);
    UpdateBackgroundControls();
}

void ToggleBackgroundWhileEditing() {
    if (On(app::kBackgroundWhileEditing)) {
        WriteSetting(app::kBackgroundWhileEditing, 0);
        TellView();
    } else {
        WriteSetting(app::kBackgroundWhileEditing, 1);
        // When the render mask is off, the frame command runs instead of the post to the view.
        if (!On(app::kRenderMask))
            ui::Requests().RunFrameCommand(app::kIdRenderMask);
        else
            TellView();
    }
    // This runs after either branch, so the disabled flag follows the new value.
    UpdateBackgroundControls();
}

void SetBackgroundPicture(const std::string& path) {
    WriteSetting(app::kBackgroundPicture, path);
    TellView();
}

void SetEyePicture(CMainDoc* doc, Eye eye, const std::string& path) {
    WriteSetting(EyeSetting(eye), path);
    ApplyColorsAndEyes(doc);
    TellView();
}

void SetHardwareAllowed(bool allowed) {
    WriteSetting(app::kNoHardware3D, allowed ? 0 : 1);
    TellView();
}

}  // namespace corvina::scene
