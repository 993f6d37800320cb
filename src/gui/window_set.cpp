#include "gui/window_set.h"

#include "gui/main_view.h"

namespace corvina::gui {

namespace {

QtPorts& RegisterMainView(QtPorts& ports, CMainFrame& frame) {
    ports.windows.Register(ui::WindowId::MainView, frame.MainView());
    return ports;
}

}  // namespace

WindowSet::WindowSet(services::CCommunicator& comm, CMainFrame::Splash splash)
    : m_frame(comm, splash), m_ports(&m_frame), m_controller(m_frame, RegisterMainView(m_ports, m_frame), comm) {}

void WindowSet::Show() {
    m_frame.show();
    m_controller.InitialUpdate();
}

}  // namespace corvina::gui
