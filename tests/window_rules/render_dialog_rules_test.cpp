/*
 * Drives RenderDialogRules the way its dialog would: a test writes into Fields() and then calls
 * the matching notification, such as WidthEdited, PresetChosen, StyleChosen or FileChosen, and
 * checks what the fields hold afterwards. Each test builds a fresh ui::MemoryPorts and a fresh
 * CCommunicator. Nothing passes the ports to the rules, yet the message boxes the rules show turn
 * up there, and scripted answers are played back from there. Init always starts from
 * ReadRenderChoices, so settings written beforehand decide the opening state. The tables cover the
 * 4:3 size coupling and presets, the smoothing question, settings round trips, per-style options
 * and the PNG rules for depth and transparency.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/user_profile.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "window_rules/render_dialog_rules.h"

using namespace corvina;
using namespace corvina::services;
using namespace corvina::window_rules;

namespace {

// The visible size state of the dialog: both size fields as text and the selected preset index.
struct Shown {
    std::string width, height;
    int preset;
};

Shown ShownOf(const RenderDialogRules& rules) {
    return {rules.Fields().width, rules.Fields().height, rules.Fields().preset};
}

// A user typing text into a field one key at a time, each key an edit of its own, after
// selecting the whole field and deleting it (that edit empties it).
void Type(RenderDialogRules& rules, bool width, const std::string& text) {
    // A reference to the field itself, so the writes below go straight into the dialog's text.
    std::string& field = width ? rules.Fields().width : rules.Fields().height;
    field.clear();
    // Emptying the field is its own edit; the rules answer it with a message and put a value back,
    // which is why later tests clear the message box after typing.
    width ? rules.WidthEdited() : rules.HeightEdited();
    for (size_t n = 1; n <= text.size(); ++n) {
        // What the field holds now (the rules may have put a value back) with the key appended.
        field = (n == 1 ? std::string() : field) + text[n - 1];
        width ? rules.WidthEdited() : rules.HeightEdited();
    }
}

}  // namespace

TEST(RenderDialog, StartsFromTheSettingsAndSelectsTheMatchingPreset) {
    struct Case {
        int width, height;  // -1: not set
        Shown shown;
    };
    // Unset settings give 640 x 480. The presets shown are 1 for 320 x 240, 2 for 640 x 480, 4 for
    // 1024 x 768 and 6 for 1600 x 1200; index 0 marks a size no preset matches, including 640 x
    // 400, whose width alone matches.
    const Case cases[] = {
        {-1, -1, {"640", "480", 2}},       {1024, 768, {"1024", "768", 4}}, {320, 240, {"320", "240", 1}},
        {1600, 1200, {"1600", "1200", 6}}, {333, 249, {"333", "249", 0}},  {640, 400, {"640", "400", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ui::MemoryPorts ports;
        CCommunicator comm;
        if (c.width >= 0) comm.WriteSettingInt("render", "width", c.width);
        if (c.height >= 0) comm.WriteSettingInt("render", "height", c.height);
        RenderDialogRules rules;
        rules.Init(ReadRenderChoices(comm));
        const Shown s = ShownOf(rules);
        EXPECT_EQ(s.width, c.shown.width);
        EXPECT_EQ(s.height, c.shown.height);
        EXPECT_EQ(s.preset, c.shown.preset);
        // The remaining defaults are checked only when nothing was stored, since stored sizes do
        // not change them.
        if (c.width < 0) {
            EXPECT_TRUE(rules.Fields().antialias);
            EXPECT_FALSE(rules.Fields().smooth);
            EXPECT_FALSE(rules.Fields().transparent);
            // First use proposes a file in the user's pictures folder rather than nothing.
            EXPECT_EQ(rules.Fields().path, (os::UserPicturesFolder() / "corvina.bmp").string());
        }
    }
}

TEST(RenderDialog, TypedSizeCouplesTheOtherSideAtFourToThreeAndPicksThePreset) {
    struct Case {
        bool width;
        const char* typed;
        Shown shown;
    };
    // The other side follows with truncation: width 333 gives 249 (249.75), height 100 gives 133,
    // height 6000 gives 8000. The typed side is capped at 8192, so 9999 and a 14-digit entry both
    // end as 8192 x 6144, while height 8192 couples a width of 10922 that is not capped.
    const Case cases[] = {
        {true, "800", {"800", "600", 3}},      {true, "1600", {"1600", "1200", 6}},
        {true, "333", {"333", "249", 0}},      {false, "100", {"133", "100", 0}},
        {false, "768", {"1024", "768", 4}},    {true, "320", {"320", "240", 1}},
        {true, "0", {"0", "0", 0}},            {true, "007", {"7", "5", 0}},
        {true, "8192", {"8192", "6144", 0}},   {true, "9999", {"8192", "6144", 0}},
        {false, "8192", {"10922", "8192", 0}}, {false, "9999", {"10922", "8192", 0}},
        {true, "99999999999999", {"8192", "6144", 0}},
        {false, "6000", {"8000", "6000", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::MemoryPorts ports;
        CCommunicator comm;
        RenderDialogRules rules;
        rules.Init(ReadRenderChoices(comm));
        // Each case starts from the 640 x 480 defaults, and Type empties the field before the
        // first key.
        Type(rules, c.width, c.typed);
        const Shown s = ShownOf(rules);
        EXPECT_EQ(s.width, c.shown.width);
        EXPECT_EQ(s.height, c.shown.height);
        EXPECT_EQ(s.preset, c.shown.preset);
    }
}

TEST(RenderDialog, EmptiedFieldSaysSoAndGetsItsValueBack) {
    ui::MemoryPorts ports;
    CCommunicator comm;
    RenderDialogRules rules;
    rules.Init(ReadRenderChoices(comm));
    rules.Fields().height.clear();
    rules.HeightEdited();
    // Emptying the height shows exactly one message asking for an integer and restores 480,
    // leaving the width at 640.
    ASSERT_EQ(ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(ports.messageBox.shown[0].text, text::Utf8ToSjis("整数を入力してください。"));
    EXPECT_EQ(rules.Fields().height, "480");
    EXPECT_EQ(rules.Fields().width, "640");
    // The width parsed before the height failed; a width typed meanwhile is kept.
    rules.Fields().width = "800";
    // The width "800" was never announced with WidthEdited; restoring the height and coupling from
    // it sets the width back to 480 * 4 / 3 = 640.
    rules.Fields().height = "";
    rules.HeightEdited();
    // A second emptied field shows a second message; repeated messages are not held back.
    EXPECT_EQ(ports.messageBox.shown.size(), 2u);
    EXPECT_EQ(rules.Fields().height, "480");
    EXPECT_EQ(rules.Fields().width, "640");  // the height's coupling: 480 x 640 / 480
}

TEST(RenderDialog, PresetSetsTheSizeAndUserKeepsTheTypedOne) {
    ui::MemoryPorts ports;
    CCommunicator comm;
    RenderDialogRules rules;
    rules.Init(ReadRenderChoices(comm));
    Type(rules, true, "333");
    // Preset 0 carries no size, so choosing it keeps the typed 333 x 249.
    rules.Fields().preset = 0;
    rules.PresetChosen();
    EXPECT_EQ(rules.Fields().width, "333");
    EXPECT_EQ(rules.Fields().height, "249");
    // Every other preset overwrites both fields with its own size and stays selected.
    for (int i = 1; i < static_cast<int>(kRenderSizePresets.size()); ++i) {
        rules.Fields().preset = i;
        rules.PresetChosen();
        EXPECT_EQ(rules.Fields().width, std::to_string(kRenderSizePresets[i].width));
        EXPECT_EQ(rules.Fields().height, std::to_string(kRenderSizePresets[i].height));
        EXPECT_EQ(rules.Fields().preset, i);
    }
}

TEST(RenderDialog, ConfirmGivesTheChoicesAndSmoothingAsksFirst) {
    struct Case {
        bool smooth;
        ui::MsgAnswer answer;
        bool closes;
    };
    // Without smoothing nothing is asked, so the scripted Cancel goes unused and the dialog still
    // closes; with smoothing, Cancel keeps it open.
    const Case cases[] = {
        {false, ui::MsgAnswer::Cancel, true},
        {true, ui::MsgAnswer::Ok, true},
        {true, ui::MsgAnswer::Cancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smooth);
        ui::MemoryPorts ports;
        CCommunicator comm;
        RenderDialogRules rules;
        rules.Init(ReadRenderChoices(comm));
        Type(rules, true, "800");
        // Typing first empties the field, which shows its own message; clearing it leaves only the
        // confirmation question to count.
        ports.messageBox.shown.clear();  // the emptied field's own message
        rules.Fields().antialias = false;
        rules.Fields().smooth = c.smooth;
        rules.Fields().path = "/tmp/out.bmp";
        ports.messageBox.Script({c.answer});
        EXPECT_EQ(rules.Confirm(), c.closes);
        ASSERT_EQ(ports.messageBox.shown.size(), c.smooth ? 1u : 0u);
        if (c.smooth) {
            EXPECT_EQ(ports.messageBox.shown[0].text,
                      text::Utf8ToSjis("断面スムージングは処理に時間がかかります。\n続行しますか？"));
            EXPECT_EQ(ports.messageBox.shown[0].caption, text::Utf8ToSjis("確認"));
            EXPECT_EQ(ports.messageBox.shown[0].buttons, ui::MsgButtons::OkCancel);
            EXPECT_EQ(ports.messageBox.shown[0].icon, ui::MsgIcon::Warning);
        }
        if (c.closes) {
            // 800 x 600 from the typed width, antialias off as set above, transparency off from
            // the defaults.
            const ui::RenderChoices wanted{"/tmp/out.bmp", 800, 600, false, c.smooth, false};
            EXPECT_EQ(rules.Choices(), wanted);
            // Written and read back unchanged.
            WriteRenderChoices(comm, rules.Choices());
            EXPECT_EQ(ReadRenderChoices(comm), wanted);
        }
    }
}

// The style and its options live in the settings beside the other render choices, and a
// settings file that never heard of them gives the plain shaded picture.
TEST(RenderDialog, StyleChoicesKeptInTheSettings) {
    ui::MemoryPorts ports;
    CCommunicator fresh;
    // A fresh CCommunicator holds none of the style keys, so these are the defaults
    // ReadRenderChoices falls back on.
    const ui::RenderChoices plain = ReadRenderChoices(fresh);
    EXPECT_EQ(plain.style, 0);
    EXPECT_EQ(plain.lineWidth, 2);
    EXPECT_EQ(plain.bands, 3);
    EXPECT_EQ(plain.values, 3);
    EXPECT_FALSE(plain.groundShadow);
    EXPECT_EQ(plain.turnaround, 0);

    struct Case {
        int style, lineWidth, bands, values;
        bool groundShadow;
        int turnaround;
    };
    const Case cases[] = {{1, 7, 3, 3, false, 0}, {2, 1, 4, 3, true, 8}, {3, 2, 2, 5, true, 2}, {5, 2, 3, 3, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CCommunicator comm;
        ui::RenderChoices chosen = ReadRenderChoices(comm);
        chosen.name = "/tmp/a.png";
        chosen.style = c.style;
        chosen.lineWidth = c.lineWidth;
        chosen.bands = c.bands;
        chosen.values = c.values;
        chosen.groundShadow = c.groundShadow;
        chosen.turnaround = c.turnaround;
        WriteRenderChoices(comm, chosen);
        EXPECT_EQ(ReadRenderChoices(comm), chosen);
        // The stored keys are ints, with the ground shadow kept as 0 or 1; the -1 default would
        // show if a key had not been written.
        EXPECT_EQ(comm.ReadSettingInt("render", "style", -1), c.style);
        EXPECT_EQ(comm.ReadSettingInt("render", "ground_shadow", -1), c.groundShadow ? 1 : 0);
    }
}

// Each style shows its own option, with the value last chosen for it; switching styles to
// and fro loses none of them, and the dialog hands back every style choice.
TEST(RenderDialog, EachStyleShowsItsOwnOption) {
    struct Case {
        int style;
        StyleOption option;
        int pick;    // index chosen in the option's list; -1: none
        int lineWidth, bands, values;  // handed back
    };
    // Styles 1, 2 and 3 each show their own option list; 0, 4 and 5 show none and leave the option
    // index at -1. Picking index 7 of the line widths hands back 8, index 0 of the bands 2, and
    // index 1 of the values 5; styles without an option hand back the defaults 2, 3, 3.
    const Case cases[] = {
        {0, StyleOption::None, -1, 2, 3, 3},      {1, StyleOption::LineWidth, 7, 8, 3, 3},
        {2, StyleOption::Bands, 0, 2, 2, 3},      {3, StyleOption::Values, 1, 2, 3, 5},
        {4, StyleOption::None, -1, 2, 3, 3},      {5, StyleOption::None, -1, 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ui::MemoryPorts ports;
        CCommunicator comm;
        RenderDialogRules rules;
        rules.Init(ReadRenderChoices(comm));
        rules.Fields().path = "/tmp/a.png";
        rules.Fields().style = c.style;
        rules.StyleChosen();
        EXPECT_EQ(rules.ShownOption(), c.option);
        if (c.pick < 0) {
            EXPECT_EQ(rules.Fields().option, -1);
        } else {
            // The default of each option is shown before the user picks.
            const std::vector<int> offered = OptionValues(c.option);
            ASSERT_GE(rules.Fields().option, 0);
            // Before any pick, the selected entry of the offered list is the default: 2 for the
            // line width, 3 for the bands and the values.
            EXPECT_EQ(offered[static_cast<size_t>(rules.Fields().option)],
                      c.option == StyleOption::LineWidth ? 2 : 3);
            rules.Fields().option = c.pick;
        }
        // Away to another style and back: the pick is still there.
        rules.Fields().style = c.style == 1 ? 2 : 1;
        rules.StyleChosen();
        rules.Fields().style = c.style;
        rules.StyleChosen();
        EXPECT_EQ(rules.Fields().option, c.pick);
        rules.Fields().groundShadow = true;
        // The turnaround field is an index into its own list: 2 is handed back as 3.
        rules.Fields().turnaround = 2;
        ASSERT_TRUE(rules.Confirm());
        const ui::RenderChoices chosen = rules.Choices();
        EXPECT_EQ(chosen.style, c.style);
        EXPECT_EQ(chosen.lineWidth, c.lineWidth);
        EXPECT_EQ(chosen.bands, c.bands);
        EXPECT_EQ(chosen.values, c.values);
        EXPECT_TRUE(chosen.groundShadow);
        EXPECT_EQ(chosen.turnaround, 3);
    }
}

// The settings may hold what no list offers (an edited file): the dialog starts from what
// the render would make of it.
TEST(RenderDialog, StyleSettingsOutsideTheListsReadAsTheRenderReadsThem) {
    struct Case {
        int style, lineWidth, bands, values, turnaround;
        int shownStyle, shownOption, shownTurnaround;
    };
    // Unknown styles such as 9 and -1 show style 0 with no option. A line width of 40 shows index
    // 7 and 0 shows index 0; 9 bands show index 2; 4 values show index 0. A turnaround of 8 shows
    // 4 and 2 shows 1, while 5 and -4 show 0.
    const Case cases[] = {
        {9, 2, 3, 3, 0, 0, -1, 0},  {1, 40, 3, 3, 0, 1, 7, 0}, {1, 0, 3, 3, 5, 1, 0, 0},
        {2, 2, 9, 3, 8, 2, 2, 4},   {3, 2, 3, 4, 2, 3, 0, 1},  {-1, 2, 3, 3, -4, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.style << " " << c.lineWidth << " " << c.bands << " " << c.values);
        ui::MemoryPorts ports;
        CCommunicator comm;
        comm.WriteSettingInt("render", "style", c.style);
        comm.WriteSettingInt("render", "line_width", c.lineWidth);
        comm.WriteSettingInt("render", "bands", c.bands);
        comm.WriteSettingInt("render", "values", c.values);
        comm.WriteSettingInt("render", "turnaround", c.turnaround);
        RenderDialogRules rules;
        rules.Init(ReadRenderChoices(comm));
        EXPECT_EQ(rules.Fields().style, c.shownStyle);
        EXPECT_EQ(rules.Fields().option, c.shownOption);
        EXPECT_EQ(rules.Fields().turnaround, c.shownTurnaround);
    }
}

// The render refuses a depth picture for anything but a PNG; the dialog says so first and
// stays open with everything as the user left it.
TEST(RenderDialog, DepthNeedsAPngName) {
    struct Case {
        int style;
        const char* path;
        bool closes;
    };
    // Style 5 is the depth picture: a .png name in any case closes, a .bmp name or one without an
    // extension keeps the dialog open, and styles 1 and 4 accept .bmp.
    const Case cases[] = {
        {5, "/tmp/a.png", true}, {5, "/tmp/a.PNG", true}, {5, "/tmp/a.bmp", false},
        {5, "/tmp/a", false},    {1, "/tmp/a.bmp", true}, {4, "/tmp/a.bmp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ui::MemoryPorts ports;
        CCommunicator comm;
        RenderDialogRules rules;
        rules.Init(ReadRenderChoices(comm));
        rules.Fields().style = c.style;
        rules.StyleChosen();
        // FileChosen is used rather than writing the path field, so the rules see the name the way
        // a picked file reaches them.
        rules.FileChosen(c.path);
        EXPECT_EQ(rules.DepthNeedsPng(), !c.closes);
        EXPECT_EQ(rules.Confirm(), c.closes);
        ASSERT_EQ(ports.messageBox.shown.size(), c.closes ? 0u : 1u);
        if (!c.closes) {
            // The message names the .png extension, and the user's style and path are left
            // untouched so nothing has to be chosen again.
            EXPECT_NE(text::SjisToUtf8(ports.messageBox.shown[0].text).find(".png"), std::string::npos);
            EXPECT_EQ(rules.Fields().style, c.style);
            EXPECT_EQ(rules.Fields().path, c.path);
        }
    }
}

TEST(RenderDialog, TransparencyOnlyForPngNames) {
    struct Case {
        const char* path;
        bool checked;
        bool enabled;
        int written;
    };
    // The extension test ignores case and looks only at the last extension, so "png" without a dot
    // and "a.png.bmp" disable the box. A disabled box writes 0 even when checked, and an enabled
    // but unchecked box also writes 0.
    const Case cases[] = {
        {"/tmp/a.png", true, true, 1},   {"/tmp/a.PNG", true, true, 1},  {"/tmp/a.Png", false, true, 0},
        {"/tmp/a.bmp", true, false, 0},  {"/tmp/png", true, false, 0},   {"", true, false, 0},
        {"/tmp/a.png.bmp", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ui::MemoryPorts ports;
        CCommunicator comm;
        RenderDialogRules rules;
        rules.Init(ReadRenderChoices(comm));
        rules.FileChosen(c.path);
        EXPECT_EQ(rules.Fields().path, c.path);
        EXPECT_EQ(rules.TransparentEnabled(), c.enabled);
        rules.Fields().transparent = c.checked;
        ASSERT_TRUE(rules.Confirm());
        WriteRenderChoices(comm, rules.Choices());
        EXPECT_EQ(comm.ReadSettingInt("render", "transparent", -1), c.written);
    }
    // A saved choice comes back checked.
    ui::MemoryPorts ports;
    CCommunicator comm;
    // A stored 1 comes back checked only together with a PNG name, which keeps the box enabled.
    comm.WriteSettingInt("render", "transparent", 1);
    comm.WriteSettingString("render", "name", "x.png");
    RenderDialogRules rules;
    rules.Init(ReadRenderChoices(comm));
    EXPECT_TRUE(rules.Fields().transparent);
    EXPECT_TRUE(rules.TransparentEnabled());
}

// The background picture covers everything it is rendered under: with it on, the box cannot
// be ticked, and says why; a missing "bg"/"render" counts as on, as for the render.
TEST(RenderDialog, NoTransparencyUnderTheBackgroundPicture) {
    using T = RenderDialogRules::Transparency;
    struct Case {
        const char* background;
        int forRender;  // -1: not set
        const char* path;
        T state;
    };
    // A background picture turned on for the render wins over the file type: sky.jpg with a.bmp
    // reports BackgroundPicture, not NotPng. With "bg"/"render" at 0 or no background at all, only
    // the PNG test is left.
    const Case cases[] = {
        {"/pics/sky.jpg", 1, "/tmp/a.png", T::BackgroundPicture}, {"/pics/sky.jpg", -1, "/tmp/a.png", T::BackgroundPicture},
        {"/pics/sky.jpg", 1, "/tmp/a.bmp", T::BackgroundPicture}, {"/pics/sky.jpg", 0, "/tmp/a.png", T::Possible},
        {"", 1, "/tmp/a.png", T::Possible},                       {"", 1, "/tmp/a.bmp", T::NotPng},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.background) + " " + std::to_string(c.forRender) + " " + c.path);
        ui::MemoryPorts ports;
        CCommunicator comm;
        comm.WriteSettingString("render", "bg", c.background);
        // -1 leaves the "bg"/"render" key unwritten, which the rules read as on.
        if (c.forRender >= 0) comm.WriteSettingInt("bg", "render", c.forRender);
        RenderDialogRules rules;
        rules.Init(ReadRenderChoices(comm));
        rules.FileChosen(c.path);
        EXPECT_EQ(rules.TransparencyState(), c.state);
        EXPECT_EQ(rules.TransparentEnabled(), c.state == T::Possible);
    }
}

TEST(RenderDialog, FieldTextsAndSaveNames) {
    // An empty string counts as digits only; signs, decimals, spaces, exponents and full-width
    // digits do not.
    for (const char* ok : {"", "0", "0123456789"}) EXPECT_TRUE(IsDigitsOnly(ok)) << ok;
    for (const char* bad : {"-1", "1.5", " 1", "1e3", "１"}) EXPECT_FALSE(IsDigitsOnly(bad)) << bad;
    struct Case {
        const char* chosen;
        const char* saved;
    };
    const Case cases[] = {
        {"/tmp/out", "/tmp/out.BMP"},       {"/tmp/out.bmp", "/tmp/out.bmp"}, {"/tmp/out.png", "/tmp/out.png"},
        {"/tmp/out.", "/tmp/out.BMP"},      {"/tmp/a.b/out", "/tmp/a.b/out.BMP"},
        {"/tmp/.hidden", "/tmp/.hidden.BMP"},
    };
    // ".BMP" is added when the last path component has no extension: a trailing dot is replaced, a
    // dot in a directory name does not count, and a name that only starts with a dot gets one too.
    for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.chosen), c.saved) << c.chosen;
    // The second argument chooses the extension that is added.
    EXPECT_EQ(WithDefaultExtension("/tmp/out", ".PNG"), "/tmp/out.PNG");
}
