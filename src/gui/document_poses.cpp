// The document controller's kept poses: the pose folder's files, named by the user, listed by
// the collection window under the characters, put on the figure through the 3D view's core
// (one undo step).
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "gui/collection_window.h"
#include "gui/document_controller.h"
#include "gui/main_frame.h"
#include "gui/main_view.h"
#include "gui/view3d_widget.h"
#include "platform/os/files.h"
#include "render/pose_thumbnail.h"
#include "scene/messages.h"
#include "scene/pose.h"
#include "scene/pose_library.h"
#include "services/command_ids.h"
#include "services/pose_folder.h"

namespace corvina::gui {

namespace {

namespace msg = scene::msg;

// Goes through QFile::encodeName so the path holds the bytes the file system uses for the name Qt
// was given.
std::filesystem::path ToPath(const QString& file) {
    const QByteArray bytes = QFile::encodeName(file);
    return std::filesystem::path(std::string(bytes.constData(), size_t(bytes.size())));
}

// The stem is the pose's name. For example, poses/wave.cvp gives "wave".
std::string NameOf(const std::filesystem::path& file) { return file.stem().string(); }

void Tell(const text::CoreText& text, ui::MsgIcon icon = ui::MsgIcon::Error) {
    ui::MessageBox(text, msg::PoseCaption(), ui::MsgButtons::Ok, icon);
}

// An empty message means there was no problem. When it returns true the message has already been
// shown, so callers only need to return.
bool Told(const text::CoreText& problem) {
    if (problem.Sjis().empty()) return false;
    Tell(problem);
    return true;
}

// A name the user typed, or nothing when they gave up; a name no file can have is told of.
std::optional<std::string> AskName(QWidget* owner, const QString& title, const QString& suggested) {
    // ok is false when the user cancels, which gives nullopt without a message.
    bool ok = false;
    const QString name = QInputDialog::getText(owner, title, DocumentController::tr("ポーズの名前:"), QLineEdit::Normal,
                                               suggested, &ok);
    if (!ok) return std::nullopt;
    const QByteArray bytes = QFile::encodeName(name);
    std::string utf8(bytes.constData(), size_t(bytes.size()));
    // PoseNameMessage is empty for an acceptable name. Otherwise the user is told why and nothing
    // is returned.
    if (Told(scene::PoseNameMessage(utf8))) return std::nullopt;
    return utf8;
}

// True when nothing is there yet, or the user agrees to replace it.
bool MayWrite(const std::filesystem::path& file) {
    std::error_code error;
    // If existence cannot be determined, exists reports false and writing goes ahead.
    if (!std::filesystem::exists(file, error)) return true;
    return ui::MessageBox(msg::Format(msg::PoseOverwriteQuestion(), {os::FileNameToSjis(NameOf(file))}), msg::PoseCaption(),
                          ui::MsgButtons::YesNo, ui::MsgIcon::Question) == ui::MsgAnswer::Yes;
}

}  // namespace

// The two menu commands are Guarded, so Busy holds a close or another start's scene back while
// they run. The collection window's requests arrive as QString paths.
void DocumentController::WirePoseCommands() {
    m_frame.SetCommandHandler(services::kIdSavePose, Guarded([this] { SavePose(); }));
    m_frame.SetCommandHandler(services::kIdOpenPose, Guarded([this] { OpenPoseFile(); }));
    connect(m_collection, &CCollectionWindow::PoseApplyRequested, this,
            [this](const QString& file, bool mirrored) { ApplyPoseFile(ToPath(file), mirrored); });
    connect(m_collection, &CCollectionWindow::PoseRenameRequested, this,
            [this](const QString& file) { RenamePose(ToPath(file)); });
    connect(m_collection, &CCollectionWindow::PoseDeleteRequested, this,
            [this](const QString& file) { DeletePose(ToPath(file)); });
}

// Saving writes a pose file, not the scene, so the document is not marked modified.
void DocumentController::SavePose() {
    m_view->EndDrag();
    // Without a body part there is nothing to capture.
    if (scene::BodyParts(m_doc).empty()) return Tell(msg::PoseNoCharacter(), ui::MsgIcon::Warning);
    const std::optional<std::string> name = AskName(&m_frame, tr("ポーズを保存"), QString());
    if (!name) return;
    const std::filesystem::path file = services::PoseFilePath(services::UserPoseFolder(), *name);
    if (!MayWrite(file)) return;
    scene::PoseFile pose = scene::CapturePose(m_doc);
    // The figure as the view shows it.
    const render::RenderView view{m_view->Core().GetRootFrame(), m_view->Core().GetCameraFrame()};
    pose.thumbnail = render::RenderPoseThumbnail(m_doc, &view);
    if (Told(scene::SavePoseFile(file, pose))) return;
    PoseListChanged();
}

void DocumentController::OpenPoseFile() {
    const QString file = QFileDialog::getOpenFileName(&m_frame, QString(), QString(), tr("ﾎﾟｰｽﾞﾌｧｲﾙ(*.cvp)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (file.isEmpty()) return;
    // Opening a pose file takes the same path as dropping a .cvp file on the window.
    ApplyAndOfferToKeep(ToPath(file));
}

bool DocumentController::ApplyPoseFile(const std::filesystem::path& file, bool mirrored) {
    // Ends any drag so the pose is put on the placed figure, not on a temporary drag position.
    m_view->EndDrag();
    const scene::PoseLoad load = scene::LoadPoseFile(file);
    if (!load.pose) {
        Tell(load.message);
        return false;
    }
    const uint64_t edits = m_view->Core().GetEditCount();
    const scene::PoseApplied applied = m_view->Core().ApplyPose(*load.pose, os::FileNameToSjis(NameOf(file)), mirrored);
    m_view->Redraw();
    // Modified only if the core counted an edit. For example, a count going from 5 to 6 marks the
    // document, while 5 to 5 leaves it as it was.
    if (m_view->Core().GetEditCount() != edits) MarkModified();
    // False also when loading failed; the caller then offers nothing.
    return applied.character;
}

void DocumentController::ApplyAndOfferToKeep(const std::filesystem::path& file) {
    if (!ApplyPoseFile(file, false)) return;
    const std::filesystem::path folder = services::UserPoseFolder();
    std::error_code error;
    // equivalent compares the folders themselves, so another spelling of the same folder counts as
    // already kept. If the comparison fails it gives false and the offer is made.
    if (std::filesystem::equivalent(file.parent_path(), folder, error)) return;  // kept already
    const QString name = QFile::decodeName(NameOf(file).c_str());
    if (QMessageBox::question(&m_frame, tr("ポーズ"), tr("ポーズ「%1」を自分のポーズに加えますか？").arg(name)) !=
        QMessageBox::Yes)
        return;
    const std::string kept = NameOf(file);
    // The stem comes from a file outside the pose folder, so it must first pass as a pose name.
    if (Told(scene::PoseNameMessage(kept))) return;
    const std::filesystem::path target = services::PoseFilePath(folder, kept);
    if (!MayWrite(target)) return;
    const scene::PoseLoad load = scene::LoadPoseFile(file);
    if (!load.pose) return Tell(load.message);
    if (Told(scene::SavePoseFile(target, *load.pose))) return;
    PoseListChanged();
}

void DocumentController::RenamePose(const std::filesystem::path& file) {
    const std::optional<std::string> name = AskName(&m_frame, tr("名前の変更"), QFile::decodeName(NameOf(file).c_str()));
    // An unchanged name renames nothing. The file stays in its own folder.
    if (!name || *name == NameOf(file)) return;
    const std::filesystem::path target = services::PoseFilePath(file.parent_path(), *name);
    if (!MayWrite(target)) return;
    std::error_code error;
    std::filesystem::rename(file, target, error);
    if (error) Tell(msg::Format(msg::PoseFileNotWritten(), {os::FileNameToSjis(target.string()), error.message()}));
    // The list is refreshed even after a failed rename, so it shows what is actually on disk.
    PoseListChanged();
}

void DocumentController::DeletePose(const std::filesystem::path& file) {
    if (ui::MessageBox(msg::Format(msg::PoseDeleteQuestion(), {os::FileNameToSjis(NameOf(file))}), msg::PoseCaption(),
                       ui::MsgButtons::YesNo, ui::MsgIcon::Question) != ui::MsgAnswer::Yes)
        return;
    std::error_code error;
    std::filesystem::remove(file, error);
    if (error) Tell(msg::Format(msg::PoseFileNotWritten(), {os::FileNameToSjis(file.string()), error.message()}));
    // As with renaming, the list is read again whether or not removal succeeded.
    PoseListChanged();
}

void DocumentController::PoseListChanged() {
    // The collection window reads the kept poses again, then the main view shows its collection
    // tab anew.
    m_collection->RefreshKeptPoses();
    m_frame.MainView()->RefreshPanel(CMainView::kTabCollection);
}

}  // namespace corvina::gui
