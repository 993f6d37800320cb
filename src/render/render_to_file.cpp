/*
 * Renders the document's scene into a picture file. RenderToFile checks the output path and style
 * choices, optionally smooths joints, and opens a progress scope. The plain shaded picture is
 * drawn once on a software device, at double size when antialiased, and reduced by ReducePicture.
 * A transparent PNG without a background picture is drawn twice, over black and over white, and
 * ReduceMatte recovers colour and alpha. Every other style, ground shadow, turnaround or parallel
 * lens goes through RenderStyled, which records tags where needed and writes legend text files
 * beside depth and part-colour pictures. Failures are reported in a message box, and a
 * scene-changed notice follows.
 */
#include "render/render_to_file.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "imaging/bmp.h"
#include "imaging/picture.h"
#include "imaging/png.h"
#include "platform/dd/draw.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/rm/device.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"
#include "platform/text/sjis.h"
#include "platform/ui/ports.h"
#include "render/messages.h"
#include "render/smoothing.h"
#include "render/styles.h"
#include "view3d/parallel_lens.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "view3d/devices.h"
#include "view3d/ground_shadow.h"

namespace corvina::render {

namespace {

// The tolerance handed to SmoothJoints when the choices ask for joint smoothing before rendering.
constexpr double kSmoothingTolerance = 0.01;

using namespace msg;

// Every render failure uses the error icon, an OK button and the same caption.
void ReportFailure(const text::CoreText& text) {
    ui::MessageBox(text, FailureCaption(), ui::MsgButtons::Ok, ui::MsgIcon::Error);
}

void ReportCannotWrite(const std::string& path, const std::error_code& why) {
    // The path is turned into Shift-JIS and the system's UTF-8 reason into Shift-JIS, filling the
    // two %s of CannotWriteText in that order.
    ReportFailure(scene::msg::Format(CannotWriteText(), {os::FileNameToSjis(path), text::Utf8ToSjis(why.message())}));
}

// Why a picture could not be written at path, found before the work of rendering it: the
// folder missing or not writable, or a folder in the file's place. Empty when it looks
// writable; the write itself still has the last word.
std::error_code OutputProblem(const std::string& path) {
    const std::filesystem::path file(path);
    // A bare name such as "out.png" has no parent path, so the current directory is the folder
    // checked.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    struct stat st {};
    // A missing folder gives the system's own error, for example "No such file or directory",
    // which the message then shows.
    if (::stat(folder.c_str(), &st) != 0) return {errno, std::generic_category()};
    if (!S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::not_a_directory);
    // The file itself may well not exist yet; only an existing directory in its place counts as a
    // problem.
    if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    // Creating or replacing an entry needs both write and search permission on the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return {errno, std::generic_category()};
    return {};
}

bool CanOpen(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports a missing path, a folder or an unreadable parent as false
    // instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

// Stretches the background picture over the whole surface; a picture that cannot be used
// is left out without a word. True when the picture now fills the surface.
bool DrawBackground(dd::Surface& surface) {
    const std::string path = scene::ReadSetting(services::kBackgroundPicture);
    // Unlike the options panel, the renderer takes a missing switch as on: a picture named
    // by hand or by an older file is drawn.
    const services::IntSetting& forRender = services::kBackgroundForRender;
    // The picture is drawn only when a path is set, the switch reads 1 (or is absent), and the
    // path names an existing regular file.
    if (path.empty() || scene::ReadSettingInt(forRender.section, forRender.name, 1) != 1 || !CanOpen(path)) return false;
    Ref<dd::Surface> picture = imaging::LoadPicture(path);
    if (!picture) return false;
    bool done = false;
    // Unless the setting turns it off, StretchCopy is tried first. StretchBlt with a plain source
    // copy is the fallback, both when it is off and when StretchCopy fails.
    if (scene::ReadSetting(services::kNoHardware2D) == 0)
        done = dd::StretchCopy(surface, surface.Bounds(), *picture, picture->Bounds());
    if (!done) done = dd::StretchBlt(surface, surface.Bounds(), *picture, picture->Bounds(), dd::RasterOp::SrcCopy);
    // On false the surface keeps whatever the caller cleared it to.
    return done;
}

// The percentage of rows done, shown each time it changes.
class RowProgress {
public:
    // The text is held by reference, so it must outlive this object. Callers only make one after
    // checking that rows is at least 1.
    RowProgress(ui::IProgressDialog* progress, const text::CoreText& text, int rows)
        : m_progress(progress), m_text(text), m_rows(rows) {}
    void Row(int row) {
        if (!m_progress) return;
        // The product is formed in 64 bits so large row counts cannot overflow. For example, row
        // 37 of 200 gives 18.
        const int percent = static_cast<int>(100ll * row / m_rows);
        // m_shown starts at -1, so row 0 always shows 0%. After that the dialog is touched at most
        // once per whole percent, about 101 times for any height.
        if (percent == m_shown) return;
        m_progress->SetText(m_text);
        m_progress->SetPos(percent);
        m_shown = percent;
    }

private:
    ui::IProgressDialog* m_progress;
    const text::CoreText& m_text;
    int m_rows;
    int m_shown = -1;
};

Ref<dd::Surface> CopySurface(const dd::Surface& from) {
    Ref<dd::Surface> copy = dd::Surface::Create(from.Width(), from.Height(), from.Format());
    // A null copy is returned as it is. The pixels move as one block of pitch times height bytes,
    // so row padding comes along.
    if (copy) std::memcpy(copy->Pixels(), from.Pixels(), static_cast<size_t>(from.Pitch()) * from.Height());
    return copy;
}

// The software RGB emulation driver, whatever driver the view uses; null when the system
// reports none, and the render then fails like any device that cannot be made.
const rm::DriverGuid* PictureDriver() {
    view3d::DeviceTable& table = view3d::GetDeviceTable();
    // Devices are enumerated only the first time, when the table is still empty.
    if (table.count == 0) view3d::EnumerateDevices();
    const int index = view3d::FindDevice("RGB E");
    return index >= 0 ? &table.records[static_cast<size_t>(index)].guid : nullptr;
}

// The choices beyond the plain shaded picture.
struct StyleChoices {
    Style style = Style::Shaded;
    int lineWidth = 2, bands = 3, values = 3;
    bool groundShadow = false;
    int turnaround = 0;  // views; 0: one picture from the camera
    bool ortho = false;
    // Only a picture that passes this check takes RenderToFile's single-viewport path; all others
    // go to RenderStyled.
    bool Plain() const { return style == Style::Shaded && !groundShadow && turnaround == 0 && !ortho; }
};

// Out-of-range numbers (an edited settings file, a caller's slip) fall back to what the
// dialog could have offered.
StyleChoices StyleChoicesOf(const ui::RenderChoices& choices) {
    StyleChoices c;
    c.style = StyleFromSetting(choices.style);
    // For example, a width of 0 becomes 1 and 12 becomes 8, and bands of 7 become 4.
    c.lineWidth = std::clamp(choices.lineWidth, 1, 8);
    c.bands = std::clamp(choices.bands, 2, 4);
    // Any value but 5, including 0 or 4, falls back to 3.
    c.values = choices.values == 5 ? 5 : 3;
    c.groundShadow = choices.groundShadow;
    const int views = choices.turnaround;
    // Only 2, 3, 4 and 8 views are kept; any other count, such as 5, gives a single picture from
    // the camera.
    c.turnaround = views == 2 || views == 3 || views == 4 || views == 8 ? views : 0;
    // The lens is the view's, as the field of view is.
    c.ortho = scene::ReadSetting(services::kLensOrtho) == 1;
    return c;
}

using view3d::FigureGeometry;
using view3d::FloorShadow;
using view3d::GatherFigure;
using view3d::kShadowStrength;
using view3d::MakeFloorShadow;
using view3d::SampleRays;
using view3d::ShadowAt;
using view3d::ShadowBox;
using view3d::SunDirection;

// The label a part goes by: its item's text in the outline, or its model's path.
std::string PartLabel(const scene::CMainDoc& doc, const scene::CPartObject* part) {
    const scene::Outline& outline = doc.GetOutline();
    // Items that hold the part directly are searched first. Then folder items whose part the
    // document resolves are searched, and the model's path is the last resort.
    for (const auto& [item, p] : outline.ItemsWithPart())
        if (p == part) return outline.Label(item);
    for (scene::OutlineId item : outline.ItemsWithDir())
        if (doc.FindPartForItem(item) == part) return outline.Label(item);
    return part->m_strPath;
}

std::filesystem::path LegendPath(const std::string& picture, const char* kind) {
    std::filesystem::path path(picture);
    // Only the last extension is replaced: "out.png" with kind "ids" becomes "out.ids.txt",
    // "a.b.png" becomes "a.b.ids.txt", and "out" becomes "out.ids.txt".
    path.replace_extension(std::string(".") + kind + ".txt");
    return path;
}

bool WriteText(const std::filesystem::path& path, const std::string& text, std::error_code* error) {
    // The text's bytes are written unchanged through an atomic replace, and error receives the
    // system's reason on failure.
    return os::WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

// Everything RenderStyled needs, gathered by RenderToFile. The progress text is held by value; the
// document and progress dialog are borrowed.
struct StyledJob {
    scene::CMainDoc& doc;
    const RenderView* view;
    StyleChoices choices;
    std::string output;
    int width, height;
    bool antialias, transparent;
    ui::IProgressDialog* progress;
    text::CoreText progressText;
};

// The legend of a part-colour picture: each part drawn, with its colour, in the labels' order.
bool WriteIdsLegend(const StyledJob& job, const Samples& samples, const std::vector<std::string>& labels,
                    const std::vector<uint32_t>& partColors, std::error_code* written) {
    const int sw = samples.width, sh = samples.height;
    // One flag per label; only labels whose key shows up in at least one sample are listed.
    std::vector<bool> drawn(labels.size(), false);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const uint32_t key = PartKeyOf(samples, samples.tags[static_cast<size_t>(y) * sw + x]);
            // Key 0 marks nothing. A key k marks labels[k - 1], and keys past the end of the
            // labels are ignored.
            if (key > 0 && key - 1 < drawn.size()) drawn[key - 1] = true;
        }
    std::vector<size_t> order;
    for (size_t k = 0; k < labels.size(); ++k)
        if (drawn[k]) order.push_back(k);
    // The sort compares the Shift-JIS bytes; a stable sort keeps equal labels in document order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return labels[a] < labels[b]; });
    std::string legend;
    for (size_t k : order) {
        char colour[16];
        // Each line is "#RRGGBB", a tab and the UTF-8 label; a colour of 0x12AB34 prints as
        // "#12AB34".
        std::snprintf(colour, sizeof colour, "#%06X\t", partColors[k] & 0xFFFFFF);
        legend += colour;
        legend += text::SjisToUtf8(labels[k]);
        legend += "\n";
    }
    return WriteText(LegendPath(job.output, "ids"), legend, written);
}

// Every picture but the plain shaded one: drawn (with tags where the style needs them), then
// taken apart by its style.
bool RenderStyled(const StyledJob& job, rm::RetainedMode& rmObject, std::error_code* written) {
    const StyleChoices& c = job.choices;
    // Only styles that antialias render at double size; the others draw one sample per pixel even
    // when antialiasing is chosen.
    const int scale = job.antialias && StyleAntialiases(c.style) ? 2 : 1;
    const int views = c.turnaround > 0 ? c.turnaround : 1;
    // Each view gets an equal column. For example, width 1000 with 3 views gives 333, and the one
    // leftover column is painted black further down.
    const int cellWidth = job.width / views;
    // The limits are divided rather than the sides multiplied, so an oversized request fails here
    // instead of overflowing.
    if (cellWidth < 1 || job.width > dd::kMaxSurfaceSide / scale || job.height > dd::kMaxSurfaceSide / scale) return false;
    const int sw = job.width * scale, sh = job.height * scale;
    Ref<dd::Surface> surface = dd::Surface::Create(sw, sh, dd::kFormatXrgb32);
    const rm::DriverGuid* driver = PictureDriver();
    Ref<rm::Device> device = surface && driver ? rmObject.CreateDeviceFromSurface(surface, driver) : nullptr;
    if (!device) return false;
    // Only the styles that tell parts or faces apart pay for recording them.
    device->EnableTags(c.style == Style::Line || c.style == Style::Toon || c.style == Style::Ids);
    device->SetQuality(view3d::PictureQualityForMode(scene::ReadSetting(services::kShadingMode)));
    device->SetDither(false);
    device->SetTextureQuality(rm::TextureQuality::MipLinear);
    device->SetShades(256);

    // A turnaround has its own camera, square to the figure; one view uses the view's.
    Ref<rm::Frame> ownRoot, ownCamera;
    // A turnaround always builds its own root and camera. A single view borrows the view's frames
    // only when both are given.
    rm::Frame* root = job.view && c.turnaround == 0 ? job.view->root : nullptr;
    rm::Frame* camera = job.view && c.turnaround == 0 ? job.view->camera : nullptr;
    if (!root || !camera) {
        ownRoot = rmObject.CreateFrame(nullptr);
        ownCamera = rmObject.CreateFrame(ownRoot.Get());
        root = ownRoot.Get();
        camera = ownCamera.Get();
    }
    scene::CMainDoc& doc = job.doc;
    // The scene is hung under the render root for this call only. Unhang takes it off again on
    // every return below, including early failures.
    root->AddChild(doc.m_lpfRoot);
    struct Unhang {
        rm::Frame* root;
        rm::Frame* scene;
        ~Unhang() { root->DeleteChild(scene); }
    } unhang{root, doc.m_lpfRoot.Get()};

    // Without a character frame, the whole scene is treated as the figure.
    rm::Frame* character = doc.m_lpfCharacter ? doc.m_lpfCharacter.Get() : doc.m_lpfRoot.Get();
    FigureGeometry figure;
    // Only the lens, the sheet and the shadow need the figure's shape.
    if (c.ortho || c.turnaround > 0 || c.groundShadow) GatherFigure(*character, character->GetWorldMatrix(), figure);

    // Parts by their model frames, numbered from 1 in the document's order; the labels give
    // the ids their colours (key 1 is what belongs to no part).
    std::unordered_map<const rm::Frame*, uint32_t> partOf;
    // Entry 0 is the empty label of what belongs to no part, so part numbers start at 1 and equal
    // their index in labels.
    std::vector<std::string> labels{""};
    for (scene::CPartObject* part : doc.m_allParts) {
        // Parts without a model are skipped. Two parts sharing a model keep both labels, but the
        // map points at the later one.
        if (!part || !part->GetModel()) continue;
        partOf[part->GetModel()] = static_cast<uint32_t>(labels.size());
        labels.push_back(PartLabel(doc, part));
    }

    float front = scene::ReadSetting(services::kFrontClip), back = scene::ReadSetting(services::kBackClip);
    const float field = scene::ReadSetting(services::kLensField);
    float orthoHalf = 0;
    rm::Vector centre{};
    float radius = 0;
    if (figure.box) {
        centre = (figure.box->min + figure.box->max) * 0.5f;
        for (const rm::Vector& p : figure.points)
            radius = std::max(radius, std::hypot(p.x - centre.x, p.z - centre.z));
    }
    const Ref<rm::Frame> characterRef(character);
    // Kept so that the turns below can be applied from the original pose and undone afterwards.
    const rm::Matrix keptTransform = character->GetTransform();
    if (c.turnaround > 0) {
        const float height = figure.box ? figure.box->max.y - figure.box->min.y : 1.0f;
        const float cellSamples = static_cast<float>(cellWidth * scale), sheetSamples = static_cast<float>(sh);
        const float larger = std::max(cellSamples, sheetSamples);
        // The larger of two fits is taken: the radius with a 10% margin across a cell, and half
        // the height with a 10% margin (0.55) down the sheet, each scaled to the larger side. For
        // radius 1, height 2, a 400-sample cell and an 800-sample sheet: 1.1·800/400 = 2.2 against
        // 0.55·2·800/800 = 1.1, so 2.2.
        orthoHalf = std::max({1.1f * std::max(radius, 1e-3f) * larger / cellSamples, 0.55f * std::max(height, 1e-3f) * larger / sheetSamples});
        const float distance = radius + front + 1.0f;
        // The camera stands radius + front + 1 away, so the nearest point lies beyond the front
        // clip. The back clip is pushed out far enough to reach the figure's far side.
        back = std::max(back, distance + radius + 1.0f);
        // The camera is placed in front of the centre along -z, looking along +z with y up.
        camera->SetPosition(root, {centre.x, centre.y, centre.z - distance});
        camera->SetOrientation(root, {0, 0, 1}, {0, 1, 0});
    } else if (c.ortho) {
        // A single parallel view takes its extent from the view's camera and the figure's centre.
        orthoHalf = view3d::ParallelHalfExtent(*camera, centre, front);
    }

    std::vector<Ref<rm::Viewport>> viewports;
    for (int v = 0; v < views; ++v) {
        // Turnaround cells sit side by side from x = 0 in samples; a single view covers the whole
        // surface.
        const int x = c.turnaround > 0 ? v * cellWidth * scale : 0;
        const int w = c.turnaround > 0 ? cellWidth * scale : sw;
        Ref<rm::Viewport> viewport = rmObject.CreateViewport(device, Ref<rm::Frame>(camera), x, 0, w, sh);
        if (!viewport) return false;
        viewport->SetFront(front);
        viewport->SetBack(back);
        viewport->SetField(field);
        // A zero extent leaves the viewport in perspective. That is the case for a single view
        // with the ordinary lens, and whenever ParallelHalfExtent returns zero or less.
        if (orthoHalf > 0) viewport->SetOrthographic(orthoHalf);
        // The viewport keeps a pointer to partOf, which lives until this function returns.
        viewport->SetTagParts(&partOf);
        viewport->ForceUpdate(0, 0, viewport->GetWidth(), viewport->GetHeight());
        // Transparency applies only to the shaded style here; other styles are made transparent
        // later through their layer.
        if (job.transparent && c.style == Style::Shaded) viewport->SetBackground(0xFF000000);
        // Clearing must come before the background picture and the renders below, or it would wipe
        // them.
        viewport->Clear(rm::Viewport::kClearAll);
        viewports.push_back(viewport);
    }
    // Only a turnaround whose width does not divide evenly by the view count has leftover columns.
    if (c.turnaround > 0 && sw > views * cellWidth * scale) {
        // The columns the cells leave over at the right.
        dd::FillRect(*surface, {views * cellWidth * scale, 0, sw, sh}, 0);
    }
    if (job.progress) {
        job.progress->SetText(job.progressText);
        job.progress->SetPos(40);
    }
    // The background picture is drawn between the clear and the render, so the figure lands on top
    // of it.
    if (c.style == Style::Shaded && !job.transparent) DrawBackground(*surface);

    const rm::Vector sun = c.groundShadow ? SunDirection(*doc.m_lpfRoot, doc.m_lpfRoot->GetWorldMatrix()) : rm::Vector{};
    // A sun pointing down casts along its own direction; any other sun, or no shadow, falls
    // straight down.
    const rm::Vector fall = sun.y < 0 ? sun : rm::Vector{0, -1, 0};
    std::vector<FloorShadow> shadows(static_cast<size_t>(views));
    // Turns of a turnaround: front, then equal steps about the vertical through the figure's
    // centre; three views are front, side and back.
    std::vector<float> turns;
    for (int v = 0; v < views; ++v)
        turns.push_back(views == 3 ? static_cast<float>(v) * 0.5f * std::numbers::pi_v<float>
                                   : 2.0f * std::numbers::pi_v<float> * static_cast<float>(v) / static_cast<float>(views));
    bool ok = true;
    for (int v = 0; v < views && ok; ++v) {
        FigureGeometry turned;
        const FigureGeometry* shadowOf = &figure;
        if (c.turnaround > 0) {
            const rm::Matrix parent = character->GetParentWorldMatrix();
            const rm::Matrix turn = rm::Matrix::Translation(-centre) * rm::Matrix::RotationAxis({0, 1, 0}, turns[static_cast<size_t>(v)]) *
                                    rm::Matrix::Translation(centre);
            const std::optional<rm::Matrix> fromWorld = rm::Inverse(parent);
            // The turn is built in world space about the vertical through the centre, then moved
            // back into the parent's space. The result replaces the local transform, based on the
            // kept pose each time, so turns never accumulate.
            character->AddTransform(rm::CombineType::Replace, keptTransform * parent * turn * fromWorld.value_or(rm::Matrix{}));
            if (c.groundShadow) {
                // With a turnaround, the shadow must come from the turned figure, not from the
                // pose gathered before.
                GatherFigure(*character, character->GetWorldMatrix(), turned);
                shadowOf = &turned;
            }
        }
        // The loop stops at the first view that fails to render.
        ok = viewports[static_cast<size_t>(v)]->Render(*root);
        if (c.groundShadow) shadows[static_cast<size_t>(v)] = MakeFloorShadow(*shadowOf, fall);
    }
    // The original pose is restored whether or not every view rendered.
    character->AddTransform(rm::CombineType::Replace, keptTransform);
    device->Update();
    if (!ok) return false;
    if (job.progress) {
        job.progress->SetText(job.progressText);
        job.progress->SetPos(80);
    }

    Samples samples;
    samples.color = reinterpret_cast<const uint32_t*>(surface->Pixels());
    samples.tags = device->Tags();
    samples.depth = device->Depth();
    samples.width = sw;
    samples.height = sh;
    samples.stride = sw;
    samples.surfaces = viewports.front()->TagSurfaces();
    samples.viewport = viewports.front().Get();
    samples.pool = &device->Raster().Pool();
    // Samples are addressed with a stride of sw pixels, so a surface with padded rows cannot be
    // read this way and the picture fails.
    if (surface->Pitch() != sw * 4) return false;

    if (c.style == Style::Depth) {
        float nearest = 0, farthest = 0;
        const std::vector<uint16_t> map = DepthMap(samples, &nearest, &farthest);
        // The depth picture is a 16-bit grey PNG. RenderToFile already refused other extensions
        // for this style.
        if (!imaging::WritePngGrey16(job.output, map, sw, sh, written)) return false;
        char legend[160];
        // Distances along the camera's axis, in the scene's units, and the samples they became.
        std::snprintf(legend, sizeof legend, "nearest\t%.4f\t65535\nfarthest\t%.4f\t1\nbackground\t-\t0\n", nearest,
                      farthest);
        return WriteText(LegendPath(job.output, "depth"), legend, written);
    }

    std::vector<uint32_t> partColors;
    // Colours are computed only for part-colour pictures and are indexed like labels.
    if (c.style == Style::Ids) partColors = PartColors(labels);
    StyleParams params;
    params.style = c.style;
    // The width is given in pixels and doubled for antialiased styles, so 2 pixels become 4
    // samples.
    params.lineWidthSamples = c.lineWidth * scale;
    params.bands = c.bands;
    params.values = c.values;
    // The ground shadow's darkness at each picture pixel, where the figure leaves the floor.
    std::vector<float> shade;
    if (c.groundShadow) {
        // The shade is kept per output pixel, not per sample.
        shade.assign(static_cast<size_t>(job.width) * job.height, 0.0f);
        std::vector<SampleRays> rays;
        for (const Ref<rm::Viewport>& viewport : viewports) rays.push_back(SampleRays::Of(*viewport));
        // Each view's shadow only where its grid can show: its columns of the sheet, within
        // the box its grid makes on the picture.
        std::vector<dd::Rect> boxes;
        for (int v = 0; v < views; ++v) {
            const int left = c.turnaround > 0 ? v * cellWidth : 0;
            // The last cell reaches the picture's right edge, so the leftover columns can still
            // carry shadow.
            const int right = c.turnaround > 0 && v < views - 1 ? (v + 1) * cellWidth : job.width;
            dd::Rect box = ShadowBox(shadows[static_cast<size_t>(v)], *viewports[static_cast<size_t>(v)], scale,
                                     {left, 0, right, job.height});
            boxes.push_back(box);
        }
        // Rows are handed out in ranges [first, last). Each range writes only its own rows of
        // shade.
        ForRows(samples.pool, job.height, [&](int first, int last) {
            for (int py = first; py < last; ++py)
                for (size_t v = 0; v < boxes.size(); ++v) {
                    const dd::Rect& box = boxes[v];
                    if (py < box.top || py >= box.bottom) continue;
                    // Each pixel's centre is measured in samples: pixel 10 at scale 2 samples at
                    // 21.
                    for (int px = box.left; px < box.right; ++px)
                        shade[static_cast<size_t>(py) * job.width + px] =
                            kShadowStrength * ShadowAt(shadows[v], rays[v], (static_cast<float>(px) + 0.5f) * static_cast<float>(scale),
                                                       (static_cast<float>(py) + 0.5f) * static_cast<float>(scale));
                }
        });
    }
    auto shadeAt = [&](int sx, int sy) {
        // Sample coordinates are mapped down to their pixel: sample (21, 7) at scale 2 reads pixel
        // (10, 3).
        return shade.empty() ? 0.0f : shade[static_cast<size_t>(sy / scale) * job.width + sx / scale];
    };

    const bool keepAlpha = job.transparent && imaging::IsPngPath(job.output);
    Ref<dd::Surface> picture;
    if (!keepAlpha) {
        // Part colours are drawn on black and every other style on white.
        const uint32_t paper = c.style == Style::Ids ? 0x000000 : 0xFFFFFF;
        if (c.style == Style::Shaded && shade.empty()) {
            // A shaded picture with nothing to darken is only averaged down, as on the plain path.
            picture = ReducePicture(*surface, job.width, job.height, scale > 1);
        } else {
            // Styled and reduced in one pass over the samples.
            picture = dd::Surface::Create(job.width, job.height, dd::kFormatXrgb32);
            if (picture)
                ReduceStyle(samples, params, partColors, paper, shade, scale, job.width, job.height,
                            reinterpret_cast<uint32_t*>(picture->Pixels()), picture->Pitch() / 4);
        }
        if (!picture) return false;
    } else {
        Layer layer = StyleLayer(samples, params, partColors);
        ForRows(samples.pool, sh, [&](int first, int last) {
            for (int y = first; y < last; ++y)
                for (int x = 0; x < sw; ++x) {
                    const size_t i = static_cast<size_t>(y) * sw + x;
                    const float by = shadeAt(x, y);
                    // Samples with no shadow, or where the figure itself is drawn, keep what the
                    // style gave them.
                    if (by <= 0 || Covered(samples, static_cast<ptrdiff_t>(i))) continue;
                    // Under what the figure leaves uncovered (on line art, its inside too).
                    if (layer.alpha[i] == 0) {
                        layer.rgb[i] = 0;
                        // The shadow becomes black with the shade as its opacity; a shade of 0.5
                        // gives alpha 128.
                        layer.alpha[i] = static_cast<uint8_t>(255 * by + 0.5f);
                    }
                }
        });
        const uint32_t paper = c.style == Style::Ids ? 0x000000 : 0xFFFFFF;
        std::vector<uint8_t> alpha;
        const std::vector<uint32_t> pixels =
            ReduceLayer(layer, job.width, job.height, scale, paper, keepAlpha ? &alpha : nullptr, samples.pool);
        picture = dd::Surface::Create(job.width, job.height, dd::kFormatXrgb32);
        if (!picture || pixels.empty()) return false;
        for (int y = 0; y < job.height; ++y)
            std::memcpy(picture->Row(y), pixels.data() + static_cast<size_t>(y) * job.width, static_cast<size_t>(job.width) * 4);
        if (keepAlpha) {
            const bool pictureWritten = imaging::WritePng(job.output, *picture, alpha, written);
            // Any style other than part colours is finished once the picture is written; part
            // colours also need the legend.
            if (!pictureWritten || c.style != Style::Ids) return pictureWritten;
            return WriteIdsLegend(job, samples, labels, partColors, written);
        }
    }
    // The format follows the file's extension: PNG without alpha, otherwise a 24-bit BMP.
    const bool pictureWritten = imaging::IsPngPath(job.output) ? imaging::WritePng(job.output, *picture, {}, written)
                                                               : imaging::WriteBmp24(job.output, *picture, written);
    if (!pictureWritten || c.style != Style::Ids) return pictureWritten;
    return WriteIdsLegend(job, samples, labels, partColors, written);
}



}  // namespace

Ref<dd::Surface> ReducePicture(const dd::Surface& rendered, int width, int height, bool antialias,
                               ui::IProgressDialog* progress, const text::CoreText& text) {
    const int scale = antialias ? 2 : 1;
    // A null result follows for an empty size, a source smaller than the size times the scale, or
    // any format other than 32-bit XRGB.
    if (width < 1 || height < 1 || rendered.Width() < width * scale || rendered.Height() < height * scale ||
        rendered.Format() != dd::kFormatXrgb32)
        return nullptr;
    Ref<dd::Surface> out = dd::Surface::Create(width, height, dd::kFormatXrgb32);
    if (!out) return nullptr;
    RowProgress rowProgress(progress, text, height);
    for (int row = 0; row < height; ++row) {
        // Rows are visited from the bottom up, and progress counts rows done, not the row index.
        const int y = height - 1 - row;
        rowProgress.Row(row);
        uint32_t* dst = reinterpret_cast<uint32_t*>(out->Row(y));
        if (!antialias) {
            const uint32_t* src = reinterpret_cast<const uint32_t*>(rendered.Row(y));
            // The top byte is masked off, so the written pixels carry no alpha.
            for (int x = 0; x < width; ++x) dst[x] = src[x] & 0xFFFFFF;
            continue;
        }
        const uint32_t* top = reinterpret_cast<const uint32_t*>(rendered.Row(2 * y));
        const uint32_t* bottom = reinterpret_cast<const uint32_t*>(rendered.Row(2 * y + 1));
        for (int x = 0; x < width; ++x) {
            const uint32_t p[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
            uint32_t pixel = 0;
            for (int shift : {16, 8, 0}) {
                uint32_t sum = 0;
                for (uint32_t q : p) sum += (q >> shift) & 0xFF;
                // Each channel is the truncated mean of its 2×2 block: red samples of 10, 20, 30
                // and 41 sum to 101 and give 25.
                pixel |= (sum / 4) << shift;
            }
            dst[x] = pixel;
        }
    }
    return out;
}

MattedPicture ReduceMatte(const dd::Surface& overBlack, const dd::Surface& overWhite, int width, int height,
                          bool antialias, ui::IProgressDialog* progress, const text::CoreText& text) {
    const int scale = antialias ? 2 : 1;
    // Both renders must pass the same checks, or the result is empty.
    for (const dd::Surface* s : {&overBlack, &overWhite})
        if (width < 1 || height < 1 || s->Width() < width * scale || s->Height() < height * scale ||
            s->Format() != dd::kFormatXrgb32)
            return {};
    MattedPicture out{dd::Surface::Create(width, height, dd::kFormatXrgb32), {}};
    if (!out.colour) return {};
    out.alpha.resize(static_cast<size_t>(width) * height);
    RowProgress rowProgress(progress, text, height);
    const int samples = scale * scale;
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        rowProgress.Row(row);
        uint32_t* dst = reinterpret_cast<uint32_t*>(out.colour->Row(y));
        uint8_t* alpha = out.alpha.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // Over black a sample holds its colour already multiplied by its alpha; over white
            // it has gained what shows through, 255 - alpha in each channel.
            uint32_t alphaSum = 0, premultiplied[3] = {0, 0, 0};
            for (int i = 0; i < samples; ++i) {
                // Sample i is read within the pixel's block row by row: at scale 2, i = 0..3 reads
                // offsets (0,0), (1,0), (0,1) and (1,1).
                const int sx = scale * x + i % scale, sy = scale * y + i / scale;
                const uint32_t black = reinterpret_cast<const uint32_t*>(overBlack.Row(sy))[sx];
                const uint32_t white = reinterpret_cast<const uint32_t*>(overWhite.Row(sy))[sx];
                int through = 0;
                for (int c = 0; c < 3; ++c) {
                    const int shift = 16 - 8 * c;
                    const int b = black >> shift & 0xFF, w = white >> shift & 0xFF;
                    through += std::max(0, w - b);
                    premultiplied[c] += b;
                }
                // A covered sample looks the same over both backgrounds and gets alpha 255. Bare
                // background (0 over black, 255 over white) gives through 765 and alpha 0. A
                // half-covered sample, 64 over black and 191 over white, gives through 381 and
                // alpha 128.
                alphaSum += 255 - std::min(255, (through + 1) / 3);
            }
            alpha[x] = static_cast<uint8_t>(alphaSum / samples);
            uint32_t pixel = 0;
            if (alphaSum > 0)
                for (int c = 0; c < 3; ++c)
                    pixel |= std::min<uint32_t>(255, premultiplied[c] * 255 / alphaSum) << (16 - 8 * c);
            dst[x] = pixel;
        }
    }
    return out;
}

RenderResult RenderToFile(scene::CMainDoc& doc, const ui::RenderChoices& choices, const RenderView* view,
                          std::error_code* writeError, AfterRender after) {
    // Cleared first, so a caller sees an empty code unless this call failed to write.
    if (writeError) writeError->clear();
    rm::RetainedMode* rmObject = scene::SceneRm();
    if (!rmObject || !doc.m_lpfRoot) return RenderResult::Failed;

    // A file that cannot be written is told before the work, not after it.
    const std::string& output = choices.name;
    if (output.empty()) {
        ReportFailure(NoOutputText());
        return RenderResult::Failed;
    }
    // Checked before any rendering, so a bad path costs nothing but the message.
    if (const std::error_code problem = OutputProblem(output)) {
        if (writeError) *writeError = problem;
        ReportCannotWrite(output, problem);
        return RenderResult::Failed;
    }

    const StyleChoices style = StyleChoicesOf(choices);
    // Only a PNG can hold the 16-bit depth samples.
    if (style.style == Style::Depth && !imaging::IsPngPath(output)) {
        ReportFailure(DepthNeedsPngText());
        return RenderResult::Failed;
    }

    if (choices.smooth) {
        SmoothJoints(kSmoothingTolerance, doc);
        // Holding Shift during smoothing abandons the render. No file is written and no
        // scene-changed notice is posted.
        if (ui::IsShiftDown()) return RenderResult::Abandoned;
    }

    const bool antialias = choices.antialias;
    const int width = choices.width;
    const int height = choices.height;
    const int scale = antialias ? 2 : 1;
    // A PNG can keep what the scene does not cover transparent; a BMP has no alpha.
    const bool transparent = choices.transparent && imaging::IsPngPath(output);

    bool ok = false;
    std::error_code written;  // the system's reason when the file could not be written
    {
        // The scope closes at the end of this block, before any message box below is shown.
        ui::ProgressScope progress(RenderingCaption());
        progress->SetText(PreparingText());
        progress->SetRange(0, 100);

        // The sides are checked before they are doubled, so the product cannot overflow.
        Ref<dd::Surface> surface;
        // The styled path leaves surface null. Device and viewport then stay null too, and the
        // rest of this block is skipped.
        if (!style.Plain()) {
            const text::CoreText progressText = scene::msg::Format(RenderingFileText(), {doc.GetTitle()});
            const StyledJob job{doc, view, style, output, width, height, antialias, transparent, progress.Get(), progressText};
            ok = width >= 1 && height >= 1 && RenderStyled(job, *rmObject, &written);
        } else if (width >= 1 && height >= 1 && width <= dd::kMaxSurfaceSide / scale && height <= dd::kMaxSurfaceSide / scale)
            surface = dd::Surface::Create(width * scale, height * scale, dd::kFormatXrgb32);
        const rm::DriverGuid* driver = PictureDriver();
        Ref<rm::Device> device = surface && driver ? rmObject->CreateDeviceFromSurface(surface, driver) : nullptr;

        Ref<rm::Frame> ownRoot, ownCamera;
        rm::Frame* root = view ? view->root : nullptr;
        rm::Frame* camera = view ? view->camera : nullptr;
        // Without a view, an empty root and a camera left where it was created stand in for them.
        if (!root || !camera) {
            ownRoot = rmObject->CreateFrame(nullptr);
            ownCamera = rmObject->CreateFrame(ownRoot.Get());
            root = ownRoot.Get();
            camera = ownCamera.Get();
        }
        Ref<rm::Viewport> viewport =
            device ? rmObject->CreateViewport(device, Ref<rm::Frame>(camera), 0, 0, surface->Width(), surface->Height())
                   : nullptr;
        if (viewport) {
            viewport->SetFront(scene::ReadSetting(services::kFrontClip));
            viewport->SetBack(scene::ReadSetting(services::kBackClip));
            viewport->SetField(scene::ReadSetting(services::kLensField));
            device->SetQuality(view3d::PictureQualityForMode(scene::ReadSetting(services::kShadingMode)));
            device->SetDither(false);
            device->SetTextureQuality(rm::TextureQuality::MipLinear);
            device->SetShades(256);
            viewport->ForceUpdate(0, 0, viewport->GetWidth(), viewport->GetHeight());
            // With transparency, the first render goes over black; the second, below, goes over
            // white.
            if (transparent) viewport->SetBackground(0xFF000000);
            viewport->Clear(rm::Viewport::kClearAll);

            const text::CoreText progressText = scene::msg::Format(RenderingFileText(), {doc.GetTitle()});
            progress->SetText(progressText);
            progress->SetPos(40);
            // Drawn after the clear and before the scene. A picture that fills the surface leaves
            // nothing to see through, so it switches the matte off.
            const bool background = DrawBackground(*surface);
            progress->SetText(progressText);
            progress->SetPos(80);

            auto drawScene = [&] {
                // The scene is hung under the root for the duration of one render and taken off
                // again, so the root never keeps it.
                root->AddChild(doc.m_lpfRoot);
                viewport->Render(*root);
                root->DeleteChild(doc.m_lpfRoot.Get());
                device->Update();
            };
            drawScene();
            // A background picture covers everything: then there is nothing to see through.
            Ref<dd::Surface> overBlack;
            if (transparent && !background) {
                // The black render is copied before the surface is cleared for the white one. A
                // failed copy leaves the matte empty, and the render fails with the memory
                // message.
                overBlack = CopySurface(*surface);
                viewport->SetBackground(0xFFFFFFFF);
                viewport->Clear(rm::Viewport::kClearAll);
                drawScene();
            }

            if (transparent && !background) {
                MattedPicture matte = overBlack ? ReduceMatte(*overBlack, *surface, width, height, antialias,
                                                              progress.Get(), progressText)
                                                : MattedPicture{};
                // A transparent picture is always written as a PNG, since transparency was only
                // allowed for PNG names.
                ok = matte.colour && imaging::WritePng(output, *matte.colour, matte.alpha, &written);
            } else {
                Ref<dd::Surface> picture =
                    ReducePicture(*surface, width, height, antialias, progress.Get(), progressText);
                ok = picture && (imaging::IsPngPath(output) ? imaging::WritePng(output, *picture, {}, &written)
                                                            : imaging::WriteBmp24(output, *picture, &written));
            }
        }
    }
    // Filled whether or not writing failed, so an empty code means no write error.
    if (writeError) *writeError = written;
    // A system write error gets its own message naming the file. Any other failure gets the
    // general one.
    if (!ok && written) {
        ReportCannotWrite(output, written);
    } else if (!ok) {
        // Surface, device, viewport or buffer: what is left is lack of memory.
        ReportFailure(FailureText());
    } else if (after == AfterRender::OpenViewer) {
        // The viewer shows the new picture; one that cannot be started is not worth a message.
        const std::filesystem::path viewer = os::FindProgram("snapview");
        // The viewer receives only the output path as its argument.
        if (!viewer.empty()) ui::GetPorts().processes->Start(viewer, {output});
    }
    // Posted after both success and failure, but not after the early returns above.
    ui::GetPorts().notices->PostSceneChanged();
    return ok ? RenderResult::Written : RenderResult::Failed;
}

}  // namespace corvina::render
