// Drawing the 3D view: the scene through the main viewport, the black mask and gray picture
// area around it, and during a simple-display drag the outline boxes instead of the scene.
#include <algorithm>
#include <cmath>

#include "platform/dd/draw.h"
#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "view3d/ground_shadow.h"
#include "view3d/parallel_lens.h"
#include "view3d/pin_marks.h"
#include "view3d/selection.h"
#include "view3d/view3d_dlg.h"

namespace corvina::view3d {

namespace {

// Screen points of corners behind the camera can be anywhere; a line is clipped to the
// surface anyway, so far-off ends are held where an int can carry them.
int ToPixel(float v) {
    constexpr float kFar = 1 << 24;
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -kFar, kFar));
}

}  // namespace

const dd::Surface* C3DViewDlg::Picture() const { return m_lpDevice ? m_lpDevice->GetColorSurface().Get() : nullptr; }

void C3DViewDlg::DrawFrameBox(dd::Surface& target, const rm::Frame& frame, const rm::Box& box, uint32_t colorref,
                              int penWidth) const {
    const rm::Vector a = box.min, b = box.max;
    const rm::Vector corners[8] = {
        {b.x, b.y, b.z}, {a.x, b.y, b.z}, {a.x, a.y, b.z}, {b.x, a.y, b.z},
        {b.x, b.y, a.z}, {a.x, b.y, a.z}, {a.x, a.y, a.z}, {b.x, a.y, a.z},
    };
    int x[8], y[8];
    for (int i = 0; i < 8; ++i) {
        rm::Vector4 s;
        m_lpViewport->Transform(&s, frame.Transform(corners[i]));
        if (s.w != 0) {
            s.x /= s.w;
            s.y /= s.w;
        }
        x[i] = ToPixel(s.x);
        y[i] = ToPixel(s.y);
    }
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 4}};
    const dd::Pen pen{colorref, penWidth};
    for (const auto& e : kEdges) dd::DrawLine(target, x[e[0]], y[e[0]], x[e[1]], y[e[1]], pen);
}

void C3DViewDlg::DrawRings(dd::Surface& target, const JointRings& rings) const {
    const std::optional<rm::Matrix> toScreen = WorldToScreen(*m_lpViewport);
    if (!toScreen) return;
    const int active = ActiveRing();
    // The view ring first, the part's own over it; the active one last, on top.
    const int order[kRingCount] = {kRingView, kRingX, kRingY, kRingZ};
    auto draw = [&](int ring) {
        const bool lit = ring == active;
        const dd::Pen pen{lit ? kRingHoverColor : kRingColors[static_cast<size_t>(ring)], lit ? 3 : 2};
        int px = 0, py = 0;
        bool have = false;
        for (int i = 0; i <= kRingSegments; ++i) {
            const rm::Vector4 s = rm::TransformPoint4(RingPoint(rings, ring, static_cast<float>(i) / kRingSegments), *toScreen);
            if (!(s.w > 0)) {
                have = false;
                continue;
            }
            const int x = ToPixel(s.x / s.w), y = ToPixel(s.y / s.w);
            if (have) dd::DrawLine(target, px, py, x, y, pen);
            px = x, py = y;
            have = true;
        }
    };
    for (int ring : order)
        if (ring != active) draw(ring);
    if (active >= 0) draw(active);
}

void C3DViewDlg::DrawOutlines() {
    dd::Surface& target = *m_lpRenderTarget;
    if (scene::CMainDoc* doc = services::GetCommunicator().m_pDoc)
        for (const scene::CPartObject* part : doc->m_allParts)
            if (part->IsShown() && part->GetModel())
                DrawFrameBox(target, *part->GetModel(), part->m_box, kPartOutlineColor, 1);
    if (rm::Frame* dragged = m_drag.Dragged())
        DrawFrameBox(target, *dragged, m_drag.DraggedBox(), kDraggedOutlineColor, 2);

    // The lines may have crossed into the mask around the picture area.
    const int vx = m_lpViewport->GetX(), vy = m_lpViewport->GetY();
    const int vw = m_lpViewport->GetWidth(), vh = m_lpViewport->GetHeight();
    const int w = target.Width(), h = target.Height();
    const uint32_t black = 0;
    if (vy != 0) {
        dd::FillRect(target, {0, 0, w, vy}, black);
        dd::FillRect(target, {0, vy + vh, w, h}, black);
    }
    if (vx != 0) {
        dd::FillRect(target, {0, 0, vx, h}, black);
        dd::FillRect(target, {vx + vw, 0, w, h}, black);
    }
}

void C3DViewDlg::RenderScene() {
    rm::Frame* docRoot = services::GetCommunicator().m_lpfRoot;
    const bool wholeScene = m_drag.Pivot() && !IsItemSelected();
    const Ref<rm::Frame> scene(wholeScene ? m_drag.Pivot() : docRoot);
    std::optional<ui::WaitCursor> wait;
    if (scene::ReadSetting(services::kSimpleDisplay) != 0) wait.emplace();
    m_lpfRoot->AddChild(scene);
    if (m_parallelLens) {
        // Scaled afresh for each picture, from where the figure now stands, as the render does.
        scene::CMainDoc* doc = services::GetCommunicator().m_pDoc;
        const rm::Frame* figure = doc && doc->m_lpfCharacter ? doc->m_lpfCharacter.Get() : docRoot;
        const float front = m_lpViewport->GetFront();
        m_lpViewport->SetOrthographic(ParallelHalfExtent(*m_lpfCamera, figure ? FigureCentre(*figure) : rm::Vector{}, front));
    }
    m_lpViewport->Render(*m_lpfRoot);
    if (scene::ReadSetting(services::kRenderGroundShadow) == 1) {
        scene::CMainDoc* doc = services::GetCommunicator().m_pDoc;
        if (doc && doc->m_lpfCharacter) DrawGroundShadow(*m_lpViewport, *m_lpDevice, *docRoot, *doc->m_lpfCharacter);
    }
    m_lpfRoot->DeleteChild(scene.Get());
}

void C3DViewDlg::Redraw() {
    if (!m_bInitialised || !m_lpViewport || !services::GetCommunicator().m_lpfRoot) return;
    m_lpViewport->ForceUpdate(0, 0, m_lpViewport->GetWidth(), m_lpViewport->GetHeight());
    m_lpViewport->Clear(rm::Viewport::kClearAll);
    if (m_lpMaskViewport) {
        m_lpMaskViewport->ForceUpdate(0, 0, m_lpMaskViewport->GetWidth(), m_lpMaskViewport->GetHeight());
        dd::FillRect(*m_lpRenderTarget, {0, 0, m_lpDevice->GetWidth(), m_lpDevice->GetHeight()}, 0);
        dd::FillRect(*m_lpRenderTarget, m_pictureArea, m_grayPixel);
        if (m_lpBackground)
            dd::StretchCopy(*m_lpRenderTarget, m_pictureArea, *m_lpBackground, m_lpBackground->Bounds());
    }
    if (m_drag.Proxy()) {
        DrawOutlines();
    } else {
        RenderScene();
        // Drawn over the picture in the device's own surface: the render to a file has a
        // device of its own, so neither can reach a picture.
        if (m_hovered && m_hovered->GetModel() && !m_drag.IsButtonDown())
            DrawFrameBox(*m_lpRenderTarget, *m_hovered->GetModel(), m_hovered->m_box, kHoverColor, 1);
        if (std::optional<JointRings> rings = Rings(); rings && (!m_drag.IsButtonDown() || m_drag.IsJointDrag()))
            DrawRings(*m_lpRenderTarget, *rings);
    }
    if (m_lpRenderTarget) DrawPinMarks(*m_lpRenderTarget, *m_lpViewport, m_drag.Pins());
    m_lpDevice->Update();
}

}  // namespace corvina::view3d
