#pragma once
// The controller between corvina's windows and its one document: the parts tree and the 3D view placed
// in the main view, the main view's notices (check marks, selection, redraw), the
// File menu's commands with their dialogs, the caption with the modified mark, the recent
// files, dropped scene files, and the question before the window closes.
#include <QObject>
#include <filesystem>
#include <functional>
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

    // What a second start of corvina asked for: this window to the front, and the scene
    // file to open when one was named (opened as the File commands open, asking first
    // about unsaved changes; when an operation or a dialog is under way, once it is over).
    // A close waiting for an operation's end is called off: a window is wanted.
    void TakeRequestFromAnotherStart(const std::filesystem::path& sceneFile);
    // Called once the window's close has been accepted, before it goes.
    void SetClosingHook(std::function<void()> hook) { m_closing = std::move(hook); }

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
    void RefreshMaterialPanel(ui::OutlineItemId item) override;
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
    // Kept poses (document_poses.cpp): saving one from the figure, putting one on it from the
    // list, a file or a drop, renaming and deleting the files of the list.
    void WirePoseCommands();
    void SavePose();
    void OpenPoseFile();
    bool ApplyPoseFile(const std::filesystem::path& file, bool mirrored);
    void ApplyAndOfferToKeep(const std::filesystem::path& file);
    void RenamePose(const std::filesystem::path& file);
    void DeletePose(const std::filesystem::path& file);
    void PoseListChanged();

    void OnSceneChanged();
    void OnSelectPart(scene::OutlineId item);
    // The material panel and the collection window for an outline item.
    void ShowPanelsFor(scene::OutlineId item);
    void MarkModified();
    // MarkModified when the scene state differs from the one recorded.
    void MarkModifiedIfChanged();
    void DocumentChanged();
    // An operation is under way below the event loop (a command of ours, a progress
    // dialog's pumping, a modal dialog): a close or a scene from another start waits.
    bool Busy() const;
    // Runs what waits for the operation's end, now or, while busy, a little later.
    void RunWhenIdle();
    // command, counted as running while it runs.
    std::function<void()> Guarded(std::function<void()> command);

    CMainFrame& m_frame;
    QtPorts& m_ports;
    services::CCommunicator& m_comm;
    Ref<rm::RetainedMode> m_rm;
    // Before the tree, which shows its outline.
    scene::CMainDoc m_doc;
    CPartsTree* m_tree;    // owned by the main view
    C3DViewWidget* m_view;  // owned by the main view
    CMaterialPanel* m_materialPanel = nullptr;  // owned by the main view
    CCollectionWindow* m_collection = nullptr;  // owned by the main view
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
    int m_commandDepth = 0;     // commands of ours running, nested
    bool m_closeWhenIdle = false;  // the window's close came during an operation
    std::optional<std::filesystem::path> m_openWhenIdle;  // a scene another start asked for
    std::function<void()> m_closing;
    // These requests installed in the ports while the controller lives.
    std::optional<ui::ScopedPorts> m_portsScope;
};

}  // namespace corvina::gui
