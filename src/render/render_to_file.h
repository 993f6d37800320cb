#pragma once
// Rendering the scene into a picture file: a software device on an off-screen surface of
// the picture's size (twice each side with antialiasing, then each 2 x 2 block averaged),
// the background picture stretched underneath, a 24-bit BMP written atomically. The file,
// its size, antialiasing, smoothing, transparency and style are the caller's choices; the
// lens, the shading and the background picture come from the settings, as the 3D view shows
// them.
#include <system_error>
#include <vector>

#include "platform/dd/surface.h"
#include "platform/rm/frame.h"
#include "platform/ui/ports.h"

namespace corvina::scene {
class CMainDoc;
}

namespace corvina::render {

// Where the document's root frame is hung for the render, and the camera that looks at
// it (the 3D view's own pair). Without one, a root and a camera at the origin are made,
// placed as the view places its own.
struct RenderView {
    rm::Frame* root = nullptr;
    rm::Frame* camera = nullptr;
};

enum class RenderResult {
    Written,
    Abandoned,  // Shift was held when the smoothing ended
    Failed,     // the user has been told
};

// What follows a picture written: Snapview opens it for the user, or nothing does (a
// picture the program makes for itself and reads back).
enum class AfterRender { OpenViewer, Nothing };

// When the picture file could not be written, *writeError (when given) gets the system's
// reason; the user is told as for any failure.
// Transparency is kept only in a PNG: for any other file name it is ignored.
RenderResult RenderToFile(scene::CMainDoc& doc, const ui::RenderChoices& choices, const RenderView* view = nullptr,
                          std::error_code* writeError = nullptr, AfterRender after = AfterRender::OpenViewer);

// The picture of `width` x `height` from a rendered 32-bit surface: the surface itself, or
// each 2 x 2 block's channels summed and divided by 4 (truncating) when antialiased.
// Null when the surface is too small for that picture.
// Rows go bottom first, as the file stores them; the progress (when given) shows the
// percentage done with `text`.
Ref<dd::Surface> ReducePicture(const dd::Surface& rendered, int width, int height, bool antialias,
                               ui::IProgressDialog* progress = nullptr, const text::CoreText& text = {});

// A picture with its opacity, for files that keep the background transparent: colours
// not premultiplied, one alpha byte a pixel, top row first.
struct MattedPicture {
    Ref<dd::Surface> colour;
    std::vector<uint8_t> alpha;
};

// The picture of `width` x `height` and its opacity from the same scene rendered twice, over
// black and over white. Where the two agree the scene covers the sample; where they differ by
// the full range it shows nothing; a translucent face in between lets that much through.
// With antialiasing each 2 x 2 block gives alpha = the sum of its samples' alphas / 4
// (255 x covered samples / 4 when the faces are opaque), and each colour is the mean of the
// covered samples only, weighted by their alpha, so no edge darkens towards the clear colour.
// Null colour when a surface is too small or not 32-bit.
MattedPicture ReduceMatte(const dd::Surface& overBlack, const dd::Surface& overWhite, int width, int height,
                          bool antialias, ui::IProgressDialog* progress = nullptr, const text::CoreText& text = {});

}  // namespace corvina::render
