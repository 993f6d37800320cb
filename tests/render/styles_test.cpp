// Pictures for drawing from, rendered from the demo characters through RenderToFile as the
// window and corvina-render do, and read back from their files with libpng: each style's
// pixels, the ground shadow, the parallel lens and the turnaround sheet.
#include "render/styles.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/os/files.h"
#include "platform/rm/device.h"
#include "platform/rm/mesh_builder.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"
#include "platform/text/sjis.h"
#include "render/render_to_file.h"
#include "services/communicator.h"
#include "window_rules/render_dialog_rules.h"
#include "services/setting_keys.h"
#include "support/demo_scene.h"

namespace corvina::render {
namespace {

// Root of the demo data, with a trailing slash; each test's SetUp hands it to the demo services.
const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

// A PNG file as it is stored: 8-bit RGB or RGBA, or 16-bit grey.
struct Png {
    // depth and colorType keep libpng's own values, so tests can check a file's format, e.g. 16
    // and PNG_COLOR_TYPE_GRAY for a depth map.
    int width = 0, height = 0, depth = 0, colorType = 0;
    // Each pixel packed as 0xRRGGBB; stays 0 for 16-bit grey files and for any colour type other
    // than RGB or RGBA.
    std::vector<uint32_t> rgb;
    std::vector<uint8_t> alpha;   // 255 throughout without an alpha channel
    std::vector<uint16_t> grey;   // 16-bit grey files
    // Row-major index y * width + x, widened to size_t before multiplying; nothing checks bounds,
    // so callers keep x and y inside the picture.
    uint32_t Rgb(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
    uint8_t Alpha(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
};

// Reads the whole file through libpng into a Png, or gives nullopt when the file won't open or
// libpng reports an error; only RGB, RGBA and 16-bit grey are unpacked, and other layouts come
// back with rgb all 0 and alpha all 255.
std::optional<Png> ReadPng(const std::filesystem::path& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    Png out;
    bool ok = false;
    // setjmp returns 0 on the way in; a libpng error jumps back here with a nonzero value, which
    // skips the read and leaves ok false, so the cleanup below still runs.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        // The identity transform keeps the stored depth and channels, so a 16-bit grey file
        // arrives as two bytes a sample and the unpacking below has to follow the colour type
        // itself.
        png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        out.width = static_cast<int>(png_get_image_width(png, info));
        out.height = static_cast<int>(png_get_image_height(png, info));
        out.depth = png_get_bit_depth(png, info);
        out.colorType = png_get_color_type(png, info);
        png_bytepp rows = png_get_rows(png, info);
        const size_t n = static_cast<size_t>(out.width) * out.height;
        out.rgb.assign(n, 0);
        out.alpha.assign(n, 255);
        // Only 16-bit grey gets a grey buffer, and that buffer being non-empty is what picks the
        // grey branch in the loop.
        if (out.colorType == PNG_COLOR_TYPE_GRAY && out.depth == 16) out.grey.assign(n, 0);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const size_t i = static_cast<size_t>(y) * out.width + x;
                const png_bytep p = rows[y];
                if (!out.grey.empty()) {
                    // PNG stores 16-bit samples high byte first: bytes 0x12, 0x34 give 0x1234.
                    out.grey[i] = static_cast<uint16_t>(p[2 * x] << 8 | p[2 * x + 1]);
                } else if (out.colorType == PNG_COLOR_TYPE_RGB) {
                    // Three bytes a pixel packed high to low: bytes 0xFF, 0x80, 0x00 give
                    // 0xFF8000.
                    out.rgb[i] = static_cast<uint32_t>(p[3 * x] << 16 | p[3 * x + 1] << 8 | p[3 * x + 2]);
                } else if (out.colorType == PNG_COLOR_TYPE_RGBA) {
                    // Four bytes a pixel: the first three packed as for RGB, the fourth kept as
                    // alpha.
                    out.rgb[i] = static_cast<uint32_t>(p[4 * x] << 16 | p[4 * x + 1] << 8 | p[4 * x + 2]);
                    out.alpha[i] = p[4 * x + 3];
                }
            }
        ok = true;
    }
    // Runs on both the success and the error path, so the libpng state and the file are released
    // either way.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!ok) return std::nullopt;
    return out;
}

// The opaque pixels' colours and how often each shows.
std::map<uint32_t, int> OpaqueColours(const Png& png) {
    // Only pixels with alpha exactly 255 count, which leaves out a transparent background and
    // partly covered antialiased edges; in a file without alpha every pixel counts.
    std::map<uint32_t, int> seen;
    for (size_t i = 0; i < png.rgb.size(); ++i)
        if (png.alpha[i] == 255) ++seen[png.rgb[i]];
    return seen;
}

// Starts inverted, with top and left at INT32_MAX and bottom and right at -1, so the first covered
// pixel sets all four; if nothing is covered, bottom stays -1, which the turnaround test checks
// for.
struct Extent {
    int top = INT32_MAX, bottom = -1, left = INT32_MAX, right = -1;
    // Inclusive of both rows: top 10 and bottom 59 give 50.
    int Height() const { return bottom - top + 1; }
};
// Scans the columns from x0 up to but not including x1, over every row, and counts a pixel whose
// alpha exceeds above; the default of 0 counts any coverage at all, faint edges included.
Extent ExtentOf(const Png& png, int x0, int x1, uint8_t above = 0) {
    Extent e;
    for (int y = 0; y < png.height; ++y)
        for (int x = x0; x < x1; ++x)
            if (png.Alpha(x, y) > above) {
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
            }
    return e;
}

// Each test gets fresh demo services, message ports, retained-mode object and document, with the
// demo scene started on them, plus a per-process temporary directory for its files that TearDown
// removes.
class StylesDemo : public ::testing::Test {
protected:
    void SetUp() override {
        // services is optional so that it can be built here from kBase; its communicator is the
        // one passed to StartDemoScene together with the retained-mode object, the ports and the
        // document.
        services::CCommunicator& c = services.emplace(kBase).Comm();
        corvina::testing::StartDemoScene(c, rmObject.Get(), ports, doc);
        // The process id in the name keeps test processes running at the same time from sharing a
        // directory.
        dir = std::filesystem::temp_directory_path() / ("corvina-styles-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        corvina::testing::EndDemoScene(services, doc);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(dir, ec);
    }

    // What the render dialog would hand the render: the picture's options as the settings
    // hold them.
    static ui::RenderChoices Choices() { return window_rules::ReadRenderChoices(services::GetCommunicator()); }

    void Load(const std::string& pose) {
        doc.LoadBasePose(pose);
        // A failed assertion here fails the test, but it only returns from Load, so the caller
        // goes on.
        ASSERT_FALSE(doc.m_allParts.empty()) << pose;
    }

    // Renders with the settings given (on top of: 200 x 150, no antialiasing, shaded, the
    // 50 mm lens) and reads the file back.
    std::optional<Png> Render(const std::string& name, std::initializer_list<std::pair<services::IntSetting, int>> settings) {
        services::CCommunicator& c = services::GetCommunicator();
        // Every setting the styles read is reset before each render, so options from one render
        // never carry into the next one within a test.
        c.Write(services::kRenderWidth, 200);
        c.Write(services::kRenderHeight, 150);
        c.Write(services::kRenderAntialias, 0);
        c.Write(services::kRenderTransparent, 0);
        c.Write(services::kRenderStyle, 0);
        c.Write(services::kRenderGroundShadow, 0);
        c.Write(services::kRenderTurnaround, 0);
        c.Write(services::kLensOrtho, 0);
        c.Write(services::kLensField, 4.0f);
        for (const auto& [key, value] : settings) c.Write(key, value);  // after the defaults above
        // The output path goes through the settings as well, and Choices reads it back with the
        // rest.
        c.Write(services::kRenderFile, (dir / name).string());
        // The choices come from the settings, the same route the render dialog uses.
        const RenderResult result = RenderToFile(doc, Choices());
        EXPECT_EQ(result, RenderResult::Written);
        // Any message box counts as a failure, even when the file was written.
        EXPECT_TRUE(ports.messageBox.shown.empty());
        // nullopt on failure lets callers stop with ASSERT_TRUE on the result.
        if (result != RenderResult::Written) return std::nullopt;
        return ReadPng(dir / name);
    }

    // The face colours of the figure's meshes.
    std::set<uint32_t> MaterialColours() {
        // Walks the character's frames depth first with an explicit stack and collects the face
        // colour of every MeshBuilder visual; masking with 0xFFFFFF drops the top byte so the
        // values compare directly with ReadPng's packed rgb, and the set removes duplicates.
        std::set<uint32_t> out;
        std::vector<const rm::Frame*> stack{doc.m_lpfCharacter.Get()};
        while (!stack.empty()) {
            const rm::Frame* f = stack.back();
            stack.pop_back();
            for (const Ref<rm::Visual>& v : f->GetVisuals())
                if (auto* mesh = dynamic_cast<const rm::MeshBuilder*>(v.Get()))
                    for (const Ref<rm::Face>& face : mesh->Faces()) out.insert(face->GetColor() & 0xFFFFFF);
            for (const Ref<rm::Frame>& child : f->GetChildren()) stack.push_back(child.Get());
        }
        return out;
    }

    std::optional<corvina::testing::DemoServices> services;
    // messageBox.shown records the message boxes raised; Render expects it empty, and a test that
    // expects one clears it afterwards.
    ui::MemoryPorts ports;
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    scene::CMainDoc doc;
    std::filesystem::path dir;
};

using services::kRenderAntialias;
using services::kRenderBands;
using services::kRenderGroundShadow;
using services::kRenderLineWidth;
using services::kRenderStyle;
using services::kRenderTransparent;
using services::kRenderTurnaround;
using services::kRenderValues;
// The settings hold ints, so each style is cast once here; Render itself writes 0 for the shaded
// default.
constexpr int kLine = static_cast<int>(Style::Line), kToon = static_cast<int>(Style::Toon),
              kValues = static_cast<int>(Style::Values), kIds = static_cast<int>(Style::Ids),
              kDepth = static_cast<int>(Style::Depth);

// Without antialiasing line art is black on white, and every pixel on the edge of the shaded
// figure has a line pixel within the line width; no line strays further from the figure.
TEST_F(StylesDemo, LineArtIsTwoColoursAndFollowsTheSilhouette) {
    for (const char* pose : {"STD\\std.OBJ", "STD\\walk.OBJ", "CHIBI\\chibi.OBJ"}) {
        SCOPED_TRACE(pose);
        Load(pose);
        // The shaded figure on transparency serves as the silhouette: a pixel with any alpha is
        // covered.
        const std::optional<Png> figure = Render("figure.png", {{kRenderTransparent, 1}});
        ASSERT_TRUE(figure);
        for (int width : {1, 2, 5}) {
            SCOPED_TRACE(width);
            const std::optional<Png> line = Render("line.png", {{kRenderStyle, kLine}, {kRenderLineWidth, width}});
            ASSERT_TRUE(line);
            const std::map<uint32_t, int> colours = OpaqueColours(*line);
            ASSERT_EQ(colours.size(), 2u);
            EXPECT_TRUE(colours.count(0x000000) && colours.count(0xFFFFFF));
            // Looks for a pixel satisfying is within a disc of radius reach around (x, y),
            // skipping positions outside the picture; reach 2 checks 13 offsets, those with dx² +
            // dy² ≤ 4.
            auto lineNear = [&](int x, int y, int reach, const Png& in, auto&& is) {
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (dx * dx + dy * dy > reach * reach || xx < 0 || yy < 0 || xx >= in.width || yy >= in.height)
                            continue;
                        if (is(in, xx, yy)) return true;
                    }
                return false;
            };
            auto black = [](const Png& p, int x, int y) { return p.Rgb(x, y) == 0; };
            auto covered = [](const Png& p, int x, int y) { return p.Alpha(x, y) > 0; };
            int edges = 0;
            // Starting at 1 and stopping one short of each border keeps all four neighbours inside
            // the picture, so border pixels are never counted as edges.
            for (int y = 1; y + 1 < figure->height; ++y)
                for (int x = 1; x + 1 < figure->width; ++x) {
                    if (!figure->Alpha(x, y)) continue;
                    // An edge pixel is covered and has at least one of its four neighbours
                    // uncovered.
                    const bool edge = !figure->Alpha(x - 1, y) || !figure->Alpha(x + 1, y) || !figure->Alpha(x, y - 1) ||
                                      !figure->Alpha(x, y + 1);
                    if (!edge) continue;
                    ++edges;
                    ASSERT_TRUE(lineNear(x, y, width, *line, black)) << "no line near the edge at " << x << "," << y;
                }
            // Needing more than 100 edges keeps a nearly empty figure from passing the check with
            // nothing to test.
            EXPECT_GT(edges, 100);
            // The reverse check: each black pixel lies within the line width of some covered
            // figure pixel, so no line is drawn away from the figure.
            for (int y = 0; y < line->height; ++y)
                for (int x = 0; x < line->width; ++x)
                    if (black(*line, x, y)) {
                        ASSERT_TRUE(lineNear(x, y, width, *figure, covered)) << x << "," << y;
                    }
        }
    }
}

// Antialiased line art has its edges in between; on transparency only the lines are
// opaque, the inside of the figure shows through.
TEST_F(StylesDemo, LineArtAntialiasedAndOnTransparency) {
    Load("STD\\walk.OBJ");
    const std::optional<Png> smooth = Render("smooth.png", {{kRenderStyle, kLine}, {kRenderAntialias, 1}});
    ASSERT_TRUE(smooth);
    // Without transparency every pixel is opaque, and antialiasing adds in-between greys, so more
    // than three colours appear.
    EXPECT_GT(OpaqueColours(*smooth).size(), 3u);
    const std::optional<Png> clear = Render("clear.png", {{kRenderStyle, kLine}, {kRenderTransparent, 1}});
    const std::optional<Png> figure = Render("figure.png", {{kRenderTransparent, 1}});
    ASSERT_TRUE(clear && figure);
    int inside = 0, lines = 0;
    // Both files use the 200 x 150 default, so one index addresses the same pixel in each.
    for (size_t i = 0; i < clear->alpha.size(); ++i) {
        if (clear->alpha[i] == 255) {
            ++lines;
            // Fully opaque pixels in line art on transparency must be black.
            EXPECT_EQ(clear->rgb[i], 0u);
        }
        // Counts pixels that the shaded figure covers fully but the line art leaves fully
        // transparent.
        inside += figure->alpha[i] == 255 && clear->alpha[i] == 0;
    }
    EXPECT_GT(lines, 100);
    EXPECT_GT(inside, 500) << "the figure's inside stays transparent";
}

// Toon: every pixel of the figure is the line colour or one of N levels of a material's
// colour, no material shows more than N, and the figure's light spans all N: some material
// (the figure wears its models' own colours, so which one depends on how it catches the
// light) shows every one of them.
TEST_F(StylesDemo, ToonHoldsExactlyItsBandsOfEachMaterial) {
    for (const char* pose : {"STD\\std.OBJ", "CHIBI\\chibi.OBJ"}) {
        Load(pose);
        // The material colours are gathered once per pose, before the bands loop.
        const std::set<uint32_t> materials = MaterialColours();
        for (int bands : {2, 3, 4}) {
            SCOPED_TRACE(::testing::Message() << pose << " bands " << bands);
            const std::optional<Png> toon =
                Render("toon.png", {{kRenderStyle, kToon}, {kRenderBands, bands}, {kRenderTransparent, 1}});
            ASSERT_TRUE(toon);
            std::map<uint32_t, std::set<int>> bandsOf;  // material -> bands seen
            std::map<uint32_t, int> pixelsOf;
            bool lineSeen = false;
            for (const auto& [colour, count] : OpaqueColours(*toon)) {
                // Black is taken as the line colour and kept out of the material matching.
                if (colour == 0) {
                    lineSeen = true;
                    continue;
                }
                bool matched = false;
                // A colour that matches several material and band pairs is credited to each of
                // them, so the pixel counts may overlap.
                for (uint32_t base : materials)
                    for (int k = 0; k < bands; ++k)
                        if (ToonColor(base, k, bands) == colour) {
                            bandsOf[base].insert(k);
                            pixelsOf[base] += count;
                            matched = true;
                        }
                EXPECT_TRUE(matched) << std::hex << colour << " is no band of any material";
            }
            EXPECT_TRUE(lineSeen);
            ASSERT_FALSE(pixelsOf.empty());
            size_t most = 0;
            for (const auto& [base, seen] : bandsOf) {
                EXPECT_LE(seen.size(), static_cast<size_t>(bands)) << std::hex << base;
                most = std::max(most, seen.size());
            }
            // At least one material has to show every band.
            EXPECT_EQ(most, static_cast<size_t>(bands));
        }
    }
}

// With transparency only the figure is opaque; it must hold exactly as many distinct colours as
// there are values, each one grey.
TEST_F(StylesDemo, ValueStudyHoldsExactlyThreeOrFiveGreys) {
    for (const char* pose : {"STD\\walk.OBJ", "CHIBI\\chibi.OBJ"}) {
        Load(pose);
        for (int values : {3, 5}) {
            SCOPED_TRACE(::testing::Message() << pose << " values " << values);
            const std::optional<Png> study =
                Render("values.png", {{kRenderStyle, kValues}, {kRenderValues, values}, {kRenderTransparent, 1}});
            ASSERT_TRUE(study);
            const std::map<uint32_t, int> colours = OpaqueColours(*study);
            EXPECT_EQ(colours.size(), static_cast<size_t>(values));
            for (const auto& [colour, count] : colours)
                EXPECT_TRUE((colour >> 16) == (colour & 0xFF) && (colour >> 8 & 0xFF) == (colour & 0xFF)) << std::hex << colour;
        }
    }
}

// Parses lines of the form '#' hex colour, tab, label into label to colour, e.g. "#ff0000\thead"
// gives head 0xFF0000; lines without a tab or not starting with '#' are skipped, a repeated label
// keeps its last colour, a file that won't open gives an empty map, and a non-hex field makes
// stoul throw.
std::map<std::string, uint32_t> ReadLegend(const std::filesystem::path& path) {
    std::map<std::string, uint32_t> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        // The tab test comes first, so an empty line never reaches line[0].
        if (tab == std::string::npos || line[0] != '#') continue;
        out[line.substr(tab + 1)] = static_cast<uint32_t>(std::stoul(line.substr(1, tab - 1), nullptr, 16));
    }
    return out;
}

// Part colours: only the legend's colours, even with antialiasing on; each label its own
// colour, and the same colour for the same label in a differently posed scene.
TEST_F(StylesDemo, IdsGiveEachPartItsOwnColourInEveryRender) {
    std::map<std::string, uint32_t> first;
    for (const char* pose : {"STD\\std.OBJ", "STD\\run.OBJ"}) {
        SCOPED_TRACE(pose);
        Load(pose);
        const std::optional<Png> ids = Render("ids.png", {{kRenderStyle, kIds}, {kRenderAntialias, 1}});
        ASSERT_TRUE(ids);
        // The legend sits beside the picture under the picture's stem followed by ".ids.txt".
        const std::map<std::string, uint32_t> legend = ReadLegend(dir / "ids.ids.txt");
        EXPECT_GE(legend.size(), 10u);
        std::set<uint32_t> legendColours;
        for (const auto& [label, colour] : legend) legendColours.insert(colour);
        EXPECT_EQ(legendColours.size(), legend.size()) << "two parts share a colour";
        std::set<uint32_t> pictureColours;
        // Black pixels are left out; even with antialiasing on, the other opaque colours must
        // match the legend's set exactly, with no blends between parts.
        for (const auto& [colour, count] : OpaqueColours(*ids))
            if (colour != 0) pictureColours.insert(colour);
        EXPECT_EQ(pictureColours, legendColours);
        // The first pose's legend is kept, and the second pose is compared with it label by label.
        if (first.empty()) {
            first = legend;
        } else {
            int shared = 0;
            for (const auto& [label, colour] : legend)
                if (first.count(label)) {
                    ++shared;
                    EXPECT_EQ(first[label], colour) << label;
                }
            // Requiring at least 10 shared labels keeps the comparison from passing with nothing
            // to compare.
            EXPECT_GE(shared, 10);
        }
    }
}

// Checks that PartColors gives each label the same colour whatever the order, agrees with
// PartColor for a single label, never repeats a colour even for repeated labels, and keeps every
// colour bright and coloured.
TEST(PartColors, FollowTheLabelsNotTheirOrderAndNeverRepeat) {
    const std::vector<std::string> labels{"頭", "胴体", "右手", "左手", "髪型", "右足"};
    const std::vector<std::string> reversed(labels.rbegin(), labels.rend());
    const std::vector<uint32_t> a = PartColors(labels), b = PartColors(reversed);
    // The list is reversed, so a[i] and b[n - 1 - i] belong to the same label.
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(a[i], b[labels.size() - 1 - i]) << i;
    EXPECT_EQ(a[1], PartColor("胴体"));
    EXPECT_EQ(std::set<uint32_t>(a.begin(), a.end()).size(), labels.size());
    const std::vector<std::string> twice{"頭", "頭"};
    const std::vector<uint32_t> t = PartColors(twice);
    EXPECT_NE(t[0], t[1]) << "the same label on two parts: still two colours";
    for (uint32_t c : a) {
        const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, bl = c & 0xFF;
        // Brightest channel above 100 and channel spread above 40: 0x808080 fails the spread, and
        // 0x204010 fails on brightness.
        EXPECT_GT(std::max({r, g, bl}), 100) << std::hex << c << " too dark";
        EXPECT_GT(std::max({r, g, bl}) - std::min({r, g, bl}), 40) << std::hex << c << " too grey";
    }
}

// The depth map of the demo figure: 16-bit grey, background 0, the nearest point 65535 and
// the farthest 1, with its range beside it; a BMP name is refused before any work.
TEST_F(StylesDemo, DepthIsSixteenBitGreyWithItsRange) {
    Load("STD\\walk.OBJ");
    // Antialiasing is on, yet the depth map must keep the picture's own 200 columns.
    const std::optional<Png> depth = Render("depth.png", {{kRenderStyle, kDepth}, {kRenderAntialias, 1}});
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->depth, 16);
    EXPECT_EQ(depth->colorType, PNG_COLOR_TYPE_GRAY);
    ASSERT_EQ(depth->width, 200) << "never antialiased: the picture's own size";
    // The first sample is the top-left corner, which is expected to be background.
    EXPECT_EQ(depth->grey.front(), 0);
    EXPECT_EQ(*std::max_element(depth->grey.begin(), depth->grey.end()), 65535);
    // Starts at 65535 and takes the smallest nonzero sample, which must be 1.
    uint16_t lowest = 65535;
    for (uint16_t v : depth->grey)
        if (v) lowest = std::min(lowest, v);
    EXPECT_EQ(lowest, 1);
    std::ifstream legend(dir / "depth.depth.txt");
    std::string word;
    float nearest = 0, farthest = 0;
    // The legend reads "nearest <value>" on one line and "farthest <value>" on the next; getline
    // discards the rest of the first line between the two reads.
    legend >> word >> nearest;
    EXPECT_EQ(word, "nearest");
    std::getline(legend, word);
    legend >> word >> farthest;
    EXPECT_EQ(word, "farthest");
    EXPECT_GT(nearest, 1.0f);
    EXPECT_GT(farthest, nearest);

    // The style is the caller's choice, whatever the settings last held.
    services::GetCommunicator().Write(kRenderStyle, 0);
    services::GetCommunicator().Write(services::kRenderFile, (dir / "depth.bmp").string());
    // Only the struct says depth while the setting says 0, so the PNG-only refusal has to come
    // from the choices passed in.
    ui::RenderChoices depthBmp = Choices();
    depthBmp.style = kDepth;
    EXPECT_EQ(RenderToFile(doc, depthBmp), RenderResult::Failed);
    ASSERT_EQ(ports.messageBox.shown.size(), 1u);
    EXPECT_NE(text::SjisToUtf8(ports.messageBox.shown[0].text).find("PNG"), std::string::npos);
    // The refusal comes before any file is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "depth.bmp"));
    ports.messageBox.shown.clear();
}

// A plane tilted away from the camera: its depth falls steadily from its near edge to its
// far one, in perspective and in the parallel projection.
TEST(DepthMap, MonotoneAlongATiltedPlane) {
    // A standalone retained-mode scene without the demo: a single plane under a root frame, and a
    // camera frame with no transform.
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    Ref<rm::Frame> root = rmObject->CreateFrame(nullptr);
    Ref<rm::Frame> camera = rmObject->CreateFrame(root.Get());
    Ref<rm::MeshBuilder> mesh = rmObject->CreateMeshBuilder();
    // Bottom edge at distance 6, top edge at 14.
    const rm::Vector v[] = {{-3, 3, 14}, {3, 3, 14}, {3, -3, 6}, {-3, -3, 6}};
    const rm::Vector n[] = {{0, 0, -1}};
    const uint32_t faces[] = {4, 0, 0, 1, 0, 2, 0, 3, 0, 0};
    ASSERT_TRUE(mesh->AddFaces(v, n, faces).has_value());
    root->AddVisual(mesh);
    // Each projection gets a fresh surface, device and viewport, so nothing carries over from one
    // pass to the next.
    for (float ortho : {0.0f, 4.0f}) {
        SCOPED_TRACE(ortho);
        Ref<dd::Surface> surface = dd::Surface::Create(64, 64, dd::kFormatXrgb32);
        Ref<rm::Device> device = rmObject->CreateDeviceFromSurface(surface);
        device->EnableTags(true);
        Ref<rm::Viewport> viewport = rmObject->CreateViewport(device, camera, 0, 0, 64, 64);
        viewport->SetFront(1);
        viewport->SetBack(50);
        viewport->SetField(0.5f);
        viewport->SetOrthographic(ortho);
        const std::unordered_map<const rm::Frame*, uint32_t> none;
        viewport->SetTagParts(&none);
        viewport->Clear();
        ASSERT_TRUE(viewport->Render(*root));
        // Gathers the rendered pixels, tags and depth of the 64 x 64 device together with the
        // viewport's tag surfaces for DepthMap.
        Samples s{reinterpret_cast<const uint32_t*>(surface->Pixels()), device->Tags(), device->Depth(), 64, 64, 64,
                  viewport->TagSurfaces(), viewport.Get()};
        float nearest = 0, farthest = 0;
        // One 16-bit value a pixel, with the plane's range written out through the two pointers;
        // it should come to about 6 and 14.
        const std::vector<uint16_t> map = DepthMap(s, &nearest, &farthest);
        EXPECT_NEAR(nearest, 6.0f, 0.5f);
        EXPECT_NEAR(farthest, 14.0f, 0.5f);
        // Down the middle column, from the far top edge to the near bottom one.
        int covered = 0;
        uint16_t last = 0;
        // Rows run from the far top edge down to the near bottom edge, and nearer is larger, so
        // the covered values must rise strictly.
        for (int y = 0; y < 64; ++y) {
            const uint16_t d = map[static_cast<size_t>(y) * 64 + 32];
            if (!d) continue;
            ++covered;
            EXPECT_GT(d, last) << "row " << y;
            last = d;
        }
        EXPECT_GT(covered, 20);
        // At least one top corner has to be background.
        EXPECT_EQ(map[0] == 0 || map[63] == 0, true) << "the background is 0";
    }
}

// The ground shadow: partly opaque just under the feet, nothing far from the figure, and the
// figure itself as it was.
TEST_F(StylesDemo, GroundShadowSitsUnderTheFeetOnTransparency) {
    for (const char* pose : {"STD\\std.OBJ", "CHIBI\\chibi.OBJ"}) {
        SCOPED_TRACE(pose);
        Load(pose);
        const std::optional<Png> plain = Render("plain.png", {{kRenderTransparent, 1}});
        const std::optional<Png> shadow = Render("shadow.png", {{kRenderTransparent, 1}, {kRenderGroundShadow, 1}});
        ASSERT_TRUE(plain && shadow);
        // The extent comes from the plain render, counting any alpha.
        const Extent figure = ExtentOf(*plain, 0, plain->width);
        ASSERT_GT(figure.Height(), 50);
        // Under the feet: the row just below the figure's lowest, across its feet.
        int under = 0;
        for (int x = figure.left; x <= figure.right; ++x) {
            // Only columns where the plain figure reaches its lowest row, the feet, are checked.
            if (!plain->Alpha(x, figure.bottom)) continue;
            const int a = shadow->Alpha(x, figure.bottom + 1);
            // Between 0.3 × 255 ≈ 76.5 and 0.6 × 255 = 153: partly see-through, and black.
            EXPECT_GE(a, 0.3 * 255) << x;
            EXPECT_LE(a, 0.6 * 255) << x;
            EXPECT_EQ(shadow->Rgb(x, figure.bottom + 1), 0u);
            ++under;
        }
        EXPECT_GT(under, 2);
        // The top and bottom corners and midpoints stay fully transparent.
        for (int y : {0, shadow->height - 1})
            for (int x : {0, shadow->width / 2, shadow->width - 1}) EXPECT_EQ(shadow->Alpha(x, y), 0) << x << "," << y;
        // Pixels the plain figure covers keep their colour, so the shadow never paints over the
        // figure.
        for (size_t i = 0; i < plain->alpha.size(); ++i)
            if (plain->alpha[i] == 255) {
                ASSERT_EQ(shadow->rgb[i], plain->rgb[i]) << i;
            }
    }
}

// The parallel lens shows the figure about as large as the 50 mm lens.
TEST_F(StylesDemo, ParallelLensMatchesTheFiftyMillimetreSize) {
    Load("STD\\std.OBJ");
    const std::optional<Png> fifty = Render("fifty.png", {{kRenderTransparent, 1}});
    const std::optional<Png> ortho = Render("ortho.png", {{kRenderTransparent, 1}, {services::kLensOrtho, 1}});
    ASSERT_TRUE(fifty && ortho);
    const int a = ExtentOf(*fifty, 0, fifty->width).Height(), b = ExtentOf(*ortho, 0, ortho->width).Height();
    EXPECT_GT(a, 50);
    // A 5% tolerance: a height of 100 allows 95 to 105.
    EXPECT_NEAR(b, a, a * 0.05) << a << " against " << b;
    // The pixels still differ, so the parallel projection really changed the picture.
    EXPECT_NE(fifty->rgb, ortho->rgb);
}

// A turnaround sheet: each view's figure the same height, their feet on one row.
TEST_F(StylesDemo, TurnaroundViewsShareScaleAndBaseline) {
    Load("STD\\walk.OBJ");
    for (int views : {2, 3, 4, 8}) {
        SCOPED_TRACE(views);
        // The four-view sheet uses toon, so the scale check also covers a style other than shaded.
        const std::optional<Png> sheet = Render("sheet.png", {{kRenderTransparent, 1}, {kRenderTurnaround, views},
                                                              {kRenderStyle, views == 4 ? kToon : 0},
                                                              {services::kRenderWidth, 90 * views}});
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->width, 90 * views) << "the whole sheet is the picture's size";
        // The sheet is 90 columns a view, so each cell is 90 wide.
        const int cell = sheet->width / views;
        std::vector<Extent> figures;
        // Each cell is measured on its own through ExtentOf's column range.
        for (int v = 0; v < views; ++v) figures.push_back(ExtentOf(*sheet, v * cell, (v + 1) * cell));
        for (const Extent& e : figures) {
            ASSERT_GE(e.bottom, 0) << "an empty view";
            // Height and feet within a pixel of the first view, and taller than a third of the
            // sheet, so no view is shrunk to fit its cell.
            EXPECT_NEAR(e.Height(), figures[0].Height(), 1);
            EXPECT_NEAR(e.bottom, figures[0].bottom, 1);
            EXPECT_GT(e.Height(), sheet->height / 3);
        }
    }
}

}  // namespace
}  // namespace corvina::render
