// Which files Snapview shows: BMP and PNG, whole; everything else, damaged files included,
// is refused without a crash, and only a file that cannot be opened is told to the user.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>

#include "picture_file.h"
#include "test_support.h"

namespace snapview {
namespace {

using test::ReadBytes;
using test::SavePicture;
using test::WriteBytes;

// Encodes the picture in the given format into memory, so the test cases can be written to disk as
// raw bytes or cut short.
QByteArray Encode(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// A BMP header announcing a width x height 24-bit picture, followed by `pixelBytes` bytes.
QByteArray BmpHeader(int32_t width, int32_t height, int pixelBytes) {
    // 54 bytes cover the 14-byte file header and the 40-byte info header. The values are
    // little-endian at the standard offsets: file size at 2, pixel data offset at 10, info size at
    // 14, width at 18, height at 22, one plane at 26 and the bit count at 28. Nothing else is set.
    QByteArray b(54 + pixelBytes, '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    return b;
}

TEST(ReadPictureFile, ShowsWholeBmpAndPngAndRefusesTheRest) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    QImage opaque = test::PositionPicture(37, 21);
    QImage translucent(5, 4, QImage::Format_ARGB32);
    translucent.fill(qRgba(200, 100, 50, 128));
    const QByteArray bmp = Encode(opaque, "BMP");
    const QByteArray png = Encode(opaque, "PNG");
    const QByteArray rgba = Encode(translucent, "PNG");

    struct Case {
        const char* name;
        QByteArray bytes;
        PictureStatus status;
        QImage::Format format = QImage::Format_RGB32;
    };
    // Each case gets only the bytes its header promises or fewer. The 2 x -2 top-down picture
    // needs rows of 6 bytes padded to 8, so 16 bytes is exactly enough. A 33-byte PNG is the
    // 8-byte signature plus the 25-byte header chunk.
    const Case cases[] = {
        {"whole.bmp", bmp, PictureStatus::Loaded},
        {"whole.png", png, PictureStatus::Loaded},
        {"alpha.png", rgba, PictureStatus::Loaded, QImage::Format_ARGB32_Premultiplied},
        {"png-named.bmp", png, PictureStatus::Loaded},  // the content decides, not the name
        {"last-byte-missing.bmp", bmp.left(bmp.size() - 1), PictureStatus::NotPicture},
        {"half.bmp", bmp.left(bmp.size() / 2), PictureStatus::NotPicture},
        {"header-only.bmp", bmp.left(54), PictureStatus::NotPicture},
        {"ten-bytes.bmp", bmp.left(10), PictureStatus::NotPicture},
        {"half.png", png.left(png.size() / 2), PictureStatus::NotPicture},
        {"header-chunk-only.png", png.left(33), PictureStatus::NotPicture},
        {"huge-announced.bmp", BmpHeader(100000, 100000, 16), PictureStatus::NotPicture},
        {"top-down.bmp", BmpHeader(2, -2, 16), PictureStatus::Loaded},
        {"zero-width.bmp", BmpHeader(0, 5, 16), PictureStatus::NotPicture},
        {"photo.jpg", Encode(opaque, "JPG"), PictureStatus::NotPicture},
        {"anim.gif", Encode(opaque, "GIF"), PictureStatus::NotPicture},
        {"text.bmp", "BM is how this text begins, but it is no picture", PictureStatus::NotPicture},
        {"empty.bmp", "", PictureStatus::NotPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureRead read = ReadPictureFile(WriteBytes(dir, c.name, c.bytes));
        EXPECT_EQ(read.status, c.status);
        // A null picture goes with every refusal and never with a load.
        EXPECT_EQ(read.picture.isNull(), c.status != PictureStatus::Loaded);
        if (c.status == PictureStatus::Loaded) {
            // Opaque pictures are expected as RGB32 and the translucent PNG as premultiplied
            // ARGB32.
            EXPECT_EQ(read.picture.format(), c.format);
        }
    }
}

// What is no regular file is refused without waiting on it: a FIFO nobody writes to would
// hold an open for reading for good.
TEST(ReadPictureFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString regular = test::SavePicture(dir, "a.bmp", test::PositionPicture(4, 3), "BMP");
    dir.mkdir("folder.bmp");
    // Nobody writes to the FIFO, so the read must classify it without opening it for reading, or
    // the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.bmp")).constData(), 0600), 0);
    struct Case {
        QString path;
        PictureStatus status;
    };
    const Case cases[] = {
        {regular, PictureStatus::Loaded},
        {dir.filePath("fifo.bmp"), PictureStatus::NotRegularFile},
        {dir.filePath("folder.bmp"), PictureStatus::NotRegularFile},
        {QStringLiteral("/dev/zero"), PictureStatus::NotRegularFile},
        {QStringLiteral("/dev/tty"), PictureStatus::NotRegularFile},
        {dir.filePath("missing.bmp"), PictureStatus::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // /dev/tty is skipped where the system has none, so the case does not turn into a
        // missing-file one.
        if (c.path == "/dev/tty" && !QFileInfo::exists(c.path)) continue;
        EXPECT_EQ(ReadPictureFile(c.path).status, c.status);
    }
}

TEST(ReadPictureFile, KeepsEveryPixelAndTheAlpha) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QImage picture = test::PositionPicture(300, 260);  // past 256 in both directions
    for (const char* format : {"BMP", "PNG"}) {
        SCOPED_TRACE(format);
        const PictureRead read = ReadPictureFile(SavePicture(dir, QString("p.") + format, picture, format));
        ASSERT_EQ(read.status, PictureStatus::Loaded);
        // The size of 300 x 260 passes 256 on both axes, so a coordinate cut to 8 bits would show
        // up as a pixel mismatch.
        EXPECT_EQ(read.picture, picture);
    }
    // A 3200 x 2400 render goes through the large-buffer path.
    const QImage large = test::PositionPicture(3200, 2400);
    const PictureRead read = ReadPictureFile(SavePicture(dir, "large.bmp", large, "BMP"));
    ASSERT_EQ(read.status, PictureStatus::Loaded);
    EXPECT_EQ(read.picture, large);

    QImage translucent(3, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(255, 0, 0, 0));
    translucent.setPixel(1, 0, qRgba(0, 255, 0, 64));
    translucent.setPixel(2, 0, qRgba(0, 0, 255, 255));
    const PictureRead alpha = ReadPictureFile(SavePicture(dir, "a.png", translucent, "PNG"));
    ASSERT_EQ(alpha.status, PictureStatus::Loaded);
    const QImage plain = alpha.picture.convertToFormat(QImage::Format_ARGB32);
    // Only the alpha is checked for the fully transparent pixel, because premultiplying by 0
    // leaves no colour to get back. Channels of 0 and 255 at alpha 64 come back exactly.
    EXPECT_EQ(qAlpha(plain.pixel(0, 0)), 0);
    EXPECT_EQ(plain.pixel(1, 0), qRgba(0, 255, 0, 64));
    EXPECT_EQ(plain.pixel(2, 0), qRgba(0, 0, 255, 255));
}

// Binary PPM (P6, maxval 255) from netpbm's own reader of the same file.
QImage NetpbmPicture(const QString& bmp) {
    QProcess shell;
    // The BMP path is passed as $0 so the shell never parses it. Errors from either netpbm tool
    // are thrown away, and a failure shows up as output that does not parse.
    shell.start("sh", {"-c", "bmptopnm \"$0\" 2>/dev/null | ppmtoppm 2>/dev/null", bmp});
    if (!shell.waitForFinished(20000)) return {};
    const QByteArray ppm = shell.readAllStandardOutput();
    QList<QByteArray> fields;
    int at = 0;
    // Reads the four whitespace-separated header fields: the magic, the width, the height and the
    // maximum value.
    while (fields.size() < 4 && at < ppm.size()) {
        while (at < ppm.size() && isspace(static_cast<unsigned char>(ppm[at]))) ++at;
        const int start = at;
        while (at < ppm.size() && !isspace(static_cast<unsigned char>(ppm[at]))) ++at;
        fields << ppm.mid(start, at - start);
    }
    if (fields.size() < 4 || fields[0] != "P6" || fields[3] != "255") return {};
    const int w = fields[1].toInt(), h = fields[2].toInt();
    // Skips the single whitespace byte that ends the header, where the pixel bytes begin.
    ++at;
    // The product is computed in long long so that large dimensions cannot overflow. Short output
    // gives a null picture, and the caller skips that file.
    if (ppm.size() - at < 3LL * w * h) return {};
    QImage picture(w, h, QImage::Format_RGB32);
    const auto* p = reinterpret_cast<const uchar*>(ppm.constData()) + at;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 3) picture.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    return picture;
}

// Bitmaps of 1, 4, 8 and 24 bits that someone else made, against netpbm's reading of them;
// each cut short is refused.
TEST(ReadPictureFile, RealBitmapsMatchNetpbm) {
    const QString root = "/usr/share/nsis/Contrib/Graphics";
    if (!QDir(root).exists() || QStandardPaths::findExecutable("bmptopnm").isEmpty())
        GTEST_SKIP() << "needs nsis-common and netpbm";
    QTemporaryDir tmp;
    int compared = 0;
    for (QDirIterator it(root, {"*.bmp"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        const QImage expected = NetpbmPicture(path);
        // Files that netpbm itself could not turn into a P6 picture with maximum 255 are not
        // compared.
        if (expected.isNull()) continue;
        const PictureRead read = ReadPictureFile(path);
        ASSERT_EQ(read.status, PictureStatus::Loaded);
        EXPECT_EQ(read.picture, expected);
        const QByteArray bytes = ReadBytes(path);
        // Every real bitmap cut to three quarters of its bytes must be refused.
        EXPECT_EQ(ReadPictureFile(WriteBytes(QDir(tmp.path()), "cut.bmp", bytes.left(bytes.size() * 3 / 4))).status,
                  PictureStatus::NotPicture);
        ++compared;
    }
    // Fewer than 21 compared files would mean the folder held too little to test, and that is a
    // failure.
    EXPECT_GT(compared, 20);
}

}  // namespace
}  // namespace snapview
