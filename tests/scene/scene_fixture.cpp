/*
 * Builds a throwaway scene environment for one test: a temporary folder whose "data" subfolder
 * stands in for the archive, files written into it as entries, and a headless start-up whose
 * archive list holds only that folder. ModelText renders a ModelFrame tree as DirectX text models,
 * so tests describe frames instead of writing model files by hand. The constructor writes all
 * entries first, then starts the services, attaches the retained-mode object and opens a new
 * document. The destructor clears the parts, detaches the retained-mode object, clears the
 * published document and resets start-up before it deletes the folder. CountVisuals and ChildNamed
 * walk the resulting frame tree depth-first for assertions.
 */
#include "scene_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "imaging/bmp.h"
#include "imaging/picture.h"
#include "platform/os/files.h"
#include "platform/text/sjis.h"
#include "scene/context.h"
#include "services/communicator.h"

namespace corvina::scene::testing {

namespace {

// Writes one frame and then, recursively, its children inside its braces, so the text nests
// exactly as the ModelFrame tree does. The transform is an identity matrix with the offset in its
// last row: offset {0,2,0} gives "...,0,2,0,1.0;;".
void WriteFrame(std::ostringstream& out, const ModelFrame& f) {
    out << "Frame " << f.name << " {\n FrameTransformMatrix {\n  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,"
        << f.offset.x << "," << f.offset.y << "," << f.offset.z << ",1.0;;\n }\n";
    // Every mesh is the same unit quad of four vertices split into two triangles (0,2,1 and
    // 0,3,2); only the optional material differs between frames.
    if (f.mesh) {
        out << " Mesh {\n  4;\n  0.0;0.0;0.0;,\n  1.0;0.0;0.0;,\n  1.0;1.0;0.0;,\n  0.0;1.0;0.0;;\n"
               "  2;\n  3;0,2,1;,\n  3;0,3,2;;\n";
        // Before the normals, where the faces take their materials.
        if (const std::optional<ModelMaterial>& m = f.material) {
            // One material shared by both faces: the face count 2 is followed by index 0 twice.
            // Channels are streamed as given, and diffuse alpha is always 1.0.
            out << "  MeshMaterialList {\n   1;\n   2;\n   0,\n   0;;\n   Material {\n    " << m->diffuse.r << ";"
                << m->diffuse.g << ";" << m->diffuse.b << ";1.0;;\n    " << m->power << ";\n    " << m->specular.r
                << ";" << m->specular.g << ";" << m->specular.b << ";;\n    " << m->emissive.r << ";" << m->emissive.g
                << ";" << m->emissive.b << ";;\n   }\n  }\n";
        }
        // One normal facing -Z serves every corner of both faces, and the texture coordinates
        // repeat the quad's vertex positions.
        out << "  MeshNormals {\n   1;\n   0.0;0.0;-1.0;;\n   2;\n   3;0,0,0;,\n   3;0,0,0;;\n  }\n"
               "  MeshTextureCoords {\n   4;\n   0.0;0.0;,\n   1.0;0.0;,\n   1.0;1.0;,\n   0.0;1.0;;\n  }\n";
        out << " }\n";
    }
    for (const ModelFrame& c : f.children) WriteFrame(out, c);
    out << "}\n";
}

// Archive names use backslashes; turning them into '/' makes "BODY\\ARM_L\\arm.x" the nested file
// data/BODY/ARM_L/arm.x.
std::filesystem::path EntryPath(const std::filesystem::path& folder, const std::string& name) {
    std::string rel = name;
    for (char& c : rel)
        if (c == '\\') c = '/';
    return folder / rel;
}

// Loose files as entries; an absent one is simply not here (a volume's answer), so the
// tests see only the messages of the scene.
class EntryFolder final : public archive::CDataSource {
public:
    explicit EntryFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    bool Open(std::string_view, std::string_view, std::string_view) override { return true; }
    int Close() override { return 1; }
    // The file is looked up ignoring case, so a request matches "POINT.X" in any case. The bytes
    // stay in m_buffer until the next Read, which replaces them, and a zero byte is appended after
    // the counted size, so the data is zero-terminated without the zero appearing in *size.
    archive::ReadResult Read(std::string_view name, const uint8_t** data, uint32_t* size) override {
        std::optional<std::filesystem::path> p = os::ResolveCaseInsensitive(m_folder, name);
        std::optional<std::vector<uint8_t>> bytes = p ? os::ReadWholeFile(*p) : std::nullopt;
        if (!bytes) return archive::ReadResult::NotHere;
        m_buffer = std::move(*bytes);
        *size = static_cast<uint32_t>(m_buffer.size());
        m_buffer.push_back(0);
        *data = m_buffer.data();
        return archive::ReadResult::Ok;
    }

private:
    std::filesystem::path m_folder;
    std::vector<uint8_t> m_buffer;
};

}  // namespace

// The header line comes first, and the top frame is the only top-level frame of the text.
std::string ModelText(const ModelFrame& top) {
    std::ostringstream out;
    out << "xof 0302txt 0032\n";
    WriteFrame(out, top);
    return out.str();
}

std::string Sjis(const char* utf8) { return text::Utf8ToSjis(utf8); }

// The folder name joins the process id and this fixture's address, so fixtures in other processes
// or alive at the same time never share files; remove_all clears anything left over under the same
// name.
SceneFixture::SceneFixture(bool withCharacter) : rmObject(rm::RetainedMode::Create()) {
    root = std::filesystem::temp_directory_path() /
           ("corvina-scene-" + std::to_string(::getpid()) + "-" +
            std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::remove_all(root);
    entries = root / "data";
    std::filesystem::create_directories(entries);

    if (withCharacter) {
        AddEntry("light.txt", Sjis("LIGHT4\\|太陽光\r\nLIGHT1|点光源１\r\nLIGHT2|点光源２\r\nLIGHT3|点光源３\r\n"));
        AddModel("LIGHT4\\arrow.x", {"ARROW", true, {}, {{"IRO"}}});
        for (int n = 1; n <= 3; ++n)
            AddModel("LIGHT" + std::to_string(n) + "\\POINT.X", {"POINT", true, {}, {{"IRO"}}});
        AddEntry("option.txt", Sjis("OPTION|小物|ADD\r\n"));
        // The same arm model is written under both arm folders (see below), but the right arm's
        // names come from default.txt, not arm.txt. body.txt lists NOSUCH, which body.x has no
        // frame for, and head.txt names FRM-EYE_L while the model's frame is X3DS_EYE_L.
        AddEntry("CHR\\test.OBJ", "BODY\\body.x\r\nBODY\\ARM_L\\arm.x;BODY\\ARM_R\\arm.x|BODY\\HEAD\\head.x\r\n"
                                  "HAT\\hat.x//the hat\r\n");
        AddEntry("CHR\\test.tre", Sjis("BODY|体\r\nBODY\\ARM_L|左腕\r\nBODY\\ARM_R|右腕\r\nBODY\\HEAD|頭\r\nHAT|帽子\r\n"));
        AddModel("BODY\\body.x", {"FRM-BODY", true, {}, {{"ARM_L", false, {-1, 0, 0}}, {"ARM_R", false, {1, 0, 0}},
                                                        {"HEAD", false, {0, 2, 0}}, {"PAPA"}}});
        AddEntry("BODY\\body.txt", Sjis("FRM-BODY|肌\r\nPAPA|服\r\nNOSUCH|服\r\n"));
        const ModelFrame arm{"ARM", true, {0, -1, 0}, {{"HAND"}}};
        AddModel("BODY\\ARM_L\\arm.x", arm);
        AddEntry("BODY\\ARM_L\\arm.txt", Sjis("ARM|肌\r\nHAND|手袋\r\n"));
        AddModel("BODY\\ARM_R\\arm.x", arm);
        AddEntry("BODY\\ARM_R\\default.txt", Sjis("ARM|肌\r\nHAND|手袋\r\n"));
        AddModel("BODY\\HEAD\\head.x", {"HEADFRM", true, {}, {{"X3DS_EYE_L"}, {"EYE_R"}}});
        AddEntry("BODY\\HEAD\\head.txt", Sjis("HEADFRM|肌\r\nFRM-EYE_L|左目\r\nEYE_R|右目\r\n"));
        AddModel("HAT\\hat.x", {"HATFRM"});

        // A 2x2 surface with one pixel set, stored as a 24-bit BMP below the base directory rather
        // than the entry folder.
        Ref<dd::Surface> eye = dd::Surface::Create(2, 2, dd::kFormatXrgb32);
        eye->SetRaw(0, 0, 0x0000FF);
        AddBaseFile("TEXTURE/eye_01a.bmp", imaging::EncodeBmp24(*eye));
    }

    rm::SetTextureFileLoader(imaging::LoadTexturePicture);
    services::StartOptions options;
    options.commandLine.baseDir = root.string() + "/";
    options.settings = services::SettingsStart::Empty;
    // Only the entry folder is appended, so every entry the scene reads comes from the files
    // written here.
    options.openArchive = [this](archive::CDataSourceList& sources) {
        sources.Append(std::make_unique<EntryFolder>(entries));
    };
    // Start-up lives in an optional so the destructor can reset it before the folder is deleted;
    // the communicator it yields then receives this fixture's retained-mode object.
    services::CCommunicator& c = startup.emplace(services::GetCommunicator(), std::move(options)).Comm();
    c.m_lpD3DRM3 = rmObject.Get();
    ports.SetMainViewInitialised();
    doc.OnNewDocument();
    doc.InitCharacterItem();
}

// Parts are cleared while the communicator still holds the retained-mode object, which is detached
// before start-up is reset. The error_code overload keeps a failed delete from throwing out of the
// destructor.
SceneFixture::~SceneFixture() {
    doc.ClearParts();
    services::GetCommunicator().m_lpD3DRM3 = nullptr;
    PublishDocument(nullptr);
    startup.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void SceneFixture::AddEntry(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = EntryPath(entries, name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Once removed, EntryFolder answers NotHere for that name.
void SceneFixture::RemoveEntry(const std::string& name) { std::filesystem::remove(EntryPath(entries, name)); }

// Paths here are relative to root, not to the entry folder, so these files lie outside the
// archive.
void SceneFixture::AddBaseFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path p = root / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void SceneFixture::LoadCharacter(const std::string& basePose) {
    outline.Select(outline.CharacterItem());
    doc.OpenCollectionFile(basePose, "test");
}

// Caption and text are joined as "caption: text" in Shift-JIS and converted to UTF-8 in one step.
std::vector<std::string> SceneFixture::ShownTexts() const {
    std::vector<std::string> out;
    for (const ui::ShownMessage& m : ports.messageBox.shown) out.push_back(text::SjisToUtf8(m.caption + ": " + m.text));
    return out;
}

// Sums the visuals of the frame and every descendant; the frame must not be null.
size_t CountVisuals(const rm::Frame* frame) {
    size_t n = frame->GetVisuals().size();
    for (const Ref<rm::Frame>& c : frame->GetChildren()) n += CountVisuals(c.Get());
    return n;
}

// Searches depth-first, parent before children, and returns the first frame whose name starts with
// prefix; a null frame, or no match, gives null.
rm::Frame* ChildNamed(rm::Frame* frame, std::string_view prefix) {
    if (!frame) return nullptr;
    if (frame->GetName().starts_with(prefix)) return frame;
    for (const Ref<rm::Frame>& c : frame->GetChildren())
        if (rm::Frame* hit = ChildNamed(c.Get(), prefix)) return hit;
    return nullptr;
}

}  // namespace corvina::scene::testing
