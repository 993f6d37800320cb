#include "scene/options_panel_rules.h"

#include "app/frame_commands.h"
#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/light_panel_rules.h"
#include "scene/main_doc.h"
#include "scene/messages.h"

namespace corvina::scene {

namespace {

void TellView() { ui::GetPorts().windows->Post(ui::WindowId::View3D, ui::UM_SETTINGS_CHANGED); }

bool On(const char* section, const char* name) { return ReadSettingInt(section, name, 0) != 0; }

// Colour objects apply their own materials, the markers' "IRO" frames among them; the
// lights' tints go back on after.
void ApplyColorsAndEyes(CMainDoc* doc) {
    if (!doc) return;
    doc->ApplyEyeTextures(nullptr);
    ReadLightColors(doc);
}

}  // namespace

int LensForField(float field) {
    if (field > 4.1f) return 0;
    if (field > 2.1f) return 1;
    if (field > 1.1f) return 2;
    return 3;
}

const std::string& BackgroundFilter() {
    return msg::Sjis("画像ファイル|*.JPG; *.BMP|JPEG (*.JPG)|*.JPG|BITMAP (*.BMP)|*.BMP||");
}
const std::string& EyeFilter() { return msg::Sjis("BITMAP (*.BMP)|*.BMP||"); }

const char* EyeKey(Eye eye) { return eye == Eye::Left ? "eye_L" : "eye_R"; }

OptionsView UpdateBackgroundControls() {
    OptionsView view;
    view.backgroundWhileEditing = On("bg", "edit");
    view.backgroundForRender = On("bg", "render");
    const bool disabled = !view.backgroundWhileEditing && !view.backgroundForRender;
    WriteSettingInt("bg", "disable", disabled ? 1 : 0);
    view.backgroundEnabled = !disabled;
    return view;
}

OptionsView RefreshOptions(CMainDoc* doc, bool hasHardware) {
    OptionsView view = UpdateBackgroundControls();
    view.eyeLeft = ReadSettingString("render", "eye_L", "");
    view.eyeRight = ReadSettingString("render", "eye_R", "");
    view.background = ReadSettingString("render", "bg", "");
    ApplyColorsAndEyes(doc);
    view.lens = LensForField(ReadSettingFloat("view", "field", kDefaultField));
    view.hardwareEnabled = hasHardware;
    view.hardwareChecked = hasHardware && ReadSettingInt("system", "disable_d3dhal", 0) == 0;
    return view;
}

void ChooseLens(int index) {
    if (index < 0 || index >= int(kLenses.size())) return;
    WriteSettingFloat("view", "field", kLenses[size_t(index)].field);
    TellView();
}

void ToggleBackgroundForRender() {
    // A missing value counts as off here as in the box that shows it, so the first click
    // turns it on.
    WriteSettingInt("bg", "render", On("bg", "render") ? 0 : 1);
    UpdateBackgroundControls();
}

void ToggleBackgroundWhileEditing() {
    if (On("bg", "edit")) {
        WriteSettingInt("bg", "edit", 0);
        TellView();
    } else {
        WriteSettingInt("bg", "edit", 1);
        if (!On("view", "mask"))
            ui::Requests().RunFrameCommand(app::kIdRenderMask);
        else
            TellView();
    }
    UpdateBackgroundControls();
}

void SetBackgroundPicture(const std::string& path) {
    WriteSettingString("render", "bg", path);
    TellView();
}

void SetEyePicture(CMainDoc* doc, Eye eye, const std::string& path) {
    WriteSettingString("render", EyeKey(eye), path);
    ApplyColorsAndEyes(doc);
    TellView();
}

void SetHardwareAllowed(bool allowed) {
    WriteSettingInt("system", "disable_d3dhal", allowed ? 0 : 1);
    TellView();
}

}  // namespace corvina::scene
