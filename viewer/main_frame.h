#pragma once
// Snapview's window: the scrolling view and nothing else (no menu, toolbar or status bar);
// the three key commands and files dropped from the desktop go to the application.
#include <QMainWindow>

namespace snapview {

class CSnapviewApp;
class CSnapviewDoc;
class CSnapviewView;

class CMainFrame : public QMainWindow {
public:
    CMainFrame(CSnapviewApp& app, CSnapviewDoc* doc);

    CSnapviewView* View() const { return m_pView; }
    // Brings the window to the front, as opening the picture already shown does.
    void Activate();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CSnapviewApp& m_app;
    CSnapviewView* m_pView;
};

}  // namespace snapview
