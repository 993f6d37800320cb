// The 3D view's window drawing the standard demo character at 1280 x 960 with Gouraud
// shading: a redraw (render plus presentation into the widget) and one frame of a drag in
// simple display (outline boxes only), and one frame of a joint drag (the left forearm turned
// at its elbow with Ctrl held, the whole scene rendered each frame); beside them a click's pick
// at one pixel, a hover frame (the part under the cursor outlined) and a frame of a drag along
// the forearm's view ring in joint mode; and Mesa's llvmpipe drawing the same meshes,
// lights and camera at the same size (the peer program llvmpipe_peer) in the same run.
//
//   bench_view3d [-t SECONDS] [-w W -h H] [-peer PATH] [-base-dir DIR] [-scene-out FILE]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (-platform xcb
// under an X server measures the copy to the X server too). Every figure is the median of
// five batches after three warm-up frames, as the peer measures its own.
#include <QApplication>
#include <QMouseEvent>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <time.h>
#include <unistd.h>

#include "gui/view3d_widget.h"
#include "peer/scene_file.h"
#include "platform/os/system.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "render/headless_core.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene_export.h"
#include "services/communicator.h"
#include "services/startup.h"

namespace {

using namespace corvina;
namespace fs = std::filesystem;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double CpuNow() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Frames per second and process CPU milliseconds per frame (all threads): the medians of
// five batches of seconds / 5 each, after three warm-ups. On a busy machine the CPU time
// is the steadier figure of the two.
struct Rate {
    double fps = 0, cpuMs = 0;
};
Rate Measure(const std::function<void()>& frame, double seconds) {
    for (int i = 0; i < 3; ++i) frame();
    double fps[5], cpu[5];
    for (int b = 0; b < 5; ++b) {
        int n = 0;
        const double t0 = Now(), c0 = CpuNow();
        double t;
        do {
            frame();
            ++n;
            t = Now() - t0;
        } while (t < seconds / 5);
        fps[b] = n / t;
        cpu[b] = (CpuNow() - c0) * 1e3 / n;
    }
    std::sort(fps, fps + 5);
    std::sort(cpu, cpu + 5);
    return {fps[2], cpu[2]};
}

Rate PeerRate(const std::string& peer, const std::string& sceneFile, int w, int h, double seconds, std::string* line) {
    // The peer gets both cores, as our renderer uses both.
    const std::string cmd = "GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=2 '" + peer + "' -file '" + sceneFile + "' -w " +
                            std::to_string(w) + " -h " + std::to_string(h) + " -mode smooth -t " +
                            std::to_string(seconds) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    char buf[4096];
    std::string out;
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    *line = out;
    Rate r;
    if (const auto at = out.find("fps_median="); at != std::string::npos) r.fps = std::atof(out.c_str() + at + 11);
    if (const auto at = out.find("cpu_ms_per_frame="); at != std::string::npos) r.cpuMs = std::atof(out.c_str() + at + 17);
    return r;
}

void SendMouse(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent e(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  modifiers);
    QCoreApplication::sendEvent(&w, &e);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    double seconds = 2.5;
    int width = 1280, height = 960;
    const fs::path self = os::ProgramDirectory();
    std::string peer = (self / "llvmpipe_peer").string(), baseDir = self.string(), sceneOut;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "-t") seconds = std::atof(v.c_str());
        else if (a == "-w") width = std::atoi(v.c_str());
        else if (a == "-h") height = std::atoi(v.c_str());
        else if (a == "-peer") peer = v;
        else if (a == "-base-dir") baseDir = v;
        else if (a == "-scene-out") sceneOut = v;
        else {
            std::fprintf(stderr, "usage: bench_view3d [-t S] [-w W -h H] [-peer PATH] [-base-dir DIR] [-scene-out FILE]\n");
            return 2;
        }
    }
    if (width < 64 || height < 64 || !(seconds > 0)) return 2;

    ui::MemoryPorts ports;
    render::HeadlessCore core(services::WithTrailingSlash(fs::absolute(baseDir).string()), "?");
    services::CCommunicator& comm = core.Comm();
    int status = 0;
    {
        scene::CMainDoc doc;
        doc.OnNewDocument();
        doc.InitCharacterItem();
        scene::Outline& outline = doc.GetOutline();
        outline.Select(outline.CharacterItem());
        doc.OpenCollectionFile("STD\\std.OBJ", text::Utf8ToSjis("標準体型"));
        if (doc.m_allParts.empty()) {
            std::fprintf(stderr, "bench_view3d: the standard character did not load from %s\n", baseDir.c_str());
            return 1;
        }
        comm.Write(services::kShadingMode, 2);    // Gouraud
        comm.Write(services::kSimpleDisplay, 1);  // outline boxes while dragging

        gui::C3DViewWidget view;
        const qreal ratio = view.devicePixelRatioF();
        view.resize(QSize(qRound(width / ratio), qRound(height / ratio)));
        view.show();
        for (int i = 0; i < 100 && !view.isVisible(); ++i) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const view3d::ViewSize size = view.DeviceSize();
        std::printf("platform %s, view %dx%d device pixels, %zu parts, %d rasterizer threads\n",
                    qPrintable(QGuiApplication::platformName()), size.width, size.height, doc.m_allParts.size(),
                    view.Core().GetDevice() ? view.Core().GetDevice()->GetThreadCount() : 0);

        // The peer's copy of the scene, as the view's camera sees it.
        bench::ExportNotes notes;
        const scenes::Scene exported =
            bench::ExportScene(*doc.m_lpfRoot, scene::ReadSetting(services::kFrontClip),
                               scene::ReadSetting(services::kBackClip), scene::ReadSetting(services::kLensField), &notes);
        const std::string sceneFile =
            sceneOut.empty() ? (fs::temp_directory_path() / ("corvina-view3d-" + std::to_string(::getpid()) + ".cvps")).string()
                             : sceneOut;
        scenes::WriteSceneFile(exported, sceneFile);

        const Rate redraw = Measure([&] { view.RedrawNow(); }, seconds);
        const Rate render = Measure([&] { view.Core().Redraw(); }, seconds);
        const Rate present = Measure([&] { view.repaint(); }, seconds);
        // The same redraw with the figure's shadow on the floor, worked out afresh each frame.
        comm.Write(services::kRenderGroundShadow, 1);
        const Rate shadowed = Measure([&] { view.RedrawNow(); }, seconds);
        comm.Write(services::kRenderGroundShadow, 0);

        // A drag of the character in simple display: each frame one mouse move and its paint.
        // The move's redraw request goes to the main view, which is not here: the frame asks
        // the widget for it as the main view would.
        outline.Select(outline.CharacterItem());
        const QPointF centre(view.width() / 2.0, view.height() / 2.0);
        SendMouse(view, QEvent::MouseButtonPress, centre, Qt::LeftButton);
        // Past the few pixels a click may wander, so the drag has started.
        const QPointF away = centre + QPointF(10, 10);
        SendMouse(view, QEvent::MouseMove, away, Qt::LeftButton);
        int step = 0;
        const Rate drag = Measure(
            [&] {
                step = (step + 1) % 8;
                SendMouse(view, QEvent::MouseMove, away + QPointF(step < 4 ? step : 8 - step, 0), Qt::LeftButton);
                view.RedrawNow();
            },
            seconds);
        const bool outlines = view.Core().GetProxyFrame() != nullptr;
        SendMouse(view, QEvent::MouseButtonRelease, centre, Qt::NoButton);

        // A joint drag as a user poses: the scene drawn whole each frame, the forearm turning.
        comm.WriteSettingInt("view", "s_mode", 0);
        outline.Select(doc.FindItemByLabel(text::Utf8ToSjis("左前腕")));
        // Pressed off the figure, so the forearm selected in the tree is the one turned.
        const QPointF corner(8, 8);
        SendMouse(view, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::ControlModifier);
        const bool jointDrag = view.Core().IsJointDrag();
        const QPointF jointAway = corner + QPointF(10, 10);
        SendMouse(view, QEvent::MouseMove, jointAway, Qt::LeftButton, Qt::ControlModifier);
        step = 0;
        const Rate joint = Measure(
            [&] {
                step = (step + 1) % 8;
                SendMouse(view, QEvent::MouseMove, jointAway + QPointF(step < 4 ? step : 8 - step, step < 4 ? step : 8 - step),
                          Qt::LeftButton, Qt::ControlModifier);
                view.RedrawNow();
            },
            seconds);
        SendMouse(view, QEvent::MouseButtonRelease, jointAway, Qt::NoButton, Qt::ControlModifier);

        // A click's pick: the parts under the pixel at the figure's middle, front to back.
        const view3d::MousePoint middle = view.ToDevice(centre);
        size_t picked = 0;
        const Rate pick = Measure([&] { picked += view.Core().PartsAt(middle).size(); }, seconds);

        // The cursor over the figure with no button down: each frame one move from part to
        // part, the hovered one outlined, and its paint.
        step = 0;
        const Rate hover = Measure(
            [&] {
                step = (step + 1) % 2;
                SendMouse(view, QEvent::MouseMove, centre + QPointF(0, step ? -view.height() / 4.0 : view.height() / 8.0),
                          Qt::NoButton);
                view.RedrawNow();
            },
            seconds);
        const bool hovered = view.Core().Hovered() != nullptr;

        // A drag along the forearm's view ring in joint mode, the rings drawn each frame.
        comm.WriteSettingInt("view", "joint", 1);
        std::optional<QPointF> onRing;
        if (const std::optional<view3d::JointRings> rings = view.Core().Rings()) {
            rm::Vector4 s;
            view.Core().GetMainViewport()->Transform(&s, view3d::RingPoint(*rings, view3d::kRingView, 0.125f));
            onRing = QPointF(s.x / s.w, s.y / s.w) / view.devicePixelRatioF();
        }
        Rate ring{};
        bool ringDrag = false;
        if (onRing) {
            SendMouse(view, QEvent::MouseMove, *onRing, Qt::NoButton);
            SendMouse(view, QEvent::MouseButtonPress, *onRing, Qt::LeftButton);
            ringDrag = view.Core().ActiveRing() == view3d::kRingView;
            step = 0;
            ring = Measure(
                [&] {
                    step = (step + 1) % 8;
                    SendMouse(view, QEvent::MouseMove, *onRing + QPointF(10 + (step < 4 ? step : 8 - step), 10), Qt::LeftButton);
                    view.RedrawNow();
                },
                seconds);
            SendMouse(view, QEvent::MouseButtonRelease, *onRing, Qt::NoButton);
        }
        comm.WriteSettingInt("view", "joint", 0);

        // A reach: the right hand pressed on and dragged, the arm solved for it each frame.
        QPointF hand = centre;
        if (scene::CPartObject* right = doc.FindPartForItem(doc.FindItemByLabel(text::Utf8ToSjis("右手"))); right && right->GetModel()) {
            const rm::Vector middle = (right->m_box.min + right->m_box.max) * 0.5f;
            rm::Vector4 s;
            view.Core().GetMainViewport()->Transform(&s, right->GetModel()->Transform(middle));
            hand = QPointF(s.x / s.w, s.y / s.w) / view.devicePixelRatioF();
        }
        SendMouse(view, QEvent::MouseButtonPress, hand, Qt::LeftButton, Qt::ControlModifier);
        const bool reaching = view.Core().IsReaching();
        step = 0;
        const Rate reach = Measure(
            [&] {
                step = (step + 1) % 8;
                SendMouse(view, QEvent::MouseMove, hand + QPointF(4 + (step < 4 ? step : 8 - step), -4 - (step < 4 ? step : 8 - step)),
                          Qt::LeftButton, Qt::ControlModifier);
                view.RedrawNow();
            },
            seconds);
        SendMouse(view, QEvent::MouseButtonRelease, hand, Qt::NoButton, Qt::ControlModifier);

        // The whole character moved up and down in joint mode with both feet pinned: both legs
        // solved each frame.
        const bool pinned = view.Core().Pins().Add(doc.FindPartForItem(doc.FindItemByLabel(text::Utf8ToSjis("左足")))) &&
                            view.Core().Pins().Add(doc.FindPartForItem(doc.FindItemByLabel(text::Utf8ToSjis("右足"))));
        outline.Select(outline.CharacterItem());
        comm.m_nEditOp = 0;
        comm.m_nAxisLock = 1;
        // Pressed off the figure, which would otherwise pick the part there.
        const QPointF aside(view.width() / 10.0, view.height() / 2.0);
        SendMouse(view, QEvent::MouseButtonPress, aside, Qt::LeftButton, Qt::ControlModifier);
        step = 0;
        const Rate crouch = Measure(
            [&] {
                step = (step + 1) % 8;
                SendMouse(view, QEvent::MouseMove, aside + QPointF(0, 4 + (step < 4 ? step : 8 - step)), Qt::LeftButton,
                          Qt::ControlModifier);
                view.RedrawNow();
            },
            seconds);
        SendMouse(view, QEvent::MouseButtonRelease, aside, Qt::NoButton, Qt::ControlModifier);
        comm.m_nAxisLock = 3;

        std::string peerLine;
        const Rate theirs =
            fs::exists(peer) ? PeerRate(peer, sceneFile, size.width, size.height, seconds, &peerLine) : Rate{};
        if (sceneOut.empty()) fs::remove(sceneFile);

        auto row = [](const char* what, const Rate& r) {
            std::printf("%-40s %7.1f fps %7.2f ms   cpu %6.2f ms/frame\n", what, r.fps, 1e3 / r.fps, r.cpuMs);
        };
        row("redraw (render + present), Gouraud", redraw);
        row("  render alone", render);
        row("  present alone (the one copy)", present);
        row("redraw with the ground shadow", shadowed);
        std::printf("ground shadow vs redraw: %.2fx by frame time\n", redraw.fps / shadowed.fps);
        row(outlines ? "drag frame, simple display (outlines)" : "drag frame, simple display (NO OUTLINES)", drag);
        row(jointDrag ? "joint drag frame (render + present)" : "joint drag frame (NO JOINT DRAG)", joint);
        std::printf("joint drag vs redraw: %.2fx by frame rate\n", joint.fps / redraw.fps);
        std::printf("%-40s %7.1f /s  %7.3f ms   (%.2fx the redraw's frame time; goal at most 0.2x)\n",
                    "pick at one pixel", pick.fps, 1e3 / pick.fps, redraw.fps / pick.fps);
        std::printf("  pick vs redraw: %.3fx by CPU time\n", pick.cpuMs / redraw.cpuMs);
        row(hovered ? "hover frame (move + outline + present)" : "hover frame (NOTHING HOVERED)", hover);
        std::printf("  hover frame vs redraw: %.2fx by frame time, %.2fx by CPU time (goal at most 1.1x)\n",
                    redraw.fps / hover.fps, hover.cpuMs / redraw.cpuMs);
        row(ringDrag ? "ring drag frame (rings drawn)" : "ring drag frame (NO RING TAKEN)", ring);
        if (ring.fps > 0)
            std::printf("  ring drag vs joint drag: %.2fx by frame time, %.2fx by CPU time (goal at most 1.05x)\n",
                        joint.fps / ring.fps, ring.cpuMs / joint.cpuMs);
        if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
            char load[128] = {};
            if (std::fgets(load, sizeof load, f)) std::printf("load average: %s", load);
            std::fclose(f);
        }
        row(reaching ? "reach drag frame (hand, render + present)" : "reach drag frame (NO REACH)", reach);
        row(pinned ? "body drag frame, both feet pinned" : "body drag frame (NO PINS)", crouch);
        std::printf("reach drag vs joint drag: %.2fx, pinned body drag vs joint drag: %.2fx by frame rate (goal >= 0.95)\n",
                    reach.fps / joint.fps, crouch.fps / joint.fps);
        if (theirs.fps > 0) {
            row("llvmpipe, same scene and size", theirs);
            std::printf("  (%zu triangles; %zu point lights and %zu textured faces drawn plainly by the peer)\n",
                        exported.TriangleCount(), notes.pointLightsLeftOut, notes.texturedFaces);
            std::printf("redraw vs llvmpipe: %.2fx by frame rate, %.2fx by CPU time;  drag frame vs redraw: %.1fx\n",
                        redraw.fps / theirs.fps, theirs.cpuMs / redraw.cpuMs, drag.fps / redraw.fps);
        } else {
            std::printf("llvmpipe: not measured (%s)\n", peerLine.empty() ? ("no peer at " + peer).c_str() : peerLine.c_str());
        }
        if (!outlines || !jointDrag || !ringDrag || picked == 0 || !reaching || !pinned) status = 1;
        view.hide();
        doc.ClearParts();
        scene::PublishDocument(nullptr);
    }
    return status;
}
