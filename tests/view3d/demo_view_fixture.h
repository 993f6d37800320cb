#pragma once
// The 3D view over the demo scene, as the view's tests drive it: the demo's services and
// ports, a document and its outline, and a view core to which the ports hand the undo
// requests the document makes, as the view's window does.
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/ref.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "support/demo_scene.h"
#include "view3d/view3d_dlg.h"

namespace corvina::view3d::testing {

class DemoView : public ::testing::Test {
protected:
    // The demo scene started, `configure` given the communicator first (edit operation,
    // axis lock, joint mode), then the view opened at `size`.
    void StartView(ViewSize size, const std::function<void(services::CCommunicator&)>& configure = {}) {
        services::CCommunicator& c = services.emplace(std::string(CORVINA_DEMO_DIR) + "/").Comm();
        if (configure) configure(c);
        corvina::testing::StartDemoScene(c, rmObject.Get(), ports, doc);
        ports.requests.onRequest = [this](const ui::WindowRequest& r) {
            if (r.kind == ui::WindowRequest::Kind::ForgetUndoSnapshots) view.ForgetUndoSnapshots(r.frame);
            if (r.kind == ui::WindowRequest::Kind::ClearUndoList) view.ClearUndoList();
        };
        view.OnInitDialog(size);
    }
    void TearDown() override { corvina::testing::EndDemoScene(services, doc); }

    // A base pose put on the character item over whatever figure was there (the question
    // whether to drop it agreed to); `name` in UTF-8.
    void LoadFigure(const std::string& basePose, const char* name) {
        tree.Select(doc.GetOutline().CharacterItem());
        ports.messageBox.Script({ui::MsgAnswer::Ok});
        doc.OpenCollectionFile(basePose, text::Utf8ToSjis(name));
        ports.messageBox.shown.clear();
    }
    // The part of the outline item with that label (UTF-8).
    scene::CPartObject* Part(const char* label) {
        const scene::OutlineId item = doc.FindItemByLabel(text::Utf8ToSjis(label));
        EXPECT_NE(item, 0u) << label;
        return doc.FindPartForItem(item);
    }

    std::optional<corvina::testing::DemoServices> services;
    ui::MemoryPorts ports;
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    scene::CMainDoc doc;
    scene::Outline& tree = doc.GetOutline();
    C3DViewDlg view;
};

}  // namespace corvina::view3d::testing
