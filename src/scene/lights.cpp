/*
 * Builds the scene's lights, puts the eye textures named in the settings onto the matching meshes,
 * and finds picture files named in the settings again by their file name. The ambient light hangs
 * on the character frame. The sun and the three point lights each hang on a marker part that is
 * found by path or loaded onto the scene frame, placed relative to the character frame and hidden.
 */
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/os/files.h"
#include "platform/os/user_profile.h"
#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/light_colors.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "scene/names.h"

namespace corvina::scene {

namespace {

// Position, direction and up vector, given relative to the character frame.
struct MarkerPlacement {
    rm::Vector position;
    bool turns;
    rm::Vector dir, up;
};

constexpr uint32_t kAmbientColor = 0x363636;
constexpr uint32_t kSunColor = 0x444444;
// Only the first point light starts lit; the other two start black.
constexpr uint32_t kPointColors[3] = {0x888888, 0x000000, 0x000000};
constexpr MarkerPlacement kSunPlacement = {
    {-4.101194f, 6.578267f, -5.596172f}, true, {0.17286f, -0.699985f, 0.692922f}, {0.98432f, 0.097686f, -0.146873f}};
constexpr rm::Vector kPointPositions[3] = {
    {-6.064189f, 10.554976f, -4.76003f}, {0.965109f, 10.609517f, -7.865974f}, {5.704514f, 10.286591f, -4.679554f}};

// For n = 2 this gives LIGHT2\POINT.X, a file inside LightMarkerDirectory(2).
std::string PointMarkerPath(int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "LIGHT%d\\POINT.X", n);
    return buffer;
}

// The error_code overload makes a missing or unreachable path answer false instead of throwing.
bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

void CMainDoc::CreateSceneLights(bool keepPositions) {
    rm::RetainedMode* rmObject = SceneRm();
    // Needs both the retained-mode object and the character frame; with either one missing,
    // nothing is created.
    if (!rmObject || !m_lpfCharacter) return;

    Ref<rm::Light> ambient = rmObject->CreateLight(rm::LightType::Ambient, 0xFF000000u | kAmbientColor);
    ambient->SetName(LightObjectName(0));
    m_lpfCharacter->AddLight(ambient);

    {
        const std::string path = "LIGHT4\\arrow.x";
        // A sun light left from an earlier call is taken off the marker's model first, so the
        // marker does not carry two lights of the same name.
        Ref<rm::Object> old = rmObject->GetNamedObject(LightObjectName(4));
        CPartObject* marker = FindPartByPath(path);
        m_outline.SetImage(FindItemForPath(path), 10, 10);
        if (Ref<rm::Light> oldLight = rm::RefCast<rm::Light>(old); oldLight && marker && marker->GetModel())
            marker->GetModel()->DeleteLight(oldLight.Get());
        old.Reset();
        // An existing marker part is reused; only a missing one is loaded, onto the scene frame.
        if (!marker) marker = LoadPart(path, nullptr, m_lpfScene.Get());
        if (marker && marker->GetModel()) {
            Ref<rm::Light> sun = rmObject->CreateLight(rm::LightType::Directional, 0xFF000000u | kSunColor);
            sun->SetName(LightObjectName(4));
            // With keepPositions set, the markers stay where they are and only get new lights.
            if (!keepPositions) {
                marker->GetModel()->SetPosition(m_lpfCharacter.Get(), kSunPlacement.position);
                marker->GetModel()->SetOrientation(m_lpfCharacter.Get(), kSunPlacement.dir, kSunPlacement.up);
            }
            marker->GetModel()->AddLight(sun);
            marker->Hide();
        }
    }

    for (int n = 1; n <= 3; ++n) {
        const std::string name = LightObjectName(n);
        const std::string path = PointMarkerPath(n);
        CPartObject* marker = FindPartByPath(path);
        m_outline.SetImage(FindItemForPath(path), 12, 12);
        if (!marker) marker = LoadPart(path, nullptr, m_lpfScene.Get());
        if (marker && marker->GetModel()) {
            Ref<rm::Light> light = rmObject->CreateLight(rm::LightType::Point, 0xFF000000u | kPointColors[n - 1]);
            light->SetName(name);
            if (!keepPositions) marker->GetModel()->SetPosition(m_lpfCharacter.Get(), kPointPositions[n - 1]);
            marker->GetModel()->AddLight(light);
            marker->Hide();
        }
        m_outline.SetChecked(FindItemByLabel(name), false);
    }

    // The light items are unchecked under both their object names and their display labels.
    for (const text::CoreText& label : {msg::SunLabel(), msg::Point1Label(), msg::Point2Label(), msg::Point3Label()})
        m_outline.SetChecked(FindItemByLabel(label.Sjis()), false);
    ui::GetPorts().notices->SendLightsChanged();
}

void CMainDoc::ApplyEyeTextures(CPartObject* part) {
    if (!part) {
        // A null part means every part in the document.
        for (CPartObject* p : m_allParts) ApplyEyeTextures(p);
        return;
    }
    rm::RetainedMode* rmObject = SceneRm();
    for (const auto& object : part->m_colorObjects) {
        // Every colour object is applied, even one that is not an eye.
        object->Apply();
        const services::StringSetting* eye = object->generalName == msg::LeftEye()    ? &services::kEyeLeft
                                        : object->generalName == msg::RightEye() ? &services::kEyeRight
                                                                                 : nullptr;
        if (!eye || !rmObject) continue;
        const std::string file = ReadSetting(*eye);
        // An empty setting, a texture that fails to load or a missing target frame skips only that
        // object.
        if (file.empty()) continue;
        Ref<rm::Texture> texture = rmObject->LoadTexture(file);
        if (!texture) continue;
        Ref<rm::Frame> frame = FindFrameByName(object->targetFrame, part->GetModel());
        if (!frame) continue;
        for (const Ref<rm::Visual>& visual : frame->GetVisuals())
            if (Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(visual)) mesh->SetTexture(texture);
    }
}

std::string ResolvePicturePath(const std::string& path) {
    if (path.empty()) return path;
    if (IsFile(path)) return path;
    // Name and extension: what follows the last folder separator of either kind.
    const size_t cut = std::max(AfterLastBackslash(path), path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const std::string name = path.substr(cut);
    // A path ending in a separator has no name and resolves to empty.
    if (name.empty()) return "";
    const std::string base = BaseDirectory();
    const std::string setup = os::GetUserProfile().GetString("setup", "setup-path", "?");
    // The base folder is searched before the setup folder, and in each the folder itself before
    // TEXTURE, BACKGROUND and IMAGE; the first existing file wins.
    for (const std::string* folder : {&base, &setup}) {
        for (const char* sub : {"", "TEXTURE/", "BACKGROUND/", "IMAGE/"}) {
            if (std::optional<std::filesystem::path> found = os::ResolveCaseInsensitive(*folder, sub + name);
                found && IsFile(*found))
                return found->string();
        }
    }
    return "";
}

void ResolveRenderPictures() {
    // A picture found nowhere is written back empty, which clears the setting.
    for (const services::StringSetting* picture : {&services::kEyeLeft, &services::kEyeRight, &services::kBackgroundPicture})
        WriteSetting(*picture, ResolvePicturePath(ReadSetting(*picture)));
}

}  // namespace corvina::scene
