#pragma once
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace snapview::test {

// The temporary home folder of the test run (HOME and the XDG folders point into it).
extern QString g_homeDir;

// A picture whose every pixel says where it is: red = x, green = y (both modulo 256),
// blue = 0x80 + 4 * (x / 256) + (y / 256), so any pixel seen on screen names its source.
inline QImage PositionPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x & 255, y & 255, 0x80 + 4 * (x >> 8) + (y >> 8)));
    return picture;
}

inline QString WriteBytes(const QDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

inline QString SavePicture(const QDir& dir, const QString& name, const QImage& picture, const char* format) {
    const QString path = dir.filePath(name);
    picture.save(path, format);
    return path;
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace snapview::test
