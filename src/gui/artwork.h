#pragma once
// Corvina's own artwork, drawn with QPainter paths so every picture is sharp at any size
// and device pixel ratio: toolbar icons, the 16-pixel icons of the trees, the window
// icon, the splash picture and the frames of the progress animation.
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace corvina::gui {

// The toolbar icon of a command id (a null icon for an id without one). Icons are drawn
// for the size asked, so a hi-DPI toolbar gets its own pixels rather than a scaled bitmap.
QIcon CommandIcon(int id);

// The shared strip of 16-pixel icons (6: character, 8: part, 10: sun, 12: point light, the
// odd ones their selected forms, the rest generic nodes).
inline constexpr int kTreeIconCount = 14;
QIcon TreeIcon(int index);

QIcon WindowIcon();
// The window icon at size × size device pixels (also what the desktop's icon files hold).
QImage WindowIconImage(int size);

// The splash picture: 420 × 320 logical pixels at the given device pixel ratio.
inline constexpr int kSplashWidth = 420, kSplashHeight = 320;
QPixmap SplashPicture(qreal devicePixelRatio);

// One frame of the looping progress animation into rect (logical pixels).
inline constexpr int kProgressFrames = 16;
void PaintProgressFrame(QPainter& painter, const QRectF& rect, int frame);

// The cursors of a drag from the collection list: kDragCursorDrop (139) over the list or
// the 3D view, where letting go applies the entry; kDragCursorNoDrop (140) elsewhere.
inline constexpr int kDragCursorDrop = 139, kDragCursorNoDrop = 140;
QCursor DragCursor(int id, qreal devicePixelRatio);

// The about box's picture: 420 × 360 logical pixels at the given device pixel ratio.
inline constexpr int kAboutWidth = 420, kAboutHeight = 360;
QPixmap AboutPicture(qreal devicePixelRatio);

}  // namespace corvina::gui
