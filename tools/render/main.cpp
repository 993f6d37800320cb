// corvina-render: loads a character (a base pose from the archive, a scene file, or one
// model file from disk) and renders it to a BMP file with the same code as the render
// command of the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/picture.h"
#include "imaging/png.h"
#include "model/model_reader.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/os/user_profile.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/format.h"
#include "platform/text/sjis.h"
#include "platform/ui/ports.h"
#include "platform/ui/system_ports.h"
#include "render/headless_core.h"
#include "render/pose_thumbnail.h"
#include "render/render_to_file.h"
#include "render/styles.h"
#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "scene/names.h"
#include "scene/pose_library.h"
#include "services/communicator.h"
#include "services/data_folder.h"
#include "services/startup.h"

namespace {

using namespace corvina;

// `mode` 2 is Gouraud in the usage text; a `field` of 0 leaves the lens to the scene, or to the
// lens set for a model file.
struct Options {
    std::string input;       // base pose archive path or .cvn file
    std::string modelFile;   // --model
    std::string baseDir;
    std::string out = "corvina.bmp";
    int width = 640, height = 480, antialias = 1, smooth = 0, mode = 2;
    float field = 0;  // 0: as the scene sets it
    bool ortho = false;  // --field ortho
    render::Style style = render::Style::Shaded;
    int lineWidth = 2, bands = 3, values = 3, groundShadow = 0, turnaround = 0;
    std::string background;
    std::string saveScene;  // --save-scene
    std::string savePose;   // --save-pose
    std::string pose;       // --pose
    bool transparent = false;
    // Names are kept in Shift-JIS, as converted when parsed, with a 24-bit RGB value.
    std::vector<std::pair<std::string, uint32_t>> colors;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: corvina-render [options] BASEPOSE.OBJ | SCENE.cvn | --model FILE.x\n"
                 "  BASEPOSE.OBJ      a base pose by its archive path, e.g. CHR\\\\mannequin.OBJ\n"
                 "  --model FILE.x    one model file from disk at the character root, default lights\n"
                 "  --out FILE.bmp    output picture (default corvina.bmp); FILE.png writes a PNG\n"
                 "  --transparent     PNG only: what the scene does not cover stays transparent\n"
                 "  --width N --height N   picture size (default 640 x 480)\n"
                 "  --antialias 0|1   render at twice the size and average (default 1)\n"
                 "  --smooth 0|1      smooth the skin normals at the joints first (default 0)\n"
                 "  --mode 0|1|2|4    wireframe, flat, Gouraud, points (drawn as Gouraud)\n"
                 "  --field F         camera field (lens: 35mm 7, 50mm 4, 200mm 2, 300mm 1)\n"
                 "  --field ortho     parallel projection, the figure as large as with the 50mm lens\n"
                 "  --style NAME      shaded (default), line, toon, values, ids (with NAME.ids.txt) or\n"
                 "                    depth (16-bit PNG only, with NAME.depth.txt)\n"
                 "  --line-width N    line art and toon: line width in picture pixels, 1-8 (default 2)\n"
                 "  --bands N         toon: light bands, 2-4 (default 3)\n"
                 "  --values N        value study: greys, 3 or 5 (default 3)\n"
                 "  --ground-shadow 0|1  a soft shadow of the figure on the floor (default 0)\n"
                 "  --turnaround N    a sheet of N views about the figure, 2, 3, 4 or 8 (parallel projection)\n"
                 "  --color NAME=RRGGBB   colour of every colour object of that general name\n"
                 "  --background FILE stretch this picture (BMP or JPEG) behind the scene\n"
                 "  --save-scene FILE.cvn  also save the loaded, coloured scene as a scene file\n"
                 "  --pose FILE.cvp   put a kept pose on the character before rendering\n"
                 "  --save-pose FILE.cvp  also keep the character's pose as a pose file\n"
                 "  --base-dir DIR    folder with the archive volumes (default: CORVINA_HOME or the program's)\n");
}

// The whole string must be one base-10 integer within [lo, hi]: "" and "12px" are refused, and a
// value too large for long comes back as LONG_MAX and fails the range test. `out` is only written
// on success.
bool ParseInt(const char* s, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// argv[0] is skipped. Each refusal prints its own message and returns false; --help prints the
// usage and exits at once with 0.
bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` past the value it returns, so the loop's next step reads the argument after
        // it.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "corvina-render: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") { Usage(); std::exit(0); }
        else if (a == "--transparent") o.transparent = true;
        else if (a == "--out") { if (!(v = value("--out"))) return false; o.out = v; }
        else if (a == "--model") { if (!(v = value("--model"))) return false; o.modelFile = v; }
        else if (a == "--save-scene") { if (!(v = value("--save-scene"))) return false; o.saveScene = v; }
        else if (a == "--save-pose") { if (!(v = value("--save-pose"))) return false; o.savePose = v; }
        else if (a == "--pose") { if (!(v = value("--pose"))) return false; o.pose = v; }
        else if (a == "--background") { if (!(v = value("--background"))) return false; o.background = v; }
        else if (a == "--base-dir") { if (!(v = value("--base-dir"))) return false; o.baseDir = v; }
        else if (a == "--width" || a == "--height" || a == "--antialias" || a == "--smooth" || a == "--mode") {
            if (!(v = value(a.c_str()))) return false;
            int* target = a == "--width" ? &o.width : a == "--height" ? &o.height : a == "--antialias" ? &o.antialias
                        : a == "--smooth" ? &o.smooth : &o.mode;
            // Width and height 1 to 16384, mode 0 to 4 but not 3, antialias and smooth 0 or 1.
            const int hi = (a == "--width" || a == "--height") ? 16384 : a == "--mode" ? 4 : 1;
            const int lo = (a == "--width" || a == "--height") ? 1 : 0;
            if (!ParseInt(v, lo, hi, *target) || (a == "--mode" && *target == 3)) {
                std::fprintf(stderr, "corvina-render: bad value for %s: %s\n", a.c_str(), v);
                return false;
            }
        } else if (a == "--style") {
            if (!(v = value("--style"))) return false;
            const std::optional<render::Style> style = render::StyleFromName(v);
            if (!style) {
                std::fprintf(stderr, "corvina-render: unknown style %s (shaded, line, toon, values, ids, depth)\n", v);
                return false;
            }
            o.style = *style;
        } else if (a == "--line-width" || a == "--bands" || a == "--values" || a == "--ground-shadow" ||
                   a == "--turnaround") {
            if (!(v = value(a.c_str()))) return false;
            int* target = a == "--line-width" ? &o.lineWidth : a == "--bands" ? &o.bands : a == "--values" ? &o.values
                        : a == "--ground-shadow" ? &o.groundShadow : &o.turnaround;
            // Line width 1 to 8, bands 2 to 4, ground shadow 0 or 1; values 3 to 5 less 4 leaves 3
            // or 5, and turnaround 2 to 8 less 5, 6 and 7 leaves 2, 3, 4 or 8.
            const int lo = a == "--line-width" ? 1 : a == "--bands" ? 2 : a == "--values" ? 3 : a == "--ground-shadow" ? 0 : 2;
            const int hi = a == "--line-width" ? 8 : a == "--bands" ? 4 : a == "--values" ? 5 : a == "--ground-shadow" ? 1 : 8;
            const bool allowed = ParseInt(v, lo, hi, *target) && !(a == "--values" && *target == 4) &&
                                 !(a == "--turnaround" && (*target == 5 || *target == 6 || *target == 7));
            if (!allowed) {
                std::fprintf(stderr, "corvina-render: bad value for %s: %s\n", a.c_str(), v);
                return false;
            }
        } else if (a == "--field" && i + 1 < argc && std::strcmp(argv[i + 1], "ortho") == 0) {
            ++i;
            o.ortho = true;
        } else if (a == "--field") {
            if (!(v = value("--field"))) return false;
            o.field = static_cast<float>(std::atof(v));
            // atof gives 0 for text that is not a number, and a NaN also fails `> 0`, so both are
            // refused.
            if (!(o.field > 0)) { std::fprintf(stderr, "corvina-render: bad field: %s\n", v); return false; }
        } else if (a == "--color") {
            if (!(v = value("--color"))) return false;
            // The last "=" splits, so a name may itself hold "=": "HAIR=FF8000" gives HAIR and
            // 0xFF8000. An empty name, anything but six characters after "=", or a non-hex
            // character is refused.
            const char* eq = std::strrchr(v, '=');
            char* end = nullptr;
            const unsigned long rgb = eq ? std::strtoul(eq + 1, &end, 16) : 0;
            if (!eq || eq == v || std::strlen(eq + 1) != 6 || *end) {
                std::fprintf(stderr, "corvina-render: --color wants NAME=RRGGBB, got %s\n", v);
                return false;
            }
            o.colors.emplace_back(text::Utf8ToSjis(std::string(v, eq)), static_cast<uint32_t>(rgb));
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "corvina-render: unknown option %s\n", a.c_str());
            return false;
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            std::fprintf(stderr, "corvina-render: more than one input: %s\n", a.c_str());
            return false;
        }
    }
    // Checked after every option is read, so --style and --out may come in any order.
    if (o.style == render::Style::Depth && !imaging::IsPngPath(o.out)) {
        std::fprintf(stderr, "corvina-render: a depth picture is 16-bit greyscale, which only a PNG keeps: %s\n",
                     o.out.c_str());
        return false;
    }
    // Exactly one of an input and --model: both or neither prints the usage.
    if (o.input.empty() == o.modelFile.empty()) {
        Usage();
        return false;
    }
    return true;
}

// The five lights of a scene at their default places, without marker parts.
void AddDefaultLights(rm::RetainedMode& rmObject, scene::CMainDoc& doc) {
    // The ambient light hangs on the character frame itself. Each other light gets a carrier frame
    // made under the scene frame but placed and turned relative to the character frame, and each
    // light's `n` gives its LIGHTOBJECT@n name.
    Ref<rm::Light> ambient = rmObject.CreateLight(rm::LightType::Ambient, 0xFF363636u);
    ambient->SetName("LIGHTOBJECT@0");
    doc.m_lpfCharacter->AddLight(ambient);
    struct Place { int n; rm::LightType type; uint32_t color; rm::Vector position; rm::Vector dir, up; };
    const Place places[] = {
        {4, rm::LightType::Directional, 0x444444, {-4.101194f, 6.578267f, -5.596172f}, {0.17286f, -0.699985f, 0.692922f}, {0.98432f, 0.097686f, -0.146873f}},
        {1, rm::LightType::Point, 0x888888, {-6.064189f, 10.554976f, -4.76003f}, {0, 0, 1}, {0, 1, 0}},
        {2, rm::LightType::Point, 0x000000, {0.965109f, 10.609517f, -7.865974f}, {0, 0, 1}, {0, 1, 0}},
        {3, rm::LightType::Point, 0x000000, {5.704514f, 10.286591f, -4.679554f}, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Place& p : places) {
        Ref<rm::Frame> carrier = rmObject.CreateFrame(doc.m_lpfScene.Get());
        carrier->SetPosition(doc.m_lpfCharacter.Get(), p.position);
        carrier->SetOrientation(doc.m_lpfCharacter.Get(), p.dir, p.up);
        // The table holds 24-bit colours; full alpha is added here.
        Ref<rm::Light> light = rmObject.CreateLight(p.type, 0xFF000000u | p.color);
        light->SetName("LIGHTOBJECT@" + std::to_string(p.n));
        carrier->AddLight(light);
    }
}

// An empty file counts as unreadable. A load that gives no top-level frame is refused, with the
// reader's problem named.
bool LoadModelFile(const std::string& file, rm::RetainedMode& rmObject, scene::CMainDoc& doc) {
    std::optional<std::vector<uint8_t>> bytes = os::ReadWholeFile(file);
    if (!bytes || bytes->empty()) {
        std::fprintf(stderr, "corvina-render: cannot read %s\n", file.c_str());
        return false;
    }
    std::vector<char> textBuffer(bytes->begin(), bytes->end());
    // The reader is given the length without the added terminator, so it reads the file's own
    // bytes with a NUL after them.
    textBuffer.push_back('\0');
    model::CModelReader reader;
    reader.SetProgressDialog(ui::g_pCurrentProgress);
    Ref<rm::Frame> root;
    const bool loaded = reader.Load(textBuffer.data(), bytes->size(), Ref<rm::RetainedMode>(&rmObject), nullptr, &root);
    if (!loaded || !root || root->GetChildren().empty()) {
        std::fprintf(stderr, "corvina-render: %s holds no model (%s)\n", file.c_str(),
                     model::DescribeProblem(reader.GetModelProblem().problem));
        return false;
    }
    // An animation set in the file is put at time 50 before the model is used.
    if (const Ref<rm::AnimationSet>& set = reader.GetAnimationSet()) set->SetTime(50.0f);
    // Names are made unique before the frames join the character.
    scene::GiveUniqueNames(root.Get());
    // Every top-level frame of the file hangs on the character root, where a part would.
    const std::vector<Ref<rm::Frame>> models = root->GetChildren();
    for (const Ref<rm::Frame>& m : models) {
        doc.m_lpfCharacter->AddChild(m);
    }
    AddDefaultLights(rmObject, doc);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) return 2;
    // The background must be a regular file before anything is loaded; like a usage error it gives
    // 2, and the error_code form keeps a file system failure from throwing.
    if (std::error_code ec; !o.background.empty() && !std::filesystem::is_regular_file(o.background, ec)) {
        std::fprintf(stderr, "corvina-render: no background picture %s\n", o.background.c_str());
        return 2;
    }

    ui::ConsolePorts ports("corvina-render");

    const char* home = std::getenv("CORVINA_HOME");
    // The archive folder comes from --base-dir, else a non-empty CORVINA_HOME, else the data
    // folder beside the program; it is then made absolute, normalized and given a trailing slash.
    std::string baseDir = !o.baseDir.empty() ? o.baseDir : home && *home ? home : services::DataFolderFor(os::ProgramDirectory()).string();
    baseDir = services::WithTrailingSlash(std::filesystem::absolute(baseDir).lexically_normal().string());

    render::HeadlessCore core(baseDir, os::GetUserProfile().GetString("setup", "setup-path", "?"));
    services::CCommunicator& comm = core.Comm();

    int status = 0;
    {
        // The document lives in this block, so it is cleared and destroyed before the status is
        // settled, while `core` and `ports`, made earlier, still exist.
        scene::CMainDoc doc;
        doc.OnNewDocument();
        doc.InitCharacterItem();
        bool ready = false;
        if (!o.modelFile.empty()) {
            ready = LoadModelFile(o.modelFile, core.Rm(), doc);
            // The lens a base pose sets.
            comm.Write(services::kLensField, 4.0f);
            doc.SetTitle(std::filesystem::path(o.modelFile).stem().string());
        } else if (std::filesystem::path(o.input).extension() == ".cvn" ||
                   std::filesystem::path(o.input).extension() == ".CVN") {
            ready = doc.OnOpenDocument(o.input);
            if (!ready) std::fprintf(stderr, "corvina-render: cannot open the scene %s\n", o.input.c_str());
        } else {
            doc.LoadBasePose(o.input);
            // A base pose counts as loaded when it gave at least one part.
            ready = !doc.m_allParts.empty();
            if (!ready) std::fprintf(stderr, "corvina-render: no base pose %s in the archive of %s\n", o.input.c_str(), baseDir.c_str());
            const std::string name = o.input.substr(scene::AfterLastBackslash(o.input));
            // The title is the name after the last backslash without its extension:
            // "CHR\\mannequin.OBJ" gives "mannequin"; a name with no dot is kept whole.
            doc.SetTitle(name.substr(0, name.rfind('.')));
        }

        // A pose is only applied to a character that loaded. Unmatched parts leave the render
        // going, but the message they show still makes the result 1 at the end.
        if (ready && !o.pose.empty()) {
            // A pose that cannot be read leaves nothing to render: the picture would not be
            // the one asked for.
            const scene::PoseLoad load = scene::LoadPoseFile(o.pose);
            if (!load.pose) {
                ui::MessageBox(load.message, scene::msg::PoseCaption(), ui::MsgButtons::Ok, ui::MsgIcon::Error);
                ready = false;
            } else {
                const scene::PoseApplied applied = scene::ApplyPose(doc, *load.pose);
                if (!applied.character) {
                    ui::MessageBox(scene::msg::PoseNoCharacter(), scene::msg::PoseCaption(), ui::MsgButtons::Ok,
                                   ui::MsgIcon::Error);
                    ready = false;
                } else if (!applied.unmatched.empty()) {
                    ui::MessageBox(scene::UnmatchedMessage(os::FileNameToSjis(std::filesystem::path(o.pose).stem().string()),
                                                           applied.unmatched),
                                   scene::msg::PoseCaption(), ui::MsgButtons::Ok, ui::MsgIcon::Information);
                }
            }
        }

        if (ready) {
            // Colours apply in the order given, so a later --color for the same name wins. Each
            // match gets full alpha and is applied; a name that matches nothing only warns and
            // leaves the status alone.
            for (const auto& [name, rgb] : o.colors) {
                int matched = 0;
                for (scene::CPartObject* part : doc.m_allParts)
                    for (const auto& object : part->m_colorObjects)
                        if (object->generalName == name) {
                            object->objectColor = 0xFF000000u | rgb;
                            object->Apply();
                            ++matched;
                        }
                if (matched == 0)
                    std::fprintf(stderr, "corvina-render: warning: no colour object named %s\n", text::SjisToUtf8(name).c_str());
            }
            // A scene that cannot be saved makes the result 1, but the render still goes ahead.
            if (!o.saveScene.empty() && !doc.OnSaveDocument(o.saveScene)) status = 1;
            if (!o.savePose.empty()) {
                scene::PoseFile pose = scene::CapturePose(doc);
                // A captured pose with no parts means there is no character: a message, and no
                // file is written.
                if (pose.parts.empty()) {
                    ui::MessageBox(scene::msg::PoseNoCharacter(), scene::msg::PoseCaption(), ui::MsgButtons::Ok,
                                   ui::MsgIcon::Error);
                } else {
                    // The pose file's thumbnail is rendered from the document before the main
                    // picture.
                    pose.thumbnail = render::RenderPoseThumbnail(doc);
                    const text::CoreText problem = scene::SavePoseFile(o.savePose, pose);
                    if (!problem.Sjis().empty())
                        ui::MessageBox(problem, scene::msg::PoseCaption(), ui::MsgButtons::Ok, ui::MsgIcon::Error);
                }
            }
            ui::RenderChoices choices;
            choices.name = std::filesystem::absolute(o.out).string();
            choices.width = o.width;
            choices.height = o.height;
            choices.antialias = o.antialias != 0;
            choices.smooth = o.smooth != 0;
            choices.transparent = o.transparent;
            // Shading mode, lens and background go to the communicator before the render call.
            comm.Write(services::kShadingMode, o.mode);
            // Without --field the lens stays as the scene set it, or at 4 for a model file.
            if (o.field > 0) comm.Write(services::kLensField, o.field);
            // Written every time, so 0 also clears parallel projection that a scene may have set.
            comm.Write(services::kLensOrtho, o.ortho ? 1 : 0);
            choices.style = static_cast<int>(o.style);
            choices.lineWidth = o.lineWidth;
            choices.bands = o.bands;
            choices.values = o.values;
            choices.groundShadow = o.groundShadow != 0;
            choices.turnaround = o.turnaround;
            if (!o.background.empty()) {
                comm.Write(services::kBackgroundPicture, std::filesystem::absolute(o.background).string());
                comm.Write(services::kBackgroundForRender, 1);
            }
            // Unsigned subtraction of the tick counts still gives the elapsed milliseconds if the
            // counter wraps once in between.
            const uint32_t start = os::GetTickCount();
            std::error_code writeError;
            const render::RenderResult result = render::RenderToFile(doc, choices, nullptr, &writeError);
            if (result == render::RenderResult::Written) {
                std::fprintf(stderr, "corvina-render: wrote %s (%d x %d, %u ms)\n", o.out.c_str(), o.width, o.height,
                             os::GetTickCount() - start);
            } else if (writeError) {
                // The message above speaks of memory, as the window's does; this is the cause.
                std::fprintf(stderr, "corvina-render: cannot write %s: %s\n", o.out.c_str(),
                             writeError.message().c_str());
                status = 1;
            } else {
                std::fprintf(stderr, "corvina-render: rendering failed\n");
                status = 1;
            }
        } else {
            status = 1;
        }
        // The parts are cleared and the document unpublished before `doc` goes out of scope.
        doc.ClearParts();
        scene::PublishDocument(nullptr);
    }
    // A picture written after a message is not a sound result.
    if (status == 0 && ports.messageBox.shown > 0) status = 1;
    return status;
}
