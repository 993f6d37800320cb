#include "picture_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace snapview {

namespace {

uint32_t U16(const QByteArray& b, int at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}
uint32_t U32(const QByteArray& b, int at) { return U16(b, at) | U16(b, at + 2) << 16; }
uint64_t Side(const QByteArray& b, int at) {
    return static_cast<uint64_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(U32(b, at)))));
}

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

// A picture buffer in huge pages where the system grants them: a fresh 3200 x 2400 picture
// otherwise spends more time faulting in its 7500 small pages than being decoded.
QImage AllocatePicture(QSize size, QImage::Format format) {
    const qint64 bytesPerLine = (static_cast<qint64>(size.width()) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
    const qint64 bytes = bytesPerLine * size.height();
    constexpr size_t kHugePage = size_t(2) << 20;
    if (bytes < static_cast<qint64>(kHugePage)) return QImage(size, format);
    const size_t rounded = (static_cast<size_t>(bytes) + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory) return {};
    madvise(memory, rounded, MADV_HUGEPAGE);  // a hint; refused, the pages stay small
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine, format,
                  [](void* p) { std::free(p); }, memory);
}

}  // namespace

bool BmpHoldsItsPixels(const QByteArray& header, qint64 fileSize) {
    if (header.size() < 26) return false;
    const uint64_t offset = U32(header, 10);
    const uint32_t headerSize = U32(header, 14);
    uint64_t width, height, bitCount;
    uint32_t compression = kBiRgb, imageSize = 0;
    if (headerSize == 12) {  // the old core header: 16-bit sides, never compressed
        width = U16(header, 18);
        height = U16(header, 20);
        bitCount = U16(header, 24);
    } else if (headerSize >= 40 && header.size() >= 54) {
        width = Side(header, 18);
        height = Side(header, 22);
        bitCount = U16(header, 28);
        compression = U32(header, 30);
        imageSize = U32(header, 34);
    } else {
        return false;
    }
    uint64_t pixelBytes;
    if (compression == kBiRgb || compression == kBiBitfields || compression == kBiAlphaBitfields) {
        // Rows are padded to four bytes; with 32-bit sides the 64-bit products cannot overflow.
        pixelBytes = (width * bitCount + 31) / 32 * 4 * height;
    } else if (compression == kBiRle8 || compression == kBiRle4) {
        pixelBytes = imageSize;  // a run-length stream's length is known only from the header
    } else {
        return false;
    }
    return offset + pixelBytes <= static_cast<uint64_t>(fileSize);
}

PictureRead ReadPictureFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {errno == EISDIR || errno == ENXIO ? PictureStatus::NotRegularFile : PictureStatus::CannotOpen, {}};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {PictureStatus::NotRegularFile, {}};
    }
    // Reads of a regular file never wait; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {PictureStatus::CannotOpen, {}};
    }
    const QByteArray header = file.peek(54);
    // The two formats are told by their first bytes, and the reader is told which one it
    // reads: asked to guess, it would load every image plugin (and their libraries) first.
    QByteArray format;
    if (header.startsWith("BM"))
        format = "bmp";
    else if (header.startsWith("\x89PNG\r\n\x1a\n"))
        format = "png";
    else
        return {};
    if (format == "bmp" && !BmpHoldsItsPixels(header, file.size())) return {};
    QImageReader reader(&file, format);
    reader.setDecideFormatFromContent(false);
    // Qt reports a top-down BMP's height as negative.
    const QSize size(reader.size().width(), std::abs(reader.size().height()));
    if (size.isEmpty() || static_cast<qint64>(size.width()) * size.height() * 4 > kMaxPictureBytes) return {};
    // Read into a buffer of our own; a reader that needs another format makes its own.
    QImage picture = AllocatePicture(size, reader.imageFormat());
    if (!reader.read(&picture) || picture.isNull()) return {};
    // One format for painting, so the view never converts at paint time.
    const QImage::Format wanted =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (picture.format() != wanted) picture.convertTo(wanted);
    return {PictureStatus::Loaded, std::move(picture)};
}

}  // namespace snapview
