#pragma once
// The options panel's rules, without its window: the lens chosen, the background switches
// and the "bg"/"disable" they imply, the pictures of the background and the eyes, and the
// permission of the hardware device. Every choice is written to the settings at once and
// the 3D view is told to rebuild (later, as a queued notice); the panel keeps nothing of
// its own and reads OptionsView again after each call.
#include <array>
#include <string>

#include "platform/text/core_text.h"
#include "scene/lenses.h"
#include "services/setting_keys.h"

namespace corvina::scene {
class CMainDoc;
}

namespace corvina::window_rules {

// The file dialogs' filters (Shift-JIS, in the window system's "desc|patterns||" form).
const std::string& BackgroundFilter();
const std::string& EyeFilter();
// A description of the filters above as the dialog shows it: the picture caption is a
// listed text, the others ("JPEG", "BITMAP") are names of formats.
text::CoreText FilterDescription(const std::string& description);
inline constexpr const char* kBackgroundDefaultExtension = ".JPG";
inline constexpr const char* kEyeDefaultExtension = ".BMP";

enum class Eye { Left, Right };
const services::StringSetting& EyeSetting(Eye eye);  // services::kEyeLeft / services::kEyeRight
const char* EyeKey(Eye eye);                    // their names, "eye_L" / "eye_R"

// What the panel shows.
struct OptionsView {
    int lens = scene::kDefaultLens;  // kOrthoLens for the parallel projection
    bool backgroundForRender = false;
    bool backgroundWhileEditing = false;
    bool backgroundEnabled = false;  // the preview and its choose button
    std::string background, eyeLeft, eyeRight;  // paths of the previews
    bool hardwareEnabled = false, hardwareChecked = false;
    bool groundShadow = false;  // the same switch as the render dialog's
};

// Writes "bg"/"disable" from the two switches (1 when neither is on; missing counts as off)
// and returns what the background controls show.
OptionsView UpdateBackgroundControls();

// Everything read again from the settings; the colours and eye textures are put onto every
// part of the document again (the lights' markers keep their tint). hasHardware: whether
// a hardware device exists; without one the box is unchecked and disabled.
OptionsView RefreshOptions(scene::CMainDoc* doc, bool hasHardware);

// The lens list: the four lenses of scene::kLenses, then the parallel projection, kept in
// "view"/"ortho" so the field the four map stays as it was.
inline constexpr int kOrthoLens = static_cast<int>(scene::kLenses.size());
void ChooseLens(int index);
void ToggleBackgroundForRender();
// Turning it on while the rendering-size display is off switches that display on through
// the frame's command, which also tells the 3D view.
void ToggleBackgroundWhileEditing();
void SetBackgroundPicture(const std::string& path);
void SetEyePicture(scene::CMainDoc* doc, Eye eye, const std::string& path);
void SetHardwareAllowed(bool allowed);
// The figure's shadow on the floor, in the 3D view and in the renders that follow.
void SetGroundShadow(bool on);

}  // namespace corvina::window_rules
