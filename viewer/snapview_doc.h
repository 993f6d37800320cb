#pragma once
// The one document of Snapview: the picture being shown and the full path it came from.
// It has no stored form of its own, so it is never modified and never asks to be saved.
#include <QImage>
#include <QString>

#include "picture_file.h"

namespace snapview {

class CSnapviewDoc {
public:
    // Reads the picture at path. Whatever fails (a file that cannot be opened, is not a
    // regular file, or holds no picture we show) leaves the current picture as it was. The
    // path name is the caller's.
    PictureStatus OnOpenDocument(const QString& path);
    // Lets go of the picture and the path.
    void OnNewDocument();

    bool HasPicture() const { return !m_picture.isNull(); }
    const QImage& Picture() const { return m_picture; }
    const QString& GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& path) { m_strPathName = path; }

private:
    QImage m_picture;
    QString m_strPathName;
};

}  // namespace snapview
