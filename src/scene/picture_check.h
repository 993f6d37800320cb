#pragma once
// Pictures the user names (the background, the eyes), checked before they are taken: one
// that cannot be used is refused with a message that names the file and says why, and the
// scene keeps the picture it had.
#include <string>

#include "imaging/picture.h"
#include "platform/text/core_text.h"

namespace corvina::scene {

// The message's text for a picture that was refused; path in file-system bytes.
text::CoreText PictureRefusedText(const std::string& path, const imaging::PictureRead& read);

// Reads the picture as the program will; true when it can be used. Otherwise the user is
// told which file and why, and the answer is false.
bool AcceptPicture(const std::string& path);

// For pictures a scene file names: a path where something other than a regular file lies
// (a FIFO, a folder, a device) is reported, without opening it, and answers false; a
// missing file answers true, as it is looked for elsewhere.
bool AcceptNamedPicture(const std::string& path);

}  // namespace corvina::scene
