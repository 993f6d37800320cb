#pragma once
// The render dialog's rules, without its window: the size presets, the 4:3 coupling of
// width and height, the digits-only size fields, the confirmation for the slow joint
// smoothing. The dialog starts from the choices it is given and hands back the confirmed
// ones; the command that shows it writes them to section "render" of the settings, so a
// cancelled dialog writes nothing. The window shows Fields() after every call and copies
// the user's own edits into it before the matching call; changes the rules make to a field
// are never edits, so a width of 333 gives a height of 249 and the width stays 333.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/listed_text.h"
#include "platform/ui/ports.h"
#include "services/communicator.h"

namespace corvina::window_rules {

// The messages the rules show (through the message box port).
text::TextList RenderDialogTexts();

struct RenderSizePreset {
    const char* text;
    int width, height;  // 0 x 0: the size as typed
};
inline constexpr std::array<RenderSizePreset, 7> kRenderSizePresets{{
    {"User", 0, 0},
    {"320x240", 320, 240},
    {"640x480", 640, 480},
    {"800x600", 800, 600},
    {"1024x768", 1024, 768},
    {"1280x960", 1280, 960},
    {"1600x1200", 1600, 1200},
}};

// The largest number each size field accepts. The other side follows at 4:3 unclamped, so
// a height of 8192 asks for a width of 10922; whether a picture that large can be made is
// the render's question, answered with its failure message.
inline constexpr int kMaxRenderWidth = 8192;
inline constexpr int kMaxRenderHeight = 8192;

// The drawing styles in the order the list shows them; an entry's index is the style's number
// in the settings (see render::Style).
inline constexpr int kRenderStyleCount = 6;
inline constexpr int kDepthStyle = 5;
// The one option of its own a style has, shown beside the list.
enum class StyleOption { None, LineWidth, Bands, Values };
StyleOption OptionOfStyle(int style);
// The values the option's list offers, smallest first.
std::vector<int> OptionValues(StyleOption option);
// The turnaround list: one picture from the camera, or a sheet of that many views.
inline constexpr std::array<int, 5> kTurnaroundViews{0, 2, 3, 4, 8};

// The values the dialog exchanges with its controls and the settings.
struct RenderDialogValues {
    int smooth = 0;
    int preset = -1;  // no selection
    std::string path;  // Shift-JIS
    int width = 0, height = 0;
    int antialias = 0;
    int transparent = 0;  // only ever used for a PNG file
    int style = 0;
    int lineWidth = 2, bands = 3, values = 3;
    int groundShadow = 0;
    int turnaround = 0;  // views
};

// What the controls show.
struct RenderDialogFields {
    bool smooth = false;
    int preset = -1;
    std::string path;           // Shift-JIS
    std::string width, height;  // digits only
    bool antialias = false;
    bool transparent = false;
    int style = 0;    // index in the style list
    int option = -1;  // index in OptionValues() of the style's option; -1 when it has none
    bool groundShadow = false;
    int turnaround = 0;  // index in kTurnaroundViews
};

// True when text holds nothing but the digits 0-9 (the empty text included): the only
// texts the size fields take.
bool IsDigitsOnly(std::string_view text);
// True when path ends in ".png", in any case: the one format that can keep transparency.
bool IsPngName(std::string_view path);
// The save dialog's chosen name with `extension` (".BMP" or ".PNG") added when it has no
// extension of its own.
std::string WithDefaultExtension(std::string_view path, std::string_view extension = ".BMP");

// The render choices in the settings (640 x 480, antialiasing on, smoothing off, the
// proposed path, opaque, shaded, no ground shadow, one view when missing), and writing them
// back. Transparency is written as asked only for a
// PNG name: a check box greyed out for a BMP keeps its mark in the dialog, but the setting
// says what the render does.
ui::RenderChoices ReadRenderChoices(const services::CCommunicator& comm);

// What the output path proposes before any has been chosen: a file in the user's pictures
// folder (file-system bytes), so the first render goes somewhere the user looks.
inline constexpr const char* kProposedRenderName = "corvina.bmp";
std::string ProposedRenderPath();
void WriteRenderChoices(services::CCommunicator& comm, const ui::RenderChoices& choices);

class RenderDialogRules {
public:
    // Starts from `current` and selects the preset matching its size.
    void Init(const ui::RenderChoices& current);

    RenderDialogFields& Fields() { return m_fields; }
    const RenderDialogFields& Fields() const { return m_fields; }
    const RenderDialogValues& Values() const { return m_values; }

    // The user changed the text of the width (height) field: the other side follows at 4:3,
    // the value is clamped to its limit, and the preset follows the size.
    void WidthEdited();
    void HeightEdited();
    // The user chose a preset in the list: its size, or the typed one for "User".
    void PresetChosen();
    // The save dialog gave a path (the chosen full path, shown in the path field).
    void FileChosen(std::string path);
    // The user chose a style in the list: the option beside it becomes that style's, showing
    // the value last chosen for it.
    void StyleChosen();
    StyleOption ShownOption() const { return OptionOfStyle(m_fields.style); }
    // A depth picture is written only to a PNG file; the dialog says so before the render.
    bool DepthNeedsPng() const { return m_fields.style == kDepthStyle && !IsPngName(m_fields.path); }

    // The transparency check box applies to PNG files only, as the path field now names,
    // and not while the background picture is rendered (it covers everything).
    enum class Transparency { Possible, NotPng, BackgroundPicture };
    Transparency TransparencyState() const {
        if (m_backgroundPicture) return Transparency::BackgroundPicture;
        return IsPngName(m_fields.path) ? Transparency::Possible : Transparency::NotPng;
    }
    bool TransparentEnabled() const { return TransparencyState() == Transparency::Possible; }

    // The render button: true when the dialog may close with OK, Choices() then holding the
    // user's values. False leaves it open: a size field that does not parse (its message
    // shown), a depth picture to a file that is not a PNG (its message shown), or smoothing
    // turned down at the question.
    bool Confirm();
    ui::RenderChoices Choices() const;

private:
    // False (after the field's message) when a size field does not parse; the values up to
    // that field have been taken, the rest keep their former state.
    bool TakeFromFields();
    void ShowInFields();
    void MatchPreset();

    RenderDialogValues m_values;
    RenderDialogFields m_fields;
    bool m_backgroundPicture = false;
};

}  // namespace corvina::window_rules
