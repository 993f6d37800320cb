#pragma once
// The controller between corvina's windows and its one document: the parts tree and the 3D view placed
// in the main view, the main view's UM_* messages (check marks, selection, redraw), the
// File menu's commands with their dialogs, the caption with the modified mark, the recent
// files, dropped scene files, and the question before the window closes.
#include <QObject>
#include <memory>
#include <optional>

#include "platform/base/ref.h"
#include "platform/rm/retained_mode.h"
#include "platform/ui/ports.h"
#include "scene/document_commands.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "services/recent_files.h"

namespace corvina::gui {

class CMainFrame;
class CPartsTree;
class C3DViewWidget;
class CMaterialPanel;
class CCollectionWindow;
class QtPorts;

class DocumentController final : public QObject, private ui::IWindowRequests, private ui::IDocumentWindows {
    Q_OBJECT
public:
    DocumentController(CMainFrame& frame, QtPorts& ports, services::CCommunicator& comm);
    ~DocumentController() override;

    // The main view's initial update: tabs and panels, a fresh parts tree, then the scene
    // file named on the command line.
    void InitialUpdate();

    scene::CMainDoc& Document() { return m_doc; }
    scene::DocumentCommands& Commands() { return *m_commands; }
    CPartsTree& Tree() { return *m_tree; }
    C3DViewWidget& View() { return *m_view; }
    CMaterialPanel& MaterialPanel() { return *m_materialPanel; }
    CCollectionWindow& Collection() { return *m_collection; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the document and the 3D view's core ask of these windows (the seam's requests).
    void RefreshToolbar() override;
    void ForgetUndoSnapshots(rm::Frame* frame) override;
    void ClearUndoList() override;
    void RefreshMaterialPanel(ui::TreeItem item) override;
    void RunFrameCommand(unsigned commandId) override;
    // What the File commands ask of these windows (the seam's document windows).
    std::optional<std::filesystem::path> ChooseSceneToOpen() override;
    std::optional<std::filesystem::path> ChooseSceneToSave(const std::filesystem::path& suggested) override;
    void NewSceneShown() override;
    void DocumentStateChanged() override;

    // What the constructor wires, in this order.
    void PlacePanels();
    void WireFileCommands();
    void WireFrameCommands();
    void WireTreeAndEdits();

    void OnMainViewMessage(unsigned message, uintptr_t wParam);
    void OnSceneChanged();
    void OnSelectPart(ui::TreeItem item);
    // The material panel and the collection window for a parts-tree item.
    void ShowPanelsFor(ui::TreeItem item);
    void MarkModified();
    // MarkModified when the scene state differs from the one recorded.
    void MarkModifiedIfChanged();
    void DocumentChanged();

    CMainFrame& m_frame;
    QtPorts& m_ports;
    services::CCommunicator& m_comm;
    Ref<rm::RetainedMode> m_rm;
    CPartsTree* m_tree;    // owned by the main view
    C3DViewWidget* m_view;  // owned by the main view
    CMaterialPanel* m_materialPanel = nullptr;  // owned by the main view
    CCollectionWindow* m_collection = nullptr;  // owned by the main view
    scene::CMainDoc m_doc;
    services::RecentFileList m_recent;
    std::unique_ptr<scene::DocumentCommands> m_commands;
    // What of the scene file changes behind the document's back (the options panel writes
    // the settings, the tree's boxes and the view show and hide parts), as it stood when
    // the document last changed: a change that ends where it started is none.
    struct SceneState {
        std::vector<std::string> settings;
        std::vector<const scene::CPartObject*> hidden;
        friend bool operator==(const SceneState&, const SceneState&) = default;
    };
    SceneState CurrentSceneState() const;
    SceneState m_recordedState;
    // The parts tree and these requests installed in the ports while the controller lives.
    std::optional<ui::ScopedPorts> m_portsScope;
};

}  // namespace corvina::gui
