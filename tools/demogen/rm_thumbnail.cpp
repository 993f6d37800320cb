/*
 * Draws collection thumbnails with the program's own retained-mode renderer. ThumbnailRenderer
 * reads each model once through the model reader, textures its eye frames and caches the frame per
 * model. Render hangs the cached frames under a turned root and fits the camera to the box of all
 * models or of the focus. It then lights the scene as the program does, renders at twice the size
 * into an offscreen surface and shrinks it into an Image. Finally it detaches the frames for
 * reuse. ModelBounds gives the world box used for the focus.
 */
#include "rm_thumbnail.h"

#include <algorithm>
#include <cmath>

#include "model/model_reader.h"
#include "platform/dd/draw.h"
#include "platform/rm/device.h"
#include "platform/rm/frame.h"
#include "platform/rm/light.h"
#include "platform/rm/mesh_builder.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"

namespace corvina::demogen {

namespace {

rm::Matrix ToRm(const Mat4& m) {
    rm::Matrix r;
    // Element i goes to row i / 4, column i % 4, keeping the same row-vector layout.
    for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = static_cast<float>(m.m[i]);
    return r;
}

// Recurses through the frame tree, composing each frame's transform onto its parent's world in
// row-vector order. lo and hi are widened by every vertex in world space, so the caller must start
// them as an empty box.
void Bounds(const XFrame& f, const Mat4& parent, Vec3& lo, Vec3& hi) {
    Mat4 world = f.transform * parent;
    for (const auto& xm : f.meshes)
        for (const auto& p : xm.mesh.positions) {
            Vec3 w = world.Point(p);
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
        }
    for (const auto& c : f.children) Bounds(c, world, lo, hi);
}

void TextureEyes(rm::Frame& f, const Ref<rm::Texture>& eye) {
    std::string name = f.GetName();
    // Only frames named EYE_L or EYE_R are touched; every mesh-builder visual on them gets the
    // texture.
    if (name == "EYE_L" || name == "EYE_R")
        for (const auto& v : f.GetVisuals())
            if (auto mb = RefCast<rm::MeshBuilder>(v)) mb->SetTexture(eye);
    for (const auto& c : f.GetChildren()) TextureEyes(*c, eye);
}

}  // namespace

void ModelBounds(const std::vector<PlacedModel>& models, Vec3& lo, Vec3& hi) {
    // A sentinel box: with no vertices, lo stays above hi.
    lo = {1e9, 1e9, 1e9}, hi = {-1e9, -1e9, -1e9};
    for (const auto& pm : models) Bounds(*pm.model, pm.world, lo, hi);
}

ThumbnailRenderer::ThumbnailRenderer(const Image& eyeImage) : m_rm(rm::RetainedMode::Create()) {
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 2 < eyeImage.rgb.size(); i += 3)
        pixels.push_back(static_cast<uint32_t>(eyeImage.rgb[i]) << 16 | eyeImage.rgb[i + 1] << 8 | eyeImage.rgb[i + 2]);
    m_eye = m_rm->CreateTextureFromPixels(eyeImage.width, eyeImage.height, pixels);
}

ThumbnailRenderer::~ThumbnailRenderer() = default;

// Each model is read once, from the file's own text when it has been written (the bytes the
// program reads), and lent to every thumbnail that shows it.
Ref<rm::Frame> ThumbnailRenderer::Loaded(const PlacedModel& pm) {
    auto it = m_loaded.find(pm.model);
    if (it != m_loaded.end()) return it->second;
    // With no written text, the model is first written out with WriteXFile, so both paths go
    // through the same reader. A failed load is cached as null too and is not retried.
    std::string text = pm.text ? std::string(pm.text->begin(), pm.text->end()) : WriteXFile(*pm.model);
    model::CModelReader reader;
    Ref<rm::Frame> root;
    reader.Load(text.data(), text.size(), m_rm, nullptr, &root);
    if (root && m_eye) TextureEyes(*root, m_eye);
    m_loaded[pm.model] = root;
    return root;
}

Image ThumbnailRenderer::Render(const std::vector<PlacedModel>& models, int size, const ThumbnailView& view) {
    Ref<rm::Frame> scene = m_rm->CreateFrame(nullptr);
    Ref<rm::Frame> turn = m_rm->CreateFrame(scene);  // the character root, turned to show the models

    Vec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    std::vector<Ref<rm::Frame>> lent;
    for (const auto& pm : models) {
        Ref<rm::Frame> root = Loaded(pm);
        if (!root) continue;
        turn->AddChild(root);
        // The transform is replaced on every render, because the same cached frame can sit at
        // different places in different thumbnails.
        root->AddTransform(rm::CombineType::Replace, ToRm(pm.world));
        lent.push_back(root);
        Bounds(*pm.model, pm.world, lo, hi);
    }
    // The whole scene's size, kept for depth and clipping even when only the focus is framed.
    const Vec3 all = hi - lo;
    if (view.framed) lo = view.focusLo, hi = view.focusHi;
    Vec3 mid = (lo + hi) * 0.5;
    // Turn about the middle of what is framed, and frame the turned box's corners as the
    // camera sees them (in x and y), with a small margin.
    const Mat4 place = Mat4::Translation(mid * -1.0) * Mat4::RotationY(view.yaw) * Mat4::RotationX(view.pitch);
    turn->AddTransform(rm::CombineType::Replace, ToRm(place));
    double extent = 1e-3;
    for (int k = 0; k < 8; ++k) {
        Vec3 corner{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
        Vec3 seen = place.Point(corner);
        // The 8 corners are picked by the bits of k. extent becomes the widest projected full
        // width in x or y, and never drops below 1e-3.
        extent = std::max({extent, 2 * std::abs(seen.x), 2 * std::abs(seen.y)});
    }
    extent *= view.framed ? 1.15 : 1.04;
    // The extra 1.0 keeps the depth positive for a flat model.
    double depth = std::max({all.x, all.y, all.z}) + 1.0;

    Ref<rm::Frame> camera = m_rm->CreateFrame(scene);
    // For example, depth 5 puts the camera 30 units back on -z.
    const double distance = depth * 4 + 10;
    camera->SetPosition(scene.Get(), {0, 0, static_cast<float>(-distance)});
    // The lights a loaded character gets in the program, where it puts them relative to the
    // character root: the ambient light, the sun and the first point light.
    scene->AddLight(m_rm->CreateLight(rm::LightType::Ambient, 0xFF363636u));
    Ref<rm::Frame> sun = m_rm->CreateFrame(turn);
    // Given in the turned root's space, so the sun and the bulb turn with the figure.
    sun->SetPosition(turn.Get(), {-4.101194f, 6.578267f, -5.596172f});
    sun->SetOrientation(turn.Get(), {0.17286f, -0.699985f, 0.692922f}, {0.98432f, 0.097686f, -0.146873f});
    sun->AddLight(m_rm->CreateLight(rm::LightType::Directional, 0xFF444444u));
    Ref<rm::Frame> bulb = m_rm->CreateFrame(turn);
    bulb->SetPosition(turn.Get(), {-6.064189f, 10.554976f, -4.76003f});
    bulb->AddLight(m_rm->CreateLight(rm::LightType::Point, 0xFF888888u));

    const int big = size * 2;
    Image out(size, size);
    // The surface and device are made on the first call and remade only when the size changes.
    if (!m_device || m_target->Width() != big) {
        m_target = dd::Surface::Create(big, big, dd::kFormatXrgb32);
        m_device = m_rm->CreateDeviceFromSurface(m_target);
    }
    Ref<rm::Device> device = m_device;
    Ref<dd::Surface> target = m_target;
    Ref<rm::Viewport> viewport = device ? m_rm->CreateViewport(device, camera, 0, 0, big, big) : nullptr;
    if (viewport) {
        device->SetQuality(rm::kRenderGouraud);
        const float front = 1.0f;
        viewport->SetFront(front);
        viewport->SetBack(static_cast<float>(distance + depth * 2));
        // Half the framed extent, scaled from the camera distance to the front plane: extent 12 at
        // distance 30 gives 0.2.
        viewport->SetField(static_cast<float>(extent / 2 / distance * front));
        viewport->SetBackground(0xFFEEF0F6);
        viewport->Clear();
        viewport->Render(*scene);
        Ref<dd::Surface> small = dd::Surface::Create(size, size, dd::kFormatXrgb32);
        dd::StretchCopy(*small, dd::Rect{0, 0, size, size}, *target, dd::Rect{0, 0, big, big});
        for (int y = 0; y < size; ++y) {
            const uint8_t* row = small->Row(y);
            for (int x = 0; x < size; ++x)
                out.Set(x, y, row[x * 4 + 2] / 255.0, row[x * 4 + 1] / 255.0, row[x * 4] / 255.0);
        }
    }
    // The cached roots are detached so a later Render can attach them again. If no viewport could
    // be made, the image returned is all zero.
    for (const Ref<rm::Frame>& root : lent) turn->DeleteChild(root.Get());
    return out;
}

}  // namespace corvina::demogen
