/*
 * Keeps the render dialog's logic apart from its window. RenderDialogRules holds two copies of the
 * state: m_values in settings form and m_fields as the controls show them. Each handler pulls the
 * user's edits in with TakeFromFields, adjusts m_values and pushes them back with ShowInFields.
 * Size changes then also re-select the matching preset with MatchPreset. The free functions read
 * and write the choices in the settings and check size texts and file names.
 */
#include "window_rules/render_dialog_rules.h"

#include <algorithm>
#include <cstdio>

#include "platform/os/user_profile.h"
#include "platform/text/sjis.h"
#include "platform/ui/ports.h"

namespace corvina::window_rules {

namespace {

// The dialog rules' messages; the window side translates them, so a text added here needs
// its English in the catalogue.
#define CORVINA_RENDER_DIALOG_TEXTS(X)                                                    \
    X(NotAnInteger, "整数を入力してください。")                                           \
    X(SmoothingQuestion, "断面スムージングは処理に時間がかかります。\n続行しますか？") \
    X(ConfirmCaption, "確認")                                                            \
    X(DepthNeedsPngText, "奥行きの画像はPNGファイルにしか書き込めません。\nファイル名の拡張子を .png にしてください。")

// Expands the list with CORVINA_LISTED_TEXT; the message functions called below, such as
// NotAnInteger(), take their names from its entries.
CORVINA_RENDER_DIALOG_TEXTS(CORVINA_LISTED_TEXT)

// Digits to a number; a number beyond any limit saturates rather than wrapping, so the
// field's clamp brings it back to the limit.
bool ParseSize(std::string_view text, int* value) {
    // Empty text fails here even though IsDigitsOnly accepts it, so a cleared size field is
    // reported as not an integer.
    if (text.empty() || !IsDigitsOnly(text)) return false;
    long long n = 0;
    // The value is capped at 1,000,000,000 after each digit, so n * 10 stays within long long and
    // the cast to int cannot overflow. For example, "99999999999" gives 1000000000.
    for (char c : text) n = std::min<long long>(n * 10 + (c - '0'), 1'000'000'000);
    *value = static_cast<int>(n);
    return true;
}

// A stored number the lists do not offer reads as the default, as the render reads it.
int ValidStyle(int style) { return style >= 0 && style < kRenderStyleCount ? style : 0; }
// A turnaround not in kTurnaroundViews, such as 5, reads as 0, meaning one picture.
int ValidViews(int views) {
    return std::find(kTurnaroundViews.begin(), kTurnaroundViews.end(), views) != kTurnaroundViews.end() ? views : 0;
}

// Lowers only ASCII A to Z and leaves every other byte as it is, whatever the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

text::TextList RenderDialogTexts() {
    // Expands the same list with CORVINA_LISTED_ENTRY, so a text added to the list appears here
    // too.
    static constexpr text::ListedText kTexts[] = {
        CORVINA_RENDER_DIALOG_TEXTS(CORVINA_LISTED_ENTRY)
    };
    return kTexts;
}

// Styles 1, 2 and 3 each have one option. Style 0, 4, the depth style 5 and any other number have
// none.
StyleOption OptionOfStyle(int style) {
    switch (style) {
    case 1: return StyleOption::LineWidth;
    case 2: return StyleOption::Bands;
    case 3: return StyleOption::Values;
    default: return StyleOption::None;
    }
}

std::vector<int> OptionValues(StyleOption option) {
    switch (option) {
    case StyleOption::LineWidth: return {1, 2, 3, 4, 5, 6, 7, 8};
    case StyleOption::Bands: return {2, 3, 4};
    case StyleOption::Values: return {3, 5};
    // None gives the empty list, which makes the shown option index -1.
    case StyleOption::None: break;
    }
    return {};
}

bool IsDigitsOnly(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares only the last four bytes, folding the path's case. "a.PNG" counts, and so does the bare
// name ".png".
bool IsPngName(std::string_view path) {
    constexpr std::string_view png = ".png";
    if (path.size() < png.size()) return false;
    const std::string_view tail = path.substr(path.size() - png.size());
    return std::equal(tail.begin(), tail.end(), png.begin(), [](char a, char b) { return Lower(a) == b; });
}

std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
    // Only '/' separates folders here. For example, "out/pic" becomes "out/pic.BMP".
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // The path is kept when the name is empty or has a dot that is neither its first nor its last
    // byte. So "a.jpg" stays, ".hidden" becomes ".hidden.BMP", and "pic." becomes "pic.BMP" after
    // its dot is dropped.
    if (name.empty() || (dot != std::string_view::npos && dot > 0 && dot + 1 < name.size())) return std::string(path);
    std::string out(path);
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out.append(extension);
}

std::string ProposedRenderPath() {
    const std::filesystem::path folder = os::UserPicturesFolder();
    // Without a pictures folder, the bare kProposedRenderName is proposed.
    return folder.empty() ? std::string(kProposedRenderName) : (folder / kProposedRenderName).string();
}

ui::RenderChoices ReadRenderChoices(const services::CCommunicator& comm) {
    ui::RenderChoices c;
    c.width = comm.Read(services::kRenderWidth);
    c.height = comm.Read(services::kRenderHeight);
    c.antialias = comm.Read(services::kRenderAntialias) != 0;
    c.smooth = comm.Read(services::kRenderSmooth) != 0;
    c.name = comm.Read(services::kRenderFile);
    // An empty stored name is replaced by the proposed path before the dialog sees it.
    if (c.name.empty()) c.name = ProposedRenderPath();
    c.transparent = comm.Read(services::kRenderTransparent) != 0;
    c.style = comm.Read(services::kRenderStyle);
    c.lineWidth = comm.Read(services::kRenderLineWidth);
    c.bands = comm.Read(services::kRenderBands);
    c.values = comm.Read(services::kRenderValues);
    // Only a stored 1 counts as on; other non-zero values read as off, unlike the flags above.
    c.groundShadow = comm.Read(services::kRenderGroundShadow) == 1;
    c.turnaround = comm.Read(services::kRenderTurnaround);
    // As the render decides it: a missing "bg"/"render" counts as on.
    c.backgroundPicture = !comm.Read(services::kBackgroundPicture).empty() &&
                          comm.ReadSettingInt(services::kBackgroundForRender.section, services::kBackgroundForRender.name, 1) == 1;
    return c;
}

void WriteRenderChoices(services::CCommunicator& comm, const ui::RenderChoices& c) {
    comm.Write(services::kRenderWidth, c.width);
    comm.Write(services::kRenderHeight, c.height);
    comm.Write(services::kRenderAntialias, c.antialias ? 1 : 0);
    comm.Write(services::kRenderSmooth, c.smooth ? 1 : 0);
    comm.Write(services::kRenderFile, c.name);
    // For example, transparency asked with "pic.bmp" stores 0, while the same choice with
    // "pic.png" stores 1.
    comm.Write(services::kRenderTransparent, c.transparent && IsPngName(c.name) ? 1 : 0);
    comm.Write(services::kRenderStyle, c.style);
    comm.Write(services::kRenderLineWidth, c.lineWidth);
    comm.Write(services::kRenderBands, c.bands);
    comm.Write(services::kRenderValues, c.values);
    comm.Write(services::kRenderGroundShadow, c.groundShadow ? 1 : 0);
    comm.Write(services::kRenderTurnaround, c.turnaround);
}

// Each stored value is forced into what the controls offer. Line width is clamped to 1..8, bands
// to 2..4, values becomes 3 unless it is 5, and an unlisted style or turnaround becomes 0.
void RenderDialogRules::Init(const ui::RenderChoices& current) {
    m_values.width = current.width;
    m_values.height = current.height;
    m_values.antialias = current.antialias ? 1 : 0;
    m_values.smooth = current.smooth ? 1 : 0;
    m_values.path = current.name;
    m_values.transparent = current.transparent ? 1 : 0;
    m_values.style = ValidStyle(current.style);
    m_values.lineWidth = std::clamp(current.lineWidth, 1, 8);
    m_values.bands = std::clamp(current.bands, 2, 4);
    m_values.values = current.values == 5 ? 5 : 3;
    m_values.groundShadow = current.groundShadow ? 1 : 0;
    m_values.turnaround = ValidViews(current.turnaround);
    m_backgroundPicture = current.backgroundPicture;
    // Preset 0 (User) is set before ShowInFields, so the fields show User unless MatchPreset finds
    // a preset of this size and shows them again.
    m_values.preset = 0;
    ShowInFields();
    MatchPreset();
}

void RenderDialogRules::WidthEdited() {
    // The result is not checked. A field that does not parse shows its message, and ShowInFields
    // then rewrites it from the value kept.
    TakeFromFields();
    m_values.width = std::clamp(m_values.width, 0, kMaxRenderWidth);
    // The division truncates, so a width of 1001 gives a height of 750.
    m_values.height = m_values.width * 480 / 640;
    ShowInFields();
    MatchPreset();
}

void RenderDialogRules::HeightEdited() {
    TakeFromFields();
    m_values.height = std::clamp(m_values.height, 0, kMaxRenderHeight);
    // The division truncates, so a height of 250 gives a width of 333.
    m_values.width = m_values.height * 640 / 480;
    ShowInFields();
    MatchPreset();
}

void RenderDialogRules::PresetChosen() {
    TakeFromFields();
    // Index 0 (User) and any out-of-range index keep the typed size. No MatchPreset follows, since
    // a chosen preset's size already matches it.
    if (m_values.preset >= 1 && m_values.preset < static_cast<int>(kRenderSizePresets.size())) {
        m_values.width = kRenderSizePresets[m_values.preset].width;
        m_values.height = kRenderSizePresets[m_values.preset].height;
    }
    ShowInFields();
}

void RenderDialogRules::FileChosen(std::string path) {
    // The path goes into both copies directly, without TakeFromFields, so other edits stay only in
    // the fields until the next handler.
    m_values.path = std::move(path);
    m_fields.path = m_values.path;
}

void RenderDialogRules::StyleChosen() {
    // The old style's option value is taken before the new style is stored. Showing the fields
    // then selects the new style's option from its own last value.
    TakeFromFields();
    ShowInFields();
}

bool RenderDialogRules::Confirm() {
    if (!TakeFromFields()) return false;
    if (DepthNeedsPng()) {
        ui::MessageBox(DepthNeedsPngText(), text::CoreText("Corvina"), ui::MsgButtons::Ok, ui::MsgIcon::Warning);
        return false;
    }
    // Asked only after the other checks pass; a cancel still leaves the fields taken into the
    // values.
    if (m_values.smooth &&
        ui::MessageBox(SmoothingQuestion(), ConfirmCaption(), ui::MsgButtons::OkCancel, ui::MsgIcon::Warning) !=
            ui::MsgAnswer::Ok)
        return false;
    return true;
}

ui::RenderChoices RenderDialogRules::Choices() const {
    ui::RenderChoices c;
    c.name = m_values.path;
    c.width = m_values.width;
    c.height = m_values.height;
    c.antialias = m_values.antialias != 0;
    c.smooth = m_values.smooth != 0;
    // Returned as checked even for a non-PNG path; WriteRenderChoices is where it is reduced to
    // what the render does.
    c.transparent = m_values.transparent != 0;
    c.style = m_values.style;
    c.lineWidth = m_values.lineWidth;
    c.bands = m_values.bands;
    c.values = m_values.values;
    c.groundShadow = m_values.groundShadow != 0;
    c.turnaround = m_values.turnaround;
    return c;
}

// The sizes are parsed after most fields but before the two check boxes. A size that fails to
// parse therefore leaves antialias and transparency as they were.
bool RenderDialogRules::TakeFromFields() {
    m_values.smooth = m_fields.smooth ? 1 : 0;
    m_values.preset = m_fields.preset;
    m_values.path = m_fields.path;
    // The option shown belongs to the style shown until the style changes: taken first.
    const std::vector<int> offered = OptionValues(OptionOfStyle(m_values.style));
    // An out-of-range index, such as -1 for a style without an option, leaves all three option
    // values unchanged.
    if (m_fields.option >= 0 && m_fields.option < static_cast<int>(offered.size())) {
        const int value = offered[static_cast<size_t>(m_fields.option)];
        switch (OptionOfStyle(m_values.style)) {
        case StyleOption::LineWidth: m_values.lineWidth = value; break;
        case StyleOption::Bands: m_values.bands = value; break;
        case StyleOption::Values: m_values.values = value; break;
        case StyleOption::None: break;
        }
    }
    // An unlisted style index falls back to 0.
    m_values.style = ValidStyle(m_fields.style);
    m_values.groundShadow = m_fields.groundShadow ? 1 : 0;
    // An out-of-range index keeps the previous number of views.
    if (m_fields.turnaround >= 0 && m_fields.turnaround < static_cast<int>(kTurnaroundViews.size()))
        m_values.turnaround = kTurnaroundViews[static_cast<size_t>(m_fields.turnaround)];
    int width = 0, height = 0;
    if (!ParseSize(m_fields.width, &width)) {
        ui::MessageBox(NotAnInteger(), text::CoreText("Corvina"), ui::MsgButtons::Ok, ui::MsgIcon::Warning);
        return false;
    }
    m_values.width = width;
    if (!ParseSize(m_fields.height, &height)) {
        ui::MessageBox(NotAnInteger(), text::CoreText("Corvina"), ui::MsgButtons::Ok, ui::MsgIcon::Warning);
        return false;
    }
    m_values.height = height;
    m_values.antialias = m_fields.antialias ? 1 : 0;
    m_values.transparent = m_fields.transparent ? 1 : 0;
    return true;
}

void RenderDialogRules::ShowInFields() {
    m_fields.smooth = m_values.smooth != 0;
    m_fields.preset = m_values.preset;
    m_fields.path = m_values.path;
    m_fields.width = std::to_string(m_values.width);
    m_fields.height = std::to_string(m_values.height);
    m_fields.antialias = m_values.antialias != 0;
    m_fields.transparent = m_values.transparent != 0;
    m_fields.style = m_values.style;
    const StyleOption option = OptionOfStyle(m_values.style);
    // For a style with no option, the lookup uses values and finds nothing in the empty list,
    // giving -1.
    const int value = option == StyleOption::LineWidth ? m_values.lineWidth
                      : option == StyleOption::Bands   ? m_values.bands
                                                       : m_values.values;
    const std::vector<int> offered = OptionValues(option);
    const auto at = std::find(offered.begin(), offered.end(), value);
    m_fields.option = at == offered.end() ? -1 : static_cast<int>(at - offered.begin());
    m_fields.groundShadow = m_values.groundShadow != 0;
    // Init and TakeFromFields store only listed turnarounds, so this index is always inside the
    // list.
    m_fields.turnaround = static_cast<int>(
        std::find(kTurnaroundViews.begin(), kTurnaroundViews.end(), m_values.turnaround) - kTurnaroundViews.begin());
}

void RenderDialogRules::MatchPreset() {
    int index = 0;
    // Starts at 1 so User is never matched by size. A 0 x 0 size, or one no preset has such as 333
    // x 249, stays on User.
    for (int i = 1; i < static_cast<int>(kRenderSizePresets.size()); ++i) {
        if (kRenderSizePresets[i].width == m_values.width && kRenderSizePresets[i].height == m_values.height) index = i;
    }
    // The fields are shown again only when the preset changed, since the caller has already shown
    // them once.
    if (index != m_values.preset) {
        m_values.preset = index;
        ShowInFields();
    }
}

}  // namespace corvina::window_rules
