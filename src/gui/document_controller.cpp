#include "gui/document_controller.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QTabBar>
#include <QTimer>

#include "gui/about_dialog.h"
#include "gui/artwork.h"
#include "gui/collection_window.h"
#include "gui/light_panel.h"
#include "gui/main_frame.h"
#include "gui/main_view.h"
#include "gui/material_panel.h"
#include "gui/options_panel.h"
#include "gui/parts_tree.h"
#include "gui/progress_dialog.h"
#include "gui/qt_ports.h"
#include "gui/text_seam.h"
#include "gui/view3d_widget.h"
#include "imaging/picture.h"
#include "platform/os/user_profile.h"
#include "render/smoothing.h"
#include "scene/context.h"
#include "scene/scene_file.h"
#include "view3d/context_menu.h"
#include "view3d/devices.h"
#include "window_rules/check_marks.h"
#include "window_rules/frame_commands.h"
#include "window_rules/render_command.h"

namespace corvina::gui {

namespace {

QString SceneFilter() { return DocumentController::tr("ｼｰﾝﾌｧｲﾙ(*.cvn)"); }

// Qt's own dialog, so that the filter matches .cvn in any case on every desktop.
QFileDialog::Options DialogOptions() { return QFileDialog::DontUseNativeDialog; }

std::filesystem::path ToPath(const QString& file) {
    const QByteArray bytes = QFile::encodeName(file);
    return std::filesystem::path(std::string(bytes.constData(), size_t(bytes.size())));
}

QString FromPath(const std::filesystem::path& path) { return QFile::decodeName(path.string().c_str()); }

// The first local file among dropped URLs, or nothing.
QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

}  // namespace

DocumentController::DocumentController(CMainFrame& frame, QtPorts& ports, services::CCommunicator& comm)
    : m_frame(frame),
      m_ports(ports),
      m_comm(comm),
      m_rm(rm::RetainedMode::Create()),
      m_tree(new CPartsTree(m_doc.GetOutline())),
      m_view(new C3DViewWidget),
      m_recent(os::GetUserProfile()) {
    rm::SetTextureFileLoader(imaging::LoadTexturePicture);
    m_comm.m_lpD3DRM3 = m_rm.Get();
    ui::Ports mine = ui::GetPorts();
    mine.requests = this;
    mine.documentWindows = this;
    m_portsScope.emplace(mine);
    m_tree->Model().SetIconSource(&TreeIcon);

    PlacePanels();
    WireFileCommands();
    WireFrameCommands();
    WireTreeAndEdits();
    WirePoseCommands();

    m_frame.setAcceptDrops(true);
    m_frame.installEventFilter(this);
    DocumentChanged();
}

// The tree and the 3D view in the main view, and the four panels in its tabs, each
// listening to the notices core gives it. The document is made new after the material
// and collection panels and before the light and options panels, the order start-up has
// always had.
void DocumentController::PlacePanels() {
    CMainView& mainView = *m_frame.MainView();
    mainView.SetPartsTree(m_tree);
    mainView.SetView3D(m_view);
    connect(&m_ports.notices, &QtWindowNotices::SettingsChanged, m_view, &C3DViewWidget::SettingsChanged);
    m_materialPanel = new CMaterialPanel(m_doc);
    mainView.SetPanel(CMainView::kTabMaterial, m_materialPanel);
    connect(&m_ports.notices, &QtWindowNotices::PartSelected, m_materialPanel,
            [this](ui::OutlineItemId item) { m_materialPanel->Refresh(item); });
    m_collection = new CCollectionWindow(m_doc, m_view);
    mainView.SetPanel(CMainView::kTabCollection, m_collection);

    m_doc.OnNewDocument();

    auto* lightPanel = new CLightPanel(&m_doc);
    mainView.SetPanel(CMainView::kTabLight, lightPanel);
    connect(&m_ports.notices, &QtWindowNotices::LightsChanged, lightPanel, &CLightPanel::Refresh);
    connect(lightPanel, &CLightPanel::LightChanged, this, [this] { MarkModified(); });
    auto* optionsPanel = new COptionsPanel(&m_doc, view3d::HasHardwareDevice());
    mainView.SetPanel(CMainView::kTabOptions, optionsPanel);
    connect(&m_ports.notices, &QtWindowNotices::OptionsChanged, optionsPanel, &COptionsPanel::Refresh);
    m_frame.FitHeightToPanels();
    // A choice of what was chosen already leaves the scene file as it was.
    connect(optionsPanel, &COptionsPanel::SceneSettingChanged, this, [this] { MarkModifiedIfChanged(); });
}

// The File menu's commands over the document, with the scene file dialogs and the recent files.
void DocumentController::WireFileCommands() {
    // A command (Ctrl+S, Ctrl+O, a toolbar button) that comes while the mouse still drags in
    // the 3D view would see the scene at the drag's temporary placement: the drag ends first.
    m_frame.SetCommandPrologue([this] { m_view->EndDrag(); });
    m_recent.Load();
    m_commands = std::make_unique<scene::DocumentCommands>(m_doc, m_recent);

    m_frame.SetCommandHandler(services::kIdFileNew, Guarded([this] { m_commands->New(); }));
    m_frame.SetCommandHandler(services::kIdFileOpen, Guarded([this] { m_commands->Open(); }));
    m_frame.SetCommandHandler(services::kIdFileSave, Guarded([this] { m_commands->Save(); }));
    m_frame.SetCommandHandler(services::kIdFileSaveAs, Guarded([this] { m_commands->SaveAs(); }));
}

// The other frame commands this controller owns (services/command_ids.h).
void DocumentController::WireFrameCommands() {
    m_frame.SetCommandHandler(services::kIdRenderMenu, Guarded([this] {
        const render::RenderView view{m_view->Core().GetRootFrame(), m_view->Core().GetCameraFrame()};
        window_rules::RunRenderCommand(m_doc, &view);
    }));
    m_frame.SetCommandHandler(services::kIdSmooth, Guarded([this] {
        render::SmoothJoints(window_rules::kSmoothingTolerance, m_doc);
        m_view->Redraw();
    }));
    m_frame.SetCommandHandler(services::kIdApplyCollection, Guarded([this] { m_collection->Apply(); }));
    m_frame.SetCommandHandler(services::kIdEditUndo, [this] { m_view->RunCommand(view3d::kCmdUndo); });
    m_frame.SetCommandHandler(services::kIdAppAbout, [this] {
        CAboutDialog about(&m_frame);
        about.exec();
    });
}

std::function<void()> DocumentController::Guarded(std::function<void()> command) {
    return [this, command = std::move(command)] {
        ++m_commandDepth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_commandDepth};
        command();
    };
}

bool DocumentController::Busy() const {
    return m_commandDepth > 0 || CProgressDlg::AnyOpen() || QApplication::activeModalWidget() != nullptr;
}

void DocumentController::RunWhenIdle() {
    if (!m_closeWhenIdle && !m_openWhenIdle) return;
    if (Busy()) {
        // Looked at again from the event loop; inside an operation's own pumping it only waits.
        QTimer::singleShot(100, this, [this] { RunWhenIdle(); });
        return;
    }
    if (m_openWhenIdle) {
        const std::filesystem::path file = *m_openWhenIdle;
        m_openWhenIdle.reset();
        m_frame.activateWindow();
        m_commands->OpenFile(file);
    }
    if (m_closeWhenIdle) {
        m_closeWhenIdle = false;
        m_frame.close();
    }
}

void DocumentController::TakeRequestFromAnotherStart(const std::filesystem::path& sceneFile) {
    m_closeWhenIdle = false;
    if (m_frame.isMinimized()) m_frame.showNormal();
    m_frame.show();
    m_frame.raise();
    m_frame.activateWindow();
    // A dialog of the window's stays in front of it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    if (sceneFile.empty()) return;
    m_openWhenIdle = sceneFile;
    RunWhenIdle();
}

// The main view's notices, the tree's clicks, selection and delete key, and every edit
// that marks the scene modified.
void DocumentController::WireTreeAndEdits() {
    connect(&m_ports.notices, &QtWindowNotices::SceneChanged, this, [this] { OnSceneChanged(); });
    connect(&m_ports.notices, &QtWindowNotices::SelectPart, this, [this](ui::OutlineItemId item) { OnSelectPart(item); });
    connect(m_tree, &CPartsTree::Clicked, this, [] { ui::GetPorts().notices->PostSceneChanged(); });
    connect(m_tree, &CPartsTree::SelectionChangedTo, this,
            [](scene::OutlineId item) { ui::GetPorts().notices->SendSelectPart(item); });
    // The document leaves the panels for what is selected after the part is gone.
    connect(m_tree, &CPartsTree::DeletePressed, this, [this] {
        m_view->EndDrag();
        if (m_doc.DeleteSelectedPart()) MarkModified();
    });
    connect(m_materialPanel, &CMaterialPanel::MaterialChanged, this, [this] { MarkModified(); });
    connect(m_view, &C3DViewWidget::SceneEdited, this, [this] { MarkModified(); });
    // The joint's turn in the status bar while it is dragged, the idle text again after.
    connect(m_view, &C3DViewWidget::StatusText, this, [this, idle = m_frame.IdleLabel()->text()](const QString& text) {
        m_frame.IdleLabel()->setText(text.isEmpty() ? idle : text);
    });
    // The document marks itself modified when an entry changed the scene (not after a cancel).
    connect(m_collection, &CCollectionWindow::Applied, this, [this] { DocumentChanged(); });
}

DocumentController::~DocumentController() {
    m_frame.removeEventFilter(this);
    // The tree outlives the document it shows (the main view owns it).
    m_tree->Model().Detach();
    m_doc.ClearParts();
    scene::PublishDocument(nullptr);
    m_portsScope.reset();
    ui::SetMainViewState(ui::MainViewState::NotInitialised);
    m_comm.m_lpD3DRM3 = nullptr;
}

void DocumentController::InitialUpdate() {
    m_frame.MainView()->OnInitialUpdate();
    ui::SetMainViewState(ui::MainViewState::Initialised);
    // The scene named on the command line opens through the File commands, so that saving
    // goes back to that file.
    const std::string startup = m_comm.GetStartupFile();
    m_comm.SetStartupFile({});
    m_doc.InitCharacterItem();
    window_rules::RecordCheckMarks(m_doc.GetOutline());
    if (!startup.empty()) m_commands->OpenFile(startup);
    m_view->Redraw();
}

std::optional<std::filesystem::path> DocumentController::ChooseSceneToOpen() {
    const QString file =
        QFileDialog::getOpenFileName(&m_frame, QString(), QString(), SceneFilter(), nullptr, DialogOptions());
    if (file.isEmpty()) return std::nullopt;
    return ToPath(file);
}

std::optional<std::filesystem::path> DocumentController::ChooseSceneToSave(const std::filesystem::path& suggested) {
    const QString file = QFileDialog::getSaveFileName(&m_frame, QString(), FromPath(suggested), SceneFilter(), nullptr,
                                                      DialogOptions());
    if (file.isEmpty()) return std::nullopt;
    return ToPath(file);
}

void DocumentController::NewSceneShown() { InitialUpdate(); }

void DocumentController::DocumentStateChanged() {
    // A scene just opened or made new has a fresh outline: its boxes are the marks the
    // user's clicks are compared with, not changes of their own.
    window_rules::RecordCheckMarks(m_doc.GetOutline());
    ShowPanelsFor(m_doc.GetOutline().Selected());
    DocumentChanged();
}

void DocumentController::RefreshToolbar() { m_frame.UpdateToolbar(); }

void DocumentController::ForgetUndoSnapshots(rm::Frame* frame) { m_view->Core().ForgetUndoSnapshots(frame); }

void DocumentController::ClearUndoList() { m_view->Core().ClearUndoList(); }

void DocumentController::RefreshMaterialPanel(ui::OutlineItemId item) { m_materialPanel->Refresh(item); }

void DocumentController::RunFrameCommand(unsigned commandId) { m_frame.OnCommand(static_cast<int>(commandId)); }

void DocumentController::OnSceneChanged() {
    scene::Outline& outline = m_doc.GetOutline();
    if (const scene::OutlineId option = outline.OptionItem();
        option != scene::kNoItem && !outline.HasChildren(option) && m_doc.m_lpfOption)
        m_view->Core().ForgetUndoSnapshots(m_doc.m_lpfOption.Get());
    window_rules::PropagateCheckMarks(outline, [this](scene::OutlineId item, int shown) { m_doc.SetPartShown(item, shown); });
    // A part shown or hidden is part of the scene file (the box of an item without a part
    // is not), and so is a hidden part that showed when it was taken hold of in the view.
    MarkModifiedIfChanged();
    m_view->Redraw();
}

void DocumentController::OnSelectPart(scene::OutlineId item) {
    ui::WaitCursor wait;
    m_doc.GetOutline().Select(item);
    m_doc.CheckItem(item);
    ShowPanelsFor(item);
    if (QWidget* host = m_frame.MainView()->PanelHost()) host->repaint();
}

void DocumentController::ShowPanelsFor(scene::OutlineId item) {
    ui::GetPorts().notices->SendPartSelected(item);
    // The answer of the collection window decides whether its page is shown again (a
    // notice carries no answer, so it is asked directly).
    if (m_collection->OnPartSelected(item) == 0) m_frame.MainView()->RefreshPanel(CMainView::kTabCollection);
}

void DocumentController::MarkModified() {
    m_doc.SetModifiedFlag(true);
    DocumentChanged();
}

DocumentController::SceneState DocumentController::CurrentSceneState() const {
    SceneState state{scene::SceneSettingValues(), {}};
    for (const scene::CPartObject* part : m_doc.m_allParts)
        if (!part->IsShown()) state.hidden.push_back(part);
    return state;
}

void DocumentController::MarkModifiedIfChanged() {
    if (!(CurrentSceneState() == m_recordedState)) MarkModified();
}

void DocumentController::DocumentChanged() {
    // Whatever changed the scene before this did so with the document's knowledge.
    m_recordedState = CurrentSceneState();
    m_frame.SetDocumentTitle(FromSjis(m_commands ? m_commands->Title() : std::string(scene::kDefaultTitle)));
    m_frame.setWindowModified(m_doc.IsModified());
    QStringList files;
    for (const std::string& f : m_recent.Files()) files.append(QFile::decodeName(f.c_str()));
    m_frame.SetRecentFiles(files, [this](int index) { m_commands->OpenRecent(size_t(index)); });
}

bool DocumentController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_frame) return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (!DroppedFile(e->mimeData()).isEmpty()) e->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QString file = DroppedFile(e->mimeData());
        if (file.isEmpty()) return true;
        e->acceptProposedAction();
        m_frame.activateWindow();
        m_view->EndDrag();
        if (file.endsWith(QStringLiteral(".cvp"), Qt::CaseInsensitive)) ApplyAndOfferToKeep(ToPath(file));
        else m_commands->OpenFile(ToPath(file));
        return true;
    }
    case QEvent::Close:
        // Closed while an operation runs below the event loop (a render pumping its
        // progress, say): the window stays until the operation is over, then closes as
        // asked. Going now would leave the operation running in a process without a window.
        if (Busy()) {
            event->ignore();
            m_closeWhenIdle = true;
            RunWhenIdle();
            return true;
        }
        m_view->EndDrag();
        if (!m_commands->SaveModified()) {
            event->ignore();
            return true;
        }
        if (m_closing) m_closing();
        return false;
    default: return false;
    }
}

}  // namespace corvina::gui
