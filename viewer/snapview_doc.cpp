#include "snapview_doc.h"


namespace snapview {

PictureStatus CSnapviewDoc::OnOpenDocument(const QString& path) {
    // The picture shown stays until another has been read whole: a failed open changes
    // nothing the user sees.
    PictureRead read = ReadPictureFile(path);
    if (read.status == PictureStatus::Loaded) m_picture = std::move(read.picture);
    return read.status;
}

void CSnapviewDoc::OnNewDocument() {
    m_picture = QImage();
    m_strPathName.clear();
}

}  // namespace snapview
