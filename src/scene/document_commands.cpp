#include "scene/document_commands.h"

#include <unistd.h>

#include "platform/os/files.h"
#include "platform/text/sjis.h"
#include "platform/ui/ports.h"
#include "scene/main_doc.h"
#include "scene/messages.h"

namespace corvina::scene {

namespace {

const std::string& ApplicationName() { return msg::Sjis("Corvina"); }

// A regular file that opens for reading; a FIFO or a device is refused without waiting on it.
bool Readable(const std::filesystem::path& path) {
    const int fd = os::OpenRegularFile(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const std::filesystem::path absoluteA = std::filesystem::absolute(a, ec).lexically_normal();
    const std::filesystem::path absoluteB = std::filesystem::absolute(b, ec).lexically_normal();
    return absoluteA == absoluteB;
}

}  // namespace

text::CoreText PartsMissingSaveQuestion(const std::string& fileName) {
    return msg::Format(msg::PartsMissingSave(), {fileName});
}

text::CoreText SaveChangesQuestion(const std::string& title) {
    return msg::Format(msg::SaveChangesQuestion(), {title});
}

namespace {

ui::IDocumentWindows& Windows() { return *ui::GetPorts().documentWindows; }

}  // namespace

DocumentCommands::DocumentCommands(CMainDoc& doc, services::RecentFileList& recent) : m_doc(doc), m_recent(recent) {
    if (m_doc.GetTitle().empty()) m_doc.SetTitle(kDefaultTitle);
}

std::string DocumentCommands::Title() const { return m_doc.GetTitle().empty() ? kDefaultTitle : m_doc.GetTitle(); }

bool DocumentCommands::IsModified() const { return m_doc.IsModified(); }

void DocumentCommands::Changed() {
    Windows().DocumentStateChanged();
}

bool DocumentCommands::SaveModified() {
    if (!m_doc.IsModified()) return true;
    switch (ui::MessageBox(SaveChangesQuestion(Title()), text::CoreText(ApplicationName()), ui::MsgButtons::YesNoCancel,
                           ui::MsgIcon::Warning)) {
    case ui::MsgAnswer::Yes: return Save();
    case ui::MsgAnswer::No: return true;
    default: return false;
    }
}

void DocumentCommands::New() {
    if (!SaveModified()) return;
    m_doc.OnNewDocument();
    m_doc.SetTitle(kDefaultTitle);
    m_doc.SetModifiedFlag(false);
    m_path.clear();
    Windows().NewSceneShown();
    Changed();
}

bool DocumentCommands::Open() {
    if (!SaveModified()) return false;
    const std::optional<std::filesystem::path> path = Windows().ChooseSceneToOpen();
    return path && Load(*path);
}

bool DocumentCommands::OpenFile(const std::filesystem::path& path) {
    if (!SaveModified()) return false;
    return Load(path);
}

bool DocumentCommands::OpenRecent(size_t index) {
    if (index >= m_recent.Files().size()) return false;
    const std::filesystem::path path = m_recent.Files()[index];
    if (!SaveModified()) return false;
    if (Load(path)) return true;
    // An entry that cannot be opened leaves the list, as it would only fail again.
    for (size_t i = 0; i < m_recent.Files().size(); ++i)
        if (m_recent.Files()[i] == path.string()) {
            m_recent.Remove(i);
            break;
        }
    Changed();
    return false;
}

bool DocumentCommands::Load(const std::filesystem::path& path) {
    if (!Readable(path)) {
        ui::MessageBox(msg::Format(msg::SceneFileUnreadable(), {path.string()}), msg::SceneFileCaption(),
                       ui::MsgButtons::Ok, ui::MsgIcon::Error);
        return false;
    }
    // A damaged file is reported by the reader, which touches the scene only once the whole
    // file has been checked.
    if (!m_doc.OnOpenDocument(path)) return false;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    m_path = ec ? path : absolute.lexically_normal();
    m_doc.SetTitle(text::Utf8ToSjis(m_path.stem().string()));
    // The reader has set the modified flag: a scene that came back with parts missing is
    // not what its file holds.
    m_recent.Add(m_path.string());
    Changed();
    return true;
}

bool DocumentCommands::Save() {
    if (m_path.empty()) return SaveAs();
    return DoSave(m_path);
}

bool DocumentCommands::SaveAs() {
    std::filesystem::path suggested = m_path.empty() ? std::filesystem::path(Title() + kSceneExtension) : m_path;
    std::optional<std::filesystem::path> path = Windows().ChooseSceneToSave(suggested);
    if (!path || path->empty()) return false;
    // A name typed without an extension gets the scene's.
    if (!path->has_extension()) *path += kSceneExtension;
    return DoSave(*path);
}

bool DocumentCommands::DoSave(const std::filesystem::path& path) {
    // The file a scene came from is never overwritten with fewer parts than it holds
    // without a yes; saving under another name keeps it as it is.
    if (m_doc.GetCompleteness() == CMainDoc::Completeness::PartsMissing && !m_path.empty() && SameFile(path, m_path)) {
        switch (ui::MessageBox(PartsMissingSaveQuestion(text::Utf8ToSjis(m_path.filename().string())), msg::ConfirmCaption(),
                               ui::MsgButtons::YesNoCancel, ui::MsgIcon::Warning)) {
        case ui::MsgAnswer::Yes: break;
        case ui::MsgAnswer::No: return SaveAs();
        default: return false;
        }
    }
    if (!m_doc.OnSaveDocument(path)) return false;  // the writer has told the user
    m_doc.SetCompleteness(CMainDoc::Completeness::Whole);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    m_path = ec ? path : absolute.lexically_normal();
    m_doc.SetTitle(text::Utf8ToSjis(m_path.stem().string()));
    m_doc.SetModifiedFlag(false);
    m_recent.Add(m_path.string());
    Changed();
    return true;
}

}  // namespace corvina::scene
