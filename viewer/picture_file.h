#pragma once
// Reading the one picture Snapview shows: BMP, and PNG for renders with a transparent
// background. Everything else, a damaged file included, is "not a picture".
#include <QImage>
#include <QString>

namespace snapview {

enum class PictureStatus {
    Loaded,
    CannotOpen,      // the file cannot be opened for reading: the user is told
    NotRegularFile,  // a folder, FIFO or device, never opened in a way that waits: told too
    NotPicture,      // it opens but holds no picture we show: quietly refused
};

struct PictureRead {
    PictureStatus status = PictureStatus::NotPicture;
    QImage picture;  // RGB32, or premultiplied ARGB32 when the file carries alpha
};

// Only a regular file is read: the open itself never waits (a FIFO without a writer would
// hold the window for good) and the kind is checked on what was opened.
PictureRead ReadPictureFile(const QString& path);

// True when a BMP file of fileSize bytes, beginning with header, is long enough for the
// pixel rows the header announces. Qt's reader would otherwise hand out a picture whose
// missing rows are left black.
bool BmpHoldsItsPixels(const QByteArray& header, qint64 fileSize);

// The largest picture shown: 1 GiB of 32-bit pixels, a 16384 x 16384 render.
inline constexpr qint64 kMaxPictureBytes = qint64(1) << 30;

}  // namespace snapview
