#include "render/render_to_file.h"
#include "render/pose_thumbnail.h"
#include "render/smoothing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "../scene/scene_fixture.h"
#include "imaging/bmp.h"
#include "imaging/png.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/rm/device.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"
#include "platform/text/sjis.h"
#include "services/communicator.h"
#include "support/pnm_pipe.h"
#include "view3d/devices.h"

namespace corvina::render {
namespace {

TEST(ReducePicture, AveragesEachBlockTruncating) {
    Ref<dd::Surface> big = dd::Surface::Create(4, 2, dd::kFormatXrgb32);
    // Block 0: reds 1, 1, 1, 0 give 0; greens 255 x4 give 255; blues 0, 1, 2, 3 give 1.
    big->SetRaw(0, 0, 0x01FF00);
    big->SetRaw(1, 0, 0x01FF01);
    big->SetRaw(0, 1, 0x01FF02);
    big->SetRaw(1, 1, 0x00FF03);
    // Block 1: top-left alone bright.
    big->SetRaw(2, 0, 0xFFFFFF);
    Ref<dd::Surface> small = ReducePicture(*big, 2, 1, true);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetRgb(0, 0), 0x00FF01u);
    EXPECT_EQ(small->GetRgb(1, 0), 0x3F3F3Fu);

    Ref<dd::Surface> same = ReducePicture(*big, 4, 2, false);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->GetRgb(1, 1), 0x00FF03u);
    EXPECT_FALSE(ReducePicture(*big, 3, 1, true));  // needs 6 columns
    EXPECT_FALSE(ReducePicture(*big, 0, 1, false));
}

// One 2 x 2 block as the scene drew it over black and over white.
struct MatteCase {
    const char* what;
    uint32_t black[4], white[4];
    uint32_t alpha, colour;
    int tolerance = 0;  // per channel: a blend has rounded on the way
};

TEST(ReduceMatte, CoverageBecomesAlphaAndOnlyCoveredSamplesColour) {
    constexpr uint32_t kNone[2] = {0x000000, 0xFFFFFF};  // a sample the scene leaves clear
    constexpr uint32_t a = 0xC81E0A, b = 0x102030;
    // Half of 0x6432FF seen through, as a blend of alpha 128 leaves it over black and white.
    constexpr uint32_t halfBlack = 0x321980, halfWhite = 0xB198FF;
    const MatteCase cases[] = {
        {"nothing", {0, 0, 0, 0}, {kNone[1], kNone[1], kNone[1], kNone[1]}, 0, 0},
        {"all covered", {a, a, a, a}, {a, a, a, a}, 255, a},
        {"one sample: its colour, not darkened", {a, 0, 0, 0}, {a, kNone[1], kNone[1], kNone[1]}, 63, a},
        {"two samples: their mean", {a, b, 0, 0}, {a, b, kNone[1], kNone[1]}, 127, 0x6C1F1D},
        {"three samples", {a, a, 0, b}, {a, a, kNone[1], b}, 191, 0x8A1E16},
        {"translucent over nothing", {halfBlack, halfBlack, halfBlack, halfBlack},
         {halfWhite, halfWhite, halfWhite, halfWhite}, 128, 0x6432FF, 1},
        {"black but covered", {0, 0, 0, 0}, {0, 0, kNone[1], kNone[1]}, 127, 0},
    };
    for (const MatteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<dd::Surface> black = dd::Surface::Create(2, 2, dd::kFormatXrgb32);
        Ref<dd::Surface> white = dd::Surface::Create(2, 2, dd::kFormatXrgb32);
        for (int i = 0; i < 4; ++i) {
            black->SetRaw(i % 2, i / 2, c.black[i]);
            white->SetRaw(i % 2, i / 2, c.white[i]);
        }
        MattedPicture m = ReduceMatte(*black, *white, 1, 1, true);
        ASSERT_TRUE(m.colour);
        EXPECT_EQ(m.alpha.at(0), c.alpha);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>(m.colour->GetRgb(0, 0) >> shift & 0xFF), static_cast<int>(c.colour >> shift & 0xFF),
                        c.tolerance)
                << std::hex << m.colour->GetRgb(0, 0);
        // Without antialiasing each sample is a pixel of its own: covered ones keep their
        // colour at full alpha.
        MattedPicture whole = ReduceMatte(*black, *white, 2, 2, false);
        ASSERT_TRUE(whole.colour);
        for (int i = 0; i < 4; ++i)
            if (c.black[i] == c.white[i]) {
                EXPECT_EQ(whole.alpha[i], 255u);
                EXPECT_EQ(whole.colour->GetRgb(i % 2, i / 2), c.black[i]);
            }
    }
    Ref<dd::Surface> small = dd::Surface::Create(2, 2, dd::kFormatXrgb32);
    EXPECT_FALSE(ReduceMatte(*small, *small, 2, 1, true).colour);  // needs 4 columns
}

// The two renders RenderToFile makes for a transparent picture, of a translucent square
// alone and of one half over an opaque square: over nothing it keeps its own alpha and
// colour; over the opaque one it is opaque and blended.
TEST(ReduceMatte, TranslucentFaceOverNothingKeepsItsAlpha) {
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    Ref<rm::Frame> root = rmObject->CreateFrame(nullptr);
    Ref<rm::Frame> camera = rmObject->CreateFrame(root.Get());
    Ref<dd::Surface> surface = dd::Surface::Create(64, 48, dd::kFormatXrgb32);
    Ref<rm::Device> device = rmObject->CreateDeviceFromSurface(surface);
    device->SetQuality(rm::kRenderUnlitFlat);
    Ref<rm::Viewport> viewport = rmObject->CreateViewport(device, camera, 0, 0, 64, 48);
    auto square = [&](float x, float z, float s, uint32_t argb) {
        Ref<rm::MeshBuilder> mesh = rmObject->CreateMeshBuilder();
        const rm::Vector v[] = {{x - s, s, z}, {x + s, s, z}, {x + s, -s, z}, {x - s, -s, z}};
        const rm::Vector n[] = {{0, 0, -1}};
        const uint32_t faces[] = {4, 0, 0, 1, 0, 2, 0, 3, 0, 0};
        ASSERT_TRUE(mesh->AddFaces(v, n, faces).has_value());
        mesh->SetColor(argb);
        root->AddVisual(mesh);
    };
    square(0, 5, 1, 0x80FF8000);                    // in front, translucent orange
    square(1.5f, 8, 1.5f, 0xFF2040C0);               // behind its right half, opaque blue
    auto draw = [&](uint32_t clear) {
        viewport->SetBackground(clear);
        viewport->Clear();
        viewport->Render(*root);
        device->Update();
        Ref<dd::Surface> copy = dd::Surface::Create(64, 48, dd::kFormatXrgb32);
        std::memcpy(copy->Pixels(), surface->Pixels(), static_cast<size_t>(surface->Pitch()) * 48);
        return copy;
    };
    Ref<dd::Surface> black = draw(0xFF000000), white = draw(0xFFFFFFFF);
    MattedPicture m = ReduceMatte(*black, *white, 32, 24, true);
    ASSERT_TRUE(m.colour);
    auto alphaAt = [&](int x, int y) { return static_cast<int>(m.alpha[static_cast<size_t>(y) * 32 + x]); };
    EXPECT_EQ(alphaAt(0, 0), 0);
    // The translucent square's left part, over nothing: its alpha and its own colour.
    EXPECT_NEAR(alphaAt(13, 12), 128, 1);
    const uint32_t left = m.colour->GetRgb(13, 12);
    EXPECT_NEAR(static_cast<int>(left >> 16), 0xFF, 2);
    EXPECT_NEAR(static_cast<int>(left >> 8 & 0xFF), 0x80, 2);
    EXPECT_NEAR(static_cast<int>(left & 0xFF), 0x00, 2);
    // Its right part lies over the opaque square: opaque, the two mixed.
    EXPECT_EQ(alphaAt(18, 12), 255);
    EXPECT_EQ(m.colour->GetRgb(18, 12), black->GetRgb(37, 25));
}

TEST(PictureQuality, PointsRenderShaded) {
    EXPECT_EQ(view3d::PictureQualityForMode(0), rm::kRenderWireframe);
    EXPECT_EQ(view3d::PictureQualityForMode(1), rm::kRenderFlat);
    EXPECT_EQ(view3d::PictureQualityForMode(2), rm::kRenderGouraud);
    EXPECT_EQ(view3d::PictureQualityForMode(3), rm::kRenderPhong);
    EXPECT_EQ(view3d::PictureQualityForMode(4), rm::kRenderGouraud);
}

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        f.LoadCharacter();
        services::GetCommunicator().WriteSettingFloat("view", "field", 0.5f);
        choices.name = (f.root / "out.bmp").string();
        choices.width = 40;
        choices.height = 30;
    }
    scene::testing::SceneFixture f;
    ui::RenderChoices choices;
};

// A scene stored with colour records (a red skin, blue gloves) over a body whose model gives
// it a material of its own: opened and rendered, it shows the stored colours, pixel for pixel
// as the picture kept beside it, which was rendered when the scene was saved. Set
// CORVINA_WRITE_REFERENCE to a folder to write both files again there.
TEST(StoredScene, ReadsItsColourRecordsAndRendersAsItsReferencePicture) {
    const std::filesystem::path data = std::filesystem::path(CORVINA_TEST_DATA_DIR);
    scene::testing::SceneFixture f;
    const scene::testing::ModelMaterial green{{0.1f, 0.8f, 0.2f}, 12.0f, {0.2f, 0.2f, 0.2f}, {0, 0, 0}};
    f.AddModel("BODY\\body.x", {"FRM-BODY", true, {}, {{"ARM_L", false, {-1, 0, 0}}, {"ARM_R", false, {1, 0, 0}},
                                                        {"HEAD", false, {0, 2, 0}}, {"PAPA"}}, green});
    services::GetCommunicator().WriteSettingFloat("view", "field", 0.5f);
    ui::RenderChoices choices;
    choices.name = (f.root / "out.bmp").string();
    choices.width = 80;
    choices.height = 60;
    choices.antialias = false;
    if (const char* out = std::getenv("CORVINA_WRITE_REFERENCE")) {
        f.LoadCharacter();
        for (scene::CPartObject* part : f.doc.m_allParts)
            for (const auto& object : part->m_colorObjects) {
                if (object->generalName == text::Utf8ToSjis("肌")) object->objectColor = 0xFFC04020;
                if (object->generalName == text::Utf8ToSjis("手袋")) object->objectColor = 0xFF2040C0;
                object->Apply();
            }
        ASSERT_TRUE(f.doc.OnSaveDocument(std::filesystem::path(out) / "coloured.cvn"));
        choices.name = (std::filesystem::path(out) / "coloured.bmp").string();
        ASSERT_EQ(RenderToFile(f.doc, choices), RenderResult::Written);
        return;
    }
    ASSERT_TRUE(f.doc.OnOpenDocument(data / "coloured.cvn")) << ::testing::PrintToString(f.ShownTexts());
    ASSERT_EQ(RenderToFile(f.doc, choices), RenderResult::Written) << ::testing::PrintToString(f.ShownTexts());
    const auto rendered = os::ReadWholeFile(f.root / "out.bmp");
    const auto kept = os::ReadWholeFile(data / "coloured.bmp");
    ASSERT_TRUE(rendered && kept);
    Ref<dd::Surface> a = imaging::DecodeBmp(*rendered), b = imaging::DecodeBmp(*kept);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->Width(), b->Width());
    ASSERT_EQ(a->Height(), b->Height());
    int differing = 0, red = 0;
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x) {
            const uint32_t p = a->GetRgb(x, y), q = b->GetRgb(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(q >> shift & 0xFF)) > 2) {
                    ++differing;
                    break;
                }
            // The skin as stored: red well above green, never the model's green.
            red += (p >> 16 & 0xFF) > 2 * (p >> 8 & 0xFF) + 16;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(red, 8) << "the stored skin shows";
}

TEST_F(RenderFixture, WritesThePictureOfTheScene) {
    for (int antialias : {1, 0}) {
        SCOPED_TRACE(antialias);
        choices.antialias = antialias;
        ASSERT_EQ(RenderToFile(f.doc, choices), RenderResult::Written) << ::testing::PrintToString(f.ShownTexts());
        const auto bytes = os::ReadWholeFile(f.root / "out.bmp");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 54u + 120u * 30u);
        Ref<dd::Surface> picture = imaging::DecodeBmp(*bytes);
        ASSERT_TRUE(picture);
        // The lit quads of the character lie around the picture's centre; the corners stay
        // the cleared black.
        int lit = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) lit += picture->GetRgb(x, y) != 0;
        std::string rows;
        for (int y = 0; y < 30; ++y, rows += '\n')
            for (int x = 0; x < 40; ++x) rows += picture->GetRgb(x, y) ? '#' : '.';
        EXPECT_GT(lit, 20) << rows;
        EXPECT_EQ(picture->GetRgb(0, 0), 0u);
    }
    ASSERT_FALSE(f.ports.progress.dialogs.empty());
    EXPECT_EQ(text::SjisToUtf8(f.ports.progress.dialogs.back()->captions.front()), "シーンのレンダリング中");
    EXPECT_TRUE(f.ports.progress.dialogs.back()->closed);
}

// The render draws what it is handed, whatever the settings hold (what the dialog showed
// last time, or another program's): the file, its size, antialiasing, smoothing and
// transparency come from the choices, and the settings are left as they were.
TEST_F(RenderFixture, DrawsTheChoicesItIsGivenNotTheSettings) {
    services::CCommunicator& c = services::GetCommunicator();
    const std::string settingsName = (f.root / "settings.png").string();
    c.WriteSettingString("render", "name", settingsName);
    c.WriteSettingInt("render", "width", 64);
    c.WriteSettingInt("render", "height", 48);
    c.WriteSettingInt("render", "antialias", 1);
    c.WriteSettingInt("render", "smooth", 1);
    c.WriteSettingInt("render", "transparent", 1);
    f.ports.keyboard.shiftDown = true;  // would abandon the render had it smoothed

    const ui::RenderChoices chosen{(f.root / "chosen.bmp").string(), 24, 18, false, false, false};
    ASSERT_EQ(RenderToFile(f.doc, chosen), RenderResult::Written) << ::testing::PrintToString(f.ShownTexts());
    EXPECT_FALSE(std::filesystem::exists(settingsName));
    const auto bytes = os::ReadWholeFile(f.root / "chosen.bmp");
    ASSERT_TRUE(bytes);
    Ref<dd::Surface> picture = imaging::DecodeBmp(*bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 24);
    EXPECT_EQ(picture->Height(), 18);
    EXPECT_EQ(c.ReadSettingString("render", "name", ""), settingsName);
    EXPECT_EQ(c.ReadSettingInt("render", "width", 0), 64);
}

// After each picture written the viewer is started on it, with the path as its one
// argument; a failed render starts nothing, and a viewer that does not start says nothing.
TEST_F(RenderFixture, StartsTheViewerOnEachWrittenPicture) {
    const std::filesystem::path viewer = os::FindProgram("snapview");
    if (viewer.empty()) GTEST_SKIP() << "snapview is not built beside the tests nor on PATH";
    f.ports.processes.succeed = false;
    ASSERT_EQ(RenderToFile(f.doc, choices), RenderResult::Written);
    ASSERT_EQ(f.ports.processes.started.size(), 1u);
    EXPECT_EQ(f.ports.processes.started[0].program, viewer);
    EXPECT_EQ(f.ports.processes.started[0].arguments, std::vector<std::string>{(f.root / "out.bmp").string()});
    EXPECT_TRUE(f.ports.messageBox.shown.empty());

    choices.width = 0;
    EXPECT_EQ(RenderToFile(f.doc, choices), RenderResult::Failed);
    EXPECT_EQ(f.ports.processes.started.size(), 1u);

    // A kept pose's thumbnail is a picture the program reads back for itself: the viewer is
    // not started on it (it would find its file gone), and nothing of it is left behind.
    const size_t told = f.ports.messageBox.shown.size();
    const std::vector<uint8_t> thumbnail = RenderPoseThumbnail(f.doc);
    ASSERT_FALSE(thumbnail.empty());
    const Ref<dd::Surface> decoded = imaging::DecodeBmp(thumbnail);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Width(), kPoseThumbnailSide);
    EXPECT_EQ(f.ports.processes.started.size(), 1u);
    EXPECT_EQ(f.ports.messageBox.shown.size(), told);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        EXPECT_NE(entry.path().filename().string().rfind("corvina-pose-", 0), 0u) << entry.path();
}

TEST(FindProgram, BesideTheProgramThenOnPathNeverTheCurrentFolder) {
    EXPECT_TRUE(os::FindProgram("no-such-program-of-ours").empty());
    // sh is on every PATH; a program of that name is not beside the tests.
    EXPECT_EQ(os::FindProgram("sh").filename(), "sh");
    const std::filesystem::path beside = os::ProgramDirectory() / "snapview";
    if (std::filesystem::exists(beside)) EXPECT_EQ(os::FindProgram("snapview"), beside);
}

// The PNG read back by netpbm: colour and alpha of every pixel.
struct PngPixels {
    std::vector<uint32_t> rgb, alpha;
};
std::optional<PngPixels> ReadPngBack(const std::filesystem::path& path) {
    auto colour = corvina::testing::ReadPnmFrom("pngtopnm " + corvina::testing::Quote(path.string()));
    auto alpha = corvina::testing::ReadPnmFrom("pngtopnm -alpha " + corvina::testing::Quote(path.string()));
    if (!colour || !alpha) return std::nullopt;
    PngPixels p{colour->rgb, alpha->rgb};
    for (uint32_t& v : p.alpha) v &= 0xFF;
    return p;
}

TEST_F(RenderFixture, TransparentPngCarriesCoverageAsAlpha) {
    if (!corvina::testing::HaveCommand("pngtopnm")) GTEST_SKIP() << "install the packages of deps/imaging.txt";
    // The samples: the same scene at twice the size without antialiasing, over black.
    ASSERT_EQ(RenderToFile(f.doc, {(f.root / "samples.bmp").string(), 80, 60, false, false, false}),
              RenderResult::Written);
    Ref<dd::Surface> samples = imaging::DecodeBmp(*os::ReadWholeFile(f.root / "samples.bmp"));
    ASSERT_TRUE(samples);

    ASSERT_EQ(RenderToFile(f.doc, {(f.root / "out.PNG").string(), 40, 30, true, false, true}), RenderResult::Written);
    auto png = ReadPngBack(f.root / "out.PNG");
    ASSERT_TRUE(png);
    ASSERT_EQ(png->alpha.size(), 40u * 30u);
    for (int corner : {0, 39, 40 * 29, 40 * 30 - 1}) EXPECT_EQ(png->alpha[corner], 0u) << corner;
    int opaque = 0, edges = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The fixture's lit faces are never pure black: a covered sample is a lit one.
            uint32_t covered = 0, sum[3] = {0, 0, 0};
            for (int i = 0; i < 4; ++i) {
                const uint32_t s = samples->GetRgb(2 * x + i % 2, 2 * y + i / 2);
                if (!s) continue;
                ++covered;
                for (int ch = 0; ch < 3; ++ch) sum[ch] += s >> (16 - 8 * ch) & 0xFF;
            }
            const size_t at = static_cast<size_t>(y) * 40 + x;
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            ASSERT_EQ(png->alpha[at], 255 * covered / 4);
            if (!covered) continue;
            uint32_t mean = 0;
            for (int ch = 0; ch < 3; ++ch) mean |= sum[ch] / covered << (16 - 8 * ch);
            ASSERT_EQ(png->rgb[at], mean);
            opaque += covered == 4;
            edges += covered > 0 && covered < 4;
        }
    EXPECT_GT(opaque, 20);
    EXPECT_GT(edges, 10);
}

TEST_F(RenderFixture, NothingIsTransparentWithABackgroundOrInABmp) {
    if (!corvina::testing::HaveCommand("pngtopnm")) GTEST_SKIP() << "install the packages of deps/imaging.txt";
    services::CCommunicator& c = services::GetCommunicator();
    // A BMP has no alpha: asking for transparency changes nothing.
    choices.transparent = true;
    choices.name = (f.root / "plain.bmp").string();
    ASSERT_EQ(RenderToFile(f.doc, choices), RenderResult::Written);
    choices.transparent = false;
    choices.name = (f.root / "plain.png").string();
    ASSERT_EQ(RenderToFile(f.doc, choices), RenderResult::Written);
    Ref<dd::Surface> bmp = imaging::DecodeBmp(*os::ReadWholeFile(f.root / "plain.bmp"));
    auto plain = ReadPngBack(f.root / "plain.png");
    ASSERT_TRUE(bmp && plain);
    for (int i = 0; i < 40 * 30; ++i) {
        ASSERT_EQ(plain->rgb[i], bmp->GetRgb(i % 40, i / 40)) << i;
        ASSERT_EQ(plain->alpha[i], 255u) << i;
    }
    // A background picture fills the frame: every pixel opaque, the corners its colour.
    Ref<dd::Surface> backdrop = dd::Surface::Create(8, 8, dd::kFormatXrgb32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) backdrop->SetRaw(x, y, 0x3366CC);
    ASSERT_TRUE(imaging::WriteBmp24(f.root / "bg.bmp", *backdrop));
    c.WriteSettingString("render", "bg", (f.root / "bg.bmp").string());
    c.WriteSettingInt("bg", "render", 1);
    choices.transparent = true;
    choices.name = (f.root / "backdrop.png").string();
    ASSERT_EQ(RenderToFile(f.doc, choices), RenderResult::Written);
    auto withBackdrop = ReadPngBack(f.root / "backdrop.png");
    ASSERT_TRUE(withBackdrop);
    for (uint32_t a : withBackdrop->alpha) ASSERT_EQ(a, 255u);
    EXPECT_EQ(withBackdrop->rgb[0], 0x3366CCu);
    c.WriteSettingString("render", "bg", "");
}

// Each failure is told for what it is: a file that cannot be written by its name and the
// system's reason (before any work is done), no name at all as such, and only what is left,
// a picture too large for memory, with the lack-of-memory text. A caller that asks also
// learns why the file could not be written.
TEST_F(RenderFixture, FailuresAreReportedForWhatTheyAreAndWriteNothing) {
    std::filesystem::create_directories(f.root / "folder.bmp");
    std::filesystem::create_directories(f.root / "locked");
    std::filesystem::permissions(f.root / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string memory = "処理に必要なリソースが確保できません。";
    const std::string noName = "出力ファイルが指定されていません。";
    auto cannotWrite = [](const std::filesystem::path& p, std::errc e) {
        return "ファイル\"" + p.string() + "\"に書き込めません。\n(" + std::make_error_code(e).message() + ")";
    };
    struct Case {
        const char* what;
        int width;
        std::string name;
        std::error_code writeError;
        std::string text;  // the message, or its first line
    };
    std::vector<Case> cases = {
        {"folder missing", 40, (f.root / "no" / "such" / "out.bmp").string(),
         std::make_error_code(std::errc::no_such_file_or_directory),
         cannotWrite(f.root / "no" / "such" / "out.bmp", std::errc::no_such_file_or_directory)},
        {"a folder in the way", 40, (f.root / "folder.bmp").string(), std::make_error_code(std::errc::is_a_directory),
         cannotWrite(f.root / "folder.bmp", std::errc::is_a_directory)},
        {"PNG into a missing folder", 40, (f.root / "no" / "out.png").string(),
         std::make_error_code(std::errc::no_such_file_or_directory),
         cannotWrite(f.root / "no" / "out.png", std::errc::no_such_file_or_directory)},
        {"no name", 40, "", {}, noName},
        {"width zero", 0, (f.root / "out0.bmp").string(), {}, memory},
        {"too wide to double", 10000, (f.root / "out1.bmp").string(), {}, memory},
    };
    if (::geteuid() != 0)  // root writes into read-only folders
        cases.push_back({"folder not writable", 40, (f.root / "locked" / "out.bmp").string(),
                         std::make_error_code(std::errc::permission_denied),
                         cannotWrite(f.root / "locked" / "out.bmp", std::errc::permission_denied)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.ports.messageBox.shown.clear();
        choices.width = c.width;
        choices.name = c.name;
        std::error_code writeError = std::make_error_code(std::errc::interrupted);  // stale from before
        EXPECT_EQ(RenderToFile(f.doc, choices, nullptr, &writeError), RenderResult::Failed);
        EXPECT_EQ(writeError, c.writeError) << writeError.message();
        ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
        EXPECT_EQ(text::SjisToUtf8(f.ports.messageBox.shown[0].caption), "レンダリングに失敗しました");
        EXPECT_EQ(f.ports.messageBox.shown[0].icon, ui::MsgIcon::Error);
        const std::string shown = text::SjisToUtf8(f.ports.messageBox.shown[0].text);
        EXPECT_EQ(shown.substr(0, c.text.size()), c.text);
        if (c.text != memory) EXPECT_EQ(shown.find("メモリ"), std::string::npos);
        if (c.writeError != std::errc::is_a_directory && !c.name.empty())
            EXPECT_FALSE(std::filesystem::exists(c.name));
    }
    std::filesystem::permissions(f.root / "locked", std::filesystem::perms::owner_all);
}

TEST_F(RenderFixture, ShiftAfterSmoothingAbandonsSilently) {
    choices.smooth = true;
    f.ports.keyboard.shiftDown = true;
    EXPECT_EQ(RenderToFile(f.doc, choices), RenderResult::Abandoned);
    EXPECT_TRUE(f.ports.messageBox.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(f.root / "out.bmp"));
}

TEST_F(RenderFixture, SmoothingJoinsTheSkinOfTouchingParts) {
    // The left arm's quad ends where the body's starts: the body's first corner and the
    // arm's third lie on one point. Their normals meet halfway.
    Ref<rm::MeshBuilder> body = rm::RefCast<rm::MeshBuilder>(
        f.doc.FindPartByPath("BODY\\body.x")->GetModel()->GetVisuals().front());
    Ref<rm::MeshBuilder> arm = rm::RefCast<rm::MeshBuilder>(
        f.doc.FindPartByPath("BODY\\ARM_L\\arm.x")->GetModel()->GetVisuals().front());
    Ref<rm::MeshBuilder> head = rm::RefCast<rm::MeshBuilder>(
        f.doc.FindPartByPath("BODY\\HEAD\\head.x")->GetModel()->GetVisuals().front());
    arm->SetNormal(0, {1, 0, 0});
    SmoothJoints(0.01, f.doc);
    // The body's one normal also meets the right arm's afterwards; both moved off their own.
    EXPECT_LT(arm->Normals()[0].z, -0.1f);
    EXPECT_GT(body->Normals()[0].x, 0.1f);
    EXPECT_LT(body->Normals()[0].z, -0.1f);
    EXPECT_NEAR(rm::Modulus(body->Normals()[0]), 1.0f, 1e-5);
    EXPECT_EQ(head->Normals()[0], (rm::Vector{0, 0, -1}));  // touches nothing
    ASSERT_FALSE(f.ports.progress.dialogs.empty());
    EXPECT_EQ(text::SjisToUtf8(f.ports.progress.dialogs.back()->captions.back()), "断面ｽﾑｰｼﾞﾝｸﾞ (SHIFT:中止)");
    EXPECT_TRUE(f.ports.progress.dialogs.back()->closed);
}

}  // namespace
}  // namespace corvina::render
