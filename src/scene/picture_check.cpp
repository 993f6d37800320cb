/*
 * Turns a failed picture read into a warning box that names the file and gives a reason chosen by
 * error kind. AcceptPicture reads the file as the program will and reports only when no surface
 * comes back. AcceptNamedPicture only checks what lies at the path. It reports just the
 * not-a-regular-file case, through the same box, with a read result it builds itself.
 */
#include "scene/picture_check.h"

#include <cstring>

#include "platform/os/files.h"
#include "platform/text/sjis.h"
#include "platform/ui/ports.h"
#include "scene/messages.h"

namespace corvina::scene {

namespace {

// Maps each error kind to its listed text. None, and any value outside the cases, give the empty
// text.
text::CoreText Reason(const imaging::PictureRead& read) {
    switch (read.error) {
    case imaging::PictureError::None: return {};
    case imaging::PictureError::Missing: return msg::PictureMissing();
    case imaging::PictureError::NotRegularFile: return msg::PictureNotRegularFile();
    // A zero systemError means no system code was kept, so the wording without the system's reason
    // is used.
    case imaging::PictureError::Unreadable:
        // The system's own words, as it gives them.
        return read.systemError ? msg::Format(msg::PictureUnreadableBecause(), {text::Utf8ToSjis(std::strerror(read.systemError))})
                                : msg::PictureUnreadable();
    case imaging::PictureError::NotAPicture: return msg::PictureNotAPicture();
    case imaging::PictureError::Truncated: return msg::PictureTruncated();
    case imaging::PictureError::TooLarge: return msg::PictureTooLarge();
    }
    return {};
}

void Report(const std::string& path, const imaging::PictureRead& read) {
    ui::MessageBox(PictureRefusedText(path, read), msg::PictureCaption(), ui::MsgButtons::Ok, ui::MsgIcon::Warning);
}

}  // namespace

text::CoreText PictureRefusedText(const std::string& path, const imaging::PictureRead& read) {
    return msg::Format(msg::PictureRefused(), {os::FileNameToSjis(path), Reason(read)});
}

bool AcceptPicture(const std::string& path) {
    const imaging::PictureRead read = imaging::ReadPicture(path);
    if (read.surface) return true;
    Report(path, read);
    return false;
}

bool AcceptNamedPicture(const std::string& path) {
    if (path.empty()) return true;
    const os::FileProblem problem = os::CheckRegularFile(path);
    if (problem.error != os::FileError::NotRegularFile) return true;
    Report(path, {nullptr, imaging::PictureError::NotRegularFile, 0});
    return false;
}

}  // namespace corvina::scene
