/*
 * Members are built in declaration order, so each constructor receives only windows already built.
 */
#include "gui/window_set.h"

#include "gui/main_view.h"

namespace corvina::gui {

WindowSet::WindowSet(services::CCommunicator& comm, CMainFrame::Splash splash)
    : m_frame(comm, splash), m_ports(&m_frame), m_controller(m_frame, m_ports, comm) {}

void WindowSet::Show() {
    m_frame.show();
    m_controller.InitialUpdate();
}

}  // namespace corvina::gui
