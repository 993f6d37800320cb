// A scene file and the archive behind it, both from outside, through loading into one small
// rendered picture with the joints smoothed: part records with hostile placements, models
// with hostile numbers, a lens setting that is no number. The existing scene target stops
// before rendering; this one goes on to the picture.
//
// Input: the scene file, then any number of archive entries, each introduced by a line
// "\n@@ NAME\n" (NAME with backslashes, as the archive names it). The entries replace or
// join those of a small built-in character, so a mutated seed can change a model, a
// definition file or the scene itself.
// Seeds: fuzz/scene_render/seeds; to make one afresh, run the target with
// CORVINA_FUZZ_WRITE_SEED=FILE: it loads the built-in character, saves its scene and writes
// scene and entries as one input.
// Run: fuzz_scene_render -max_len=32768 CORPUS fuzz/scene_render/seeds
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/data_source.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/mbstring.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "render/render_to_file.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene/record_io.h"
#include "scene/scene_file.h"
#include "services/communicator.h"
#include "services/core_startup.h"

namespace {

using namespace corvina;

constexpr std::string_view kEntryMark = "\n@@ ";

std::string Upper(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Archive entries held in memory, looked up by upper-cased name as the volumes do.
class MemoryEntries final : public archive::CDataSource {
public:
    bool Open(std::string_view, std::string_view, std::string_view) override { return true; }
    int Close() override { return 1; }
    archive::ReadResult Read(std::string_view name, const uint8_t** data, uint32_t* size) override {
        auto it = entries.find(Upper(name));
        if (it == entries.end()) return archive::ReadResult::NotHere;
        m_buffer.assign(it->second.begin(), it->second.end());
        *size = static_cast<uint32_t>(m_buffer.size());
        m_buffer.push_back(0);
        *data = m_buffer.data();
        return archive::ReadResult::Ok;
    }
    std::map<std::string, std::string> entries;

private:
    std::vector<uint8_t> m_buffer;
};

std::string Quad(const char* name, const char* children, float x, float y, float z) {
    return std::string("Frame ") + name + " {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, " +
           std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) +
           ",1;; }\n Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,2,1;, 3;0,3,2;;\n"
           "  MeshMaterialList { 1; 2; 0, 0;; Material { 0.8;0.6;0.5;1.0;; 10.0; 0.2;0.2;0.2;; 0;0;0;; } }\n"
           "  MeshNormals { 4; 0;0;-1;, 0;0;-1;, 0;0;-1;, 0;0;-1;; 2; 3;0,2,1;, 3;0,3,2;; } }\n" +
           children + "}\n";
}

// A body with two arms and a head: enough parts for attachment, colour objects and joints.
std::map<std::string, std::string> BuiltInCharacter() {
    const std::string header = "xof 0302txt 0032\n";
    std::map<std::string, std::string> e;
    e["LIGHT.TXT"] = text::Utf8ToSjis("LIGHT4\\|太陽光\r\nLIGHT1|点光源１\r\n");
    e["LIGHT4\\ARROW.X"] = header + Quad("ARROW", "", 0, 0, 0);
    e["LIGHT1\\POINT.X"] = header + Quad("POINT", "", 0, 0, 0);
    e["CHR\\TEST.OBJ"] = "BODY\\body.x\r\nBODY\\ARM_L\\arm.x;BODY\\ARM_R\\arm.x|BODY\\HEAD\\head.x\r\n";
    e["CHR\\TEST.TRE"] = text::Utf8ToSjis("BODY|体\r\nBODY\\ARM_L|左腕\r\nBODY\\ARM_R|右腕\r\nBODY\\HEAD|頭\r\n");
    e["BODY\\BODY.X"] = header + Quad("FRM-BODY",
                                      "Frame ARM_L { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, -1,0,0,1;; } }\n"
                                      "Frame ARM_R { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;; } }\n"
                                      "Frame HEAD { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; } }\n",
                                      0, 0, 0);
    e["BODY\\BODY.TXT"] = text::Utf8ToSjis("FRM-BODY|肌\r\n");
    const std::string arm = header + Quad("ARM", "", 0, -1, 0) +
                            "AnimationSet { Animation a { {ARM} AnimationKey { 0; 1; 0;4;0.9,0.1,0,0.3;;; } } }\n";
    e["BODY\\ARM_L\\ARM.X"] = arm;
    e["BODY\\ARM_L\\ARM.TXT"] = text::Utf8ToSjis("ARM|肌\r\n");
    e["BODY\\ARM_R\\ARM.X"] = arm;
    e["BODY\\HEAD\\HEAD.X"] = header + Quad("HEADFRM", "", 0, 0, 0);
    e["BODY\\HEAD\\HEAD.TXT"] = text::Utf8ToSjis("HEADFRM|肌\r\n");
    return e;
}

// The shared services wired for one input: memory ports and the
// entries; the document is published and the character item made, as at start-up.
struct Session {
    ui::MemoryPorts ports;
    MemoryEntries* entries = nullptr;
    services::CoreStartup startup{services::GetCommunicator(), Options(&entries)};
    scene::CMainDoc doc;

    static services::StartOptions Options(MemoryEntries** entries) {
        services::StartOptions options;
        options.settings = services::SettingsStart::Empty;
        options.openArchive = [entries](archive::CDataSourceList& sources) {
            auto source = std::make_unique<MemoryEntries>();
            source->entries = BuiltInCharacter();
            *entries = source.get();
            sources.Append(std::move(source));
        };
        return options;
    }
    explicit Session(rm::RetainedMode* rmObject) {
        startup.Comm().m_lpD3DRM3 = rmObject;
        ports.SetMainViewInitialised();
        doc.OnNewDocument();
        doc.InitCharacterItem();
    }
    ~Session() {
        doc.ClearParts();
        startup.Comm().m_lpD3DRM3 = nullptr;
        scene::PublishDocument(nullptr);
    }
};

Ref<rm::RetainedMode>& RmObject() {
    static Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    return rmObject;
}

const std::string& OutputPath() {
    // Never destroyed, so it is still there when the picture is removed at exit: replayed
    // under CTest on every run, the scratch picture goes when the process does.
    static const std::string* path = [] {
        auto* p = new std::string("/tmp/corvina-fuzz-scene-render-" + std::to_string(::getpid()) + ".bmp");
        std::atexit([] { std::remove(OutputPath().c_str()); });
        return p;
    }();
    return *path;
}

void WriteSeed(const char* file) {
    Session s(RmObject().Get());
    s.doc.GetOutline().Select(s.doc.GetOutline().CharacterItem());
    s.doc.OpenCollectionFile("CHR\\test.OBJ", "test");
    const std::vector<uint8_t> sceneBytes = scene::SceneFile::Encode(s.doc);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(sceneBytes.data()), static_cast<std::streamsize>(sceneBytes.size()));
    for (const auto& [name, bytes] : s.entries->entries) out << kEntryMark << name << "\n" << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seed = std::getenv("CORVINA_FUZZ_WRITE_SEED")) {
        WriteSeed(seed);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find(kEntryMark);
    const std::string_view sceneText = input.substr(0, cut);
    Session s(RmObject().Get());
    while (cut != std::string_view::npos) {
        const size_t nameStart = cut + kEntryMark.size();
        const size_t nameEnd = input.find('\n', nameStart);
        if (nameEnd == std::string_view::npos) break;
        cut = input.find(kEntryMark, nameEnd);
        s.entries->entries[Upper(input.substr(nameStart, nameEnd - nameStart))] =
            std::string(input.substr(nameEnd + 1, cut == std::string_view::npos ? cut : cut - nameEnd - 1));
    }

    const std::span<const uint8_t> sceneBytes(data, sceneText.size());
    scene::SceneData decoded;
    text::CoreText reason;
    if (!scene::SceneFile::Decode(sceneBytes, decoded, reason)) {
        // Mutations nearly always break the checksum: seal the bytes as the body of a file so
        // the records themselves are what gets tested.
        os::SerialWriter sealed;
        sealed.WriteBytes(sceneBytes);
        const uint32_t crc = scene::Crc32(sealed.Bytes());
        sealed.WriteU32(0x454E5643);
        sealed.WriteU32(static_cast<uint32_t>(sceneBytes.size()));
        sealed.WriteU32(crc);
        decoded = {};
        if (!scene::SceneFile::Decode(sealed.Bytes(), decoded, reason)) return 0;
    }
    scene::SceneFile::Apply(s.doc, decoded);

    // A small picture into a scratch file, with the joints smoothed when the input's last
    // byte says so; no background picture (the file system is not what is tested).
    services::GetCommunicator().WriteSettingString("render", "bg", "");
    const bool smooth = size > 0 && (data[size - 1] & 1);
    render::RenderToFile(s.doc, ui::RenderChoices{OutputPath(), 24, 18, true, smooth, false});
    return 0;
}
