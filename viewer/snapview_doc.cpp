#include "snapview_doc.h"

#include <QFile>
#include <QFileInfo>

namespace snapview {

PictureStatus CSnapviewDoc::OnOpenDocument(const QString& path) {
    QFile probe(path);
    if (QFileInfo(path).isDir() || !probe.open(QIODevice::ReadOnly)) return PictureStatus::CannotOpen;
    probe.close();
    // The old picture goes before the new one is read, so two large pictures are never held
    // at once; a file that turns out to be no picture leaves the document empty.
    m_picture = QImage();
    PictureRead read = ReadPictureFile(path);
    m_picture = std::move(read.picture);
    return read.status;
}

void CSnapviewDoc::OnNewDocument() {
    m_picture = QImage();
    m_strPathName.clear();
}

}  // namespace snapview
