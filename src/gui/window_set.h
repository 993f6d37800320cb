#pragma once
// corvina's windows, built in the one order they depend on: the main frame, the ports that
// make it the owner of message boxes and progress dialogs, the main view registered among
// them, then the controller between the windows and the document. The program, the window
// tests and the benchmark all start their windows here; members go in reverse order.
#include "gui/document_controller.h"
#include "gui/main_frame.h"
#include "gui/qt_ports.h"
#include "services/communicator.h"

namespace corvina::gui {

class WindowSet {
public:
    explicit WindowSet(services::CCommunicator& comm, CMainFrame::Splash splash = CMainFrame::Splash::Skip);
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    // Shows the frame, then runs the main view's initial update (the scene named on the
    // command line opens here). Size the frame before, if it matters.
    void Show();

    CMainFrame& Frame() { return m_frame; }
    QtPorts& Ports() { return m_ports; }
    DocumentController& Controller() { return m_controller; }

private:
    CMainFrame m_frame;
    QtPorts m_ports;
    DocumentController m_controller;
};

}  // namespace corvina::gui
