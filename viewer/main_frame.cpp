#include "main_frame.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

#include "snapview_app.h"
#include "snapview_view.h"

namespace snapview {

namespace {

QAction* AddKey(QWidget* window, const char* name, QKeyCombination key) {
    auto* action = new QAction(window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(QKeySequence(key));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

}  // namespace

CMainFrame::CMainFrame(CSnapviewApp& app, CSnapviewDoc* doc) : m_app(app), m_pView(new CSnapviewView(doc, this)) {
    setCentralWidget(m_pView);
    connect(AddKey(this, "fileNew", Qt::CTRL | Qt::Key_N), &QAction::triggered, this, [this] { m_app.OnFileNew(); });
    connect(AddKey(this, "fileOpen", Qt::CTRL | Qt::Key_O), &QAction::triggered, this, [this] { m_app.OnFileOpen(); });
    connect(AddKey(this, "fileSave", Qt::CTRL | Qt::Key_S), &QAction::triggered, this, [this] { m_app.OnFileSave(); });
    // The window system's default size for a new top-level window: three quarters of the
    // screen each way; the window manager places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 3 / 4);
    setAcceptDrops(true);
}

void CMainFrame::Activate() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    Activate();
    // One after another, as if each had been chosen in the open dialog: the last one that
    // opens stays shown.
    for (const QUrl& url : urls)
        if (url.isLocalFile()) m_app.OpenDocumentFile(url.toLocalFile());
}

}  // namespace snapview
