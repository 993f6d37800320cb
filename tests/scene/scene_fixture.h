#pragma once
// A small character in a folder source behind the headless start-up, a retained-mode
// object and in-memory ports, for one test.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/rm/retained_mode.h"
#include "platform/ui/memory_ports.h"
#include "platform/ui/ports.h"
#include "scene/main_doc.h"
#include "services/core_startup.h"

namespace corvina::scene::testing {

// The one material of a test mesh, as a model file writes it (channels 0 to 1).
struct ModelMaterial {
    rm::Color diffuse;
    float power = 0;
    rm::Color specular;
    rm::Color emissive;
};

// One frame of a test model: a quad mesh of its own when `mesh` is set, at `offset` in its
// parent; the mesh carries `material` when one is given.
struct ModelFrame {
    ModelFrame(std::string n, bool m = true, rm::Vector o = {}, std::vector<ModelFrame> c = {},
               std::optional<ModelMaterial> mat = std::nullopt)
        : name(std::move(n)), mesh(m), offset(o), children(std::move(c)), material(mat) {}
    std::string name;
    bool mesh;
    rm::Vector offset;
    std::vector<ModelFrame> children;
    std::optional<ModelMaterial> material;
};

// A DirectX text model with the frame tree below one top-level frame.
std::string ModelText(const ModelFrame& top);

std::string Sjis(const char* utf8);

class SceneFixture {
public:
    // withCharacter: the standard test character's files are written.
    explicit SceneFixture(bool withCharacter = true);
    ~SceneFixture();

    // Writes an archive entry (backslashed Shift-JIS name) as a loose file of the folder.
    void AddEntry(const std::string& name, const std::string& bytes);
    void AddModel(const std::string& name, const ModelFrame& top) { AddEntry(name, ModelText(top)); }
    void RemoveEntry(const std::string& name);
    // A file below the base directory (a "/" path).
    void AddBaseFile(const std::string& relative, const std::vector<uint8_t>& bytes);

    // Selects the character item and applies a base pose from the collection.
    void LoadCharacter(const std::string& basePose = "CHR\\test.OBJ");

    // The shown message boxes' texts, UTF-8, for readable failures.
    std::vector<std::string> ShownTexts() const;

    ui::MemoryPorts ports;
    std::optional<services::CoreStartup> startup;
    Ref<rm::RetainedMode> rmObject;
    std::filesystem::path root;     // base directory
    std::filesystem::path entries;  // the folder standing for the archive
    CMainDoc doc;
    Outline& outline = doc.GetOutline();
};

// Counts of what hangs below a frame.
size_t CountVisuals(const rm::Frame* frame);
rm::Frame* ChildNamed(rm::Frame* frame, std::string_view prefix);

}  // namespace corvina::scene::testing
