/*
 * Builds a retained-mode copy of a Scene and draws it. BuildRmScene turns each part into a mesh
 * under one model frame and hangs the lights and camera as frames under the root. It then makes a
 * 32-bit surface, a device over it and a viewport from the camera frame. The returned RmScene
 * keeps all of these, and Frame uses them each time it draws.
 */
#include "peer/rm_scene.h"

#include <cmath>

namespace corvina::scenes {

namespace {

// Clamps each channel to 0..1, scales it to 255 and rounds, with alpha in the top byte: {1, 0.5,
// 0, 0.5} gives 0x80FF8000, since 127.5 rounds up to 128.
uint32_t Argb(const float rgba[4]) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
    return byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
}

}  // namespace

bool RmScene::Frame() {
    viewport->Clear();
    // When rendering fails, the device is not updated, so nothing is presented for that frame.
    if (!viewport->Render(*root)) return false;
    device->Update();
    return true;
}

RmScene BuildRmScene(const Scene& scene, int width, int height, uint32_t quality, int threads) {
    RmScene s;
    s.rm = rm::RetainedMode::Create();
    rm::RetainedMode& rm = *s.rm;
    // The root has no parent; the camera, model, sun and lamp frames all hang from it, so
    // rendering the root reaches every mesh and light.
    s.root = rm.CreateFrame(nullptr);
    s.camera = rm.CreateFrame(s.root);
    Ref<rm::Frame> model = rm.CreateFrame(s.root);
    // One material, built from the scene's power and specular colour, is shared by every mesh.
    Ref<rm::Material> material = rm.CreateMaterial(scene.power);
    material->SetSpecular(scene.specular[0], scene.specular[1], scene.specular[2]);
    std::vector<rm::Vector> positions, normals;
    std::vector<uint32_t> faceData;
    for (const Part& part : scene.parts) {
        positions.clear();
        normals.clear();
        for (const Vec3& p : part.positions) positions.push_back({p.x, p.y, p.z});
        for (const Vec3& n : part.normals) normals.push_back({n.x, n.y, n.z});
        // Each corner takes the normal of its own vertex.
        faceData.clear();
        // Steps over a corner count and its indices: {3, 0, 1, 2} becomes 3, 0,0, 1,1, 2,2, where
        // each index serves as both position and normal.
        for (size_t i = 0; i < part.polygons.size(); i += part.polygons[i] + 1) {
            faceData.push_back(part.polygons[i]);
            for (uint32_t k = 1; k <= part.polygons[i]; ++k)
                faceData.insert(faceData.end(), {part.polygons[i + k], part.polygons[i + k]});
        }
        // A zero count ends the face list.
        faceData.push_back(0);
        Ref<rm::MeshBuilder> mesh = rm.CreateMeshBuilder();
        mesh->AddFaces(positions, normals, faceData);
        mesh->SetColor(Argb(part.rgba));
        mesh->SetMaterial(material);
        mesh->SetName(part.name);
        model->AddVisual(mesh);
    }
    s.root->AddLight(rm.CreateLight(rm::LightType::Ambient, scene.ambient[0], scene.ambient[1], scene.ambient[2]));
    Ref<rm::Frame> sun = rm.CreateFrame(s.root);
    const rm::Vector travel{scene.dirTravel[0], scene.dirTravel[1], scene.dirTravel[2]};
    // Picks an up vector away from the light's path. For the figure's (0.4, -0.6, 0.7), |y| = 0.6
    // is below 0.9 × 1.005, so y is up; a near-vertical light takes x instead.
    const rm::Vector up = std::fabs(travel.y) > 0.9f * rm::Modulus(travel) ? rm::Vector{1, 0, 0} : rm::Vector{0, 1, 0};
    sun->SetOrientation(nullptr, travel, up);
    sun->AddLight(rm.CreateLight(rm::LightType::Directional, scene.dirColor[0], scene.dirColor[1], scene.dirColor[2]));
    // Panes leaves this colour black, so it gets no lamp.
    if (scene.pointColor[0] > 0 || scene.pointColor[1] > 0 || scene.pointColor[2] > 0) {
        Ref<rm::Frame> lamp = rm.CreateFrame(s.root);
        lamp->SetPosition(nullptr, {scene.pointPos[0], scene.pointPos[1], scene.pointPos[2]});
        Ref<rm::Light> point =
            rm.CreateLight(rm::LightType::Point, scene.pointColor[0], scene.pointColor[1], scene.pointColor[2]);
        point->SetAttenuation(scene.pointAtt[0], scene.pointAtt[1], scene.pointAtt[2]);
        lamp->AddLight(point);
    }

    s.surface = dd::Surface::Create(width, height, dd::kFormatXrgb32);
    s.device = rm.CreateDeviceFromSurface(s.surface);
    if (threads > 0) s.device->SetThreadCount(threads);
    s.device->SetQuality(quality);
    s.viewport = rm.CreateViewport(s.device, s.camera, 0, 0, width, height);
    // The field is half the width of the view at the front plane, the width being the
    // larger side: tan(half the horizontal angle) times the front distance.
    s.viewport->SetFront(scene.front);
    s.viewport->SetBack(scene.back);
    // With the defaults 0.4 and 10, the field is 4.
    s.viewport->SetField(scene.tanHalf * scene.front);
    auto channel = [](float v) { return static_cast<uint32_t>(std::lround(v * 255)); };
    // Alpha is fixed at opaque; the default grey 96/255 gives 0xFF606060.
    s.viewport->SetBackground(0xFF000000 | channel(scene.background[0]) << 16 | channel(scene.background[1]) << 8 |
                              channel(scene.background[2]));
    return s;
}

}  // namespace corvina::scenes
