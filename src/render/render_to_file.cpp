#include "render/render_to_file.h"

#include <algorithm>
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
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "view3d/devices.h"

namespace corvina::render {

namespace {

constexpr double kSmoothingTolerance = 0.01;

using namespace msg;

void ReportFailure(const text::CoreText& text) {
    ui::MessageBox(text, FailureCaption(), ui::MsgButtons::Ok, ui::MsgIcon::Error);
}

void ReportCannotWrite(const std::string& path, const std::error_code& why) {
    ReportFailure(scene::msg::Format(CannotWriteText(), {os::FileNameToSjis(path), text::Utf8ToSjis(why.message())}));
}

// Why a picture could not be written at path, found before the work of rendering it: the
// folder missing or not writable, or a folder in the file's place. Empty when it looks
// writable; the write itself still has the last word.
std::error_code OutputProblem(const std::string& path) {
    const std::filesystem::path file(path);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return {errno, std::generic_category()};
    if (!S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::not_a_directory);
    if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return {errno, std::generic_category()};
    return {};
}

bool CanOpen(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Stretches the background picture over the whole surface; a picture that cannot be used
// is left out without a word. True when the picture now fills the surface.
bool DrawBackground(dd::Surface& surface) {
    const std::string path = scene::ReadSetting(services::kBackgroundPicture);
    // Unlike the options panel, the renderer takes a missing switch as on: a picture named
    // by hand or by an older file is drawn.
    const services::IntSetting& forRender = services::kBackgroundForRender;
    if (path.empty() || scene::ReadSettingInt(forRender.section, forRender.name, 1) != 1 || !CanOpen(path)) return false;
    Ref<dd::Surface> picture = imaging::LoadPicture(path);
    if (!picture) return false;
    bool done = false;
    if (scene::ReadSetting(services::kNoHardware2D) == 0)
        done = dd::StretchCopy(surface, surface.Bounds(), *picture, picture->Bounds());
    if (!done) done = dd::StretchBlt(surface, surface.Bounds(), *picture, picture->Bounds(), dd::RasterOp::SrcCopy);
    return done;
}

// The percentage of rows done, shown each time it changes.
class RowProgress {
public:
    RowProgress(ui::IProgressDialog* progress, const text::CoreText& text, int rows)
        : m_progress(progress), m_text(text), m_rows(rows) {}
    void Row(int row) {
        if (!m_progress) return;
        const int percent = static_cast<int>(100ll * row / m_rows);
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
    if (copy) std::memcpy(copy->Pixels(), from.Pixels(), static_cast<size_t>(from.Pitch()) * from.Height());
    return copy;
}

// The software RGB emulation driver, whatever driver the view uses; null when the system
// reports none, and the render then fails like any device that cannot be made.
const rm::DriverGuid* PictureDriver() {
    view3d::DeviceTable& table = view3d::GetDeviceTable();
    if (table.count == 0) view3d::EnumerateDevices();
    const int index = view3d::FindDevice("RGB E");
    return index >= 0 ? &table.records[static_cast<size_t>(index)].guid : nullptr;
}

}  // namespace

Ref<dd::Surface> ReducePicture(const dd::Surface& rendered, int width, int height, bool antialias,
                               ui::IProgressDialog* progress, const text::CoreText& text) {
    const int scale = antialias ? 2 : 1;
    if (width < 1 || height < 1 || rendered.Width() < width * scale || rendered.Height() < height * scale ||
        rendered.Format() != dd::kFormatXrgb32)
        return nullptr;
    Ref<dd::Surface> out = dd::Surface::Create(width, height, dd::kFormatXrgb32);
    if (!out) return nullptr;
    RowProgress rowProgress(progress, text, height);
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        rowProgress.Row(row);
        uint32_t* dst = reinterpret_cast<uint32_t*>(out->Row(y));
        if (!antialias) {
            const uint32_t* src = reinterpret_cast<const uint32_t*>(rendered.Row(y));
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
                          std::error_code* writeError) {
    if (writeError) writeError->clear();
    rm::RetainedMode* rmObject = scene::SceneRm();
    if (!rmObject || !doc.m_lpfRoot) return RenderResult::Failed;

    // A file that cannot be written is told before the work, not after it.
    const std::string& output = choices.name;
    if (output.empty()) {
        ReportFailure(NoOutputText());
        return RenderResult::Failed;
    }
    if (const std::error_code problem = OutputProblem(output)) {
        if (writeError) *writeError = problem;
        ReportCannotWrite(output, problem);
        return RenderResult::Failed;
    }

    if (choices.smooth) {
        SmoothJoints(kSmoothingTolerance, doc);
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
        ui::ProgressScope progress(RenderingCaption());
        progress->SetText(PreparingText());
        progress->SetRange(0, 100);

        // The sides are checked before they are doubled, so the product cannot overflow.
        Ref<dd::Surface> surface;
        if (width >= 1 && height >= 1 && width <= dd::kMaxSurfaceSide / scale && height <= dd::kMaxSurfaceSide / scale)
            surface = dd::Surface::Create(width * scale, height * scale, dd::kFormatXrgb32);
        const rm::DriverGuid* driver = PictureDriver();
        Ref<rm::Device> device = surface && driver ? rmObject->CreateDeviceFromSurface(surface, driver) : nullptr;

        Ref<rm::Frame> ownRoot, ownCamera;
        rm::Frame* root = view ? view->root : nullptr;
        rm::Frame* camera = view ? view->camera : nullptr;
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
            if (transparent) viewport->SetBackground(0xFF000000);
            viewport->Clear(rm::Viewport::kClearAll);

            const text::CoreText progressText = scene::msg::Format(RenderingFileText(), {doc.GetTitle()});
            progress->SetText(progressText);
            progress->SetPos(40);
            const bool background = DrawBackground(*surface);
            progress->SetText(progressText);
            progress->SetPos(80);

            auto drawScene = [&] {
                root->AddChild(doc.m_lpfRoot);
                viewport->Render(*root);
                root->DeleteChild(doc.m_lpfRoot.Get());
                device->Update();
            };
            drawScene();
            // A background picture covers everything: then there is nothing to see through.
            Ref<dd::Surface> overBlack;
            if (transparent && !background) {
                overBlack = CopySurface(*surface);
                viewport->SetBackground(0xFFFFFFFF);
                viewport->Clear(rm::Viewport::kClearAll);
                drawScene();
            }

            if (transparent && !background) {
                MattedPicture matte = overBlack ? ReduceMatte(*overBlack, *surface, width, height, antialias,
                                                              progress.Get(), progressText)
                                                : MattedPicture{};
                ok = matte.colour && imaging::WritePng(output, *matte.colour, matte.alpha, &written);
            } else {
                Ref<dd::Surface> picture =
                    ReducePicture(*surface, width, height, antialias, progress.Get(), progressText);
                ok = picture && (imaging::IsPngPath(output) ? imaging::WritePng(output, *picture, {}, &written)
                                                            : imaging::WriteBmp24(output, *picture, &written));
            }
        }
    }
    if (writeError) *writeError = written;
    if (!ok && written) {
        ReportCannotWrite(output, written);
    } else if (!ok) {
        // Surface, device, viewport or buffer: what is left is lack of memory.
        ReportFailure(FailureText());
    } else {
        // The viewer shows the new picture; one that cannot be started is not worth a message.
        const std::filesystem::path viewer = os::FindProgram("snapview");
        if (!viewer.empty()) ui::GetPorts().processes->Start(viewer, {output});
    }
    ui::GetPorts().notices->PostSceneChanged();
    return ok ? RenderResult::Written : RenderResult::Failed;
}

}  // namespace corvina::render
