#pragma once
// The File menu's commands on the one document: new, open, save, save as, a recent file, a
// dropped file or one named on the command line, and closing the window. Unsaved work is
// never lost without a question: before the scene is replaced or the window closes, a
// modified scene asks "<title> への変更を保存しますか?" (Yes saves first, No drops the
// changes, Cancel keeps everything as it is). A file that cannot be read or is damaged is
// reported and leaves the current scene and the recent-file list's other entries alone.
// A scene that came back from its file with parts missing counts as modified, and is not
// saved over that file without a question (PartsMissingSaveQuestion).
#include <filesystem>
#include <optional>
#include <string>

#include "platform/text/core_text.h"
#include "services/recent_files.h"

namespace corvina::scene {

class CMainDoc;

inline constexpr const char* kDefaultTitle = "Corvin";
inline constexpr const char* kSceneExtension = ".cvn";

// What the commands ask of the windows goes through the ports (ui::IDocumentWindows).
class DocumentCommands {
public:
    DocumentCommands(CMainDoc& doc, services::RecentFileList& recent);

    void New();
    bool Open();
    // Opens a given file (recent entry, drop, command line) after the unsaved-work question.
    bool OpenFile(const std::filesystem::path& path);
    bool OpenRecent(size_t index);
    bool Save();
    bool SaveAs();
    // The question about unsaved work; false when the user cancelled (or saving failed).
    bool SaveModified();

    // The scene's file, empty for a scene never saved.
    const std::filesystem::path& PathName() const { return m_path; }
    // The document's title (Shift-JIS): the file's name without folder and extension, or
    // "Corvin" for a new scene. The window shows the modified state in its own way.
    std::string Title() const;
    bool IsModified() const;

private:
    bool DoSave(const std::filesystem::path& path);
    bool Load(const std::filesystem::path& path);
    void Changed();

    CMainDoc& m_doc;
    services::RecentFileList& m_recent;
    std::filesystem::path m_path;
};

// The question's text for a document title, Shift-JIS.
text::CoreText SaveChangesQuestion(const std::string& title);
// What a save over the file of a scene that came back with parts missing asks first (Yes
// overwrites, No offers another name, Cancel saves nothing), for the file's name.
text::CoreText PartsMissingSaveQuestion(const std::string& fileName);

}  // namespace corvina::scene
