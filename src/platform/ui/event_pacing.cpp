#include "platform/ui/event_pacing.h"

namespace corvina::ui {

bool EventPacer::Due(Clock::time_point now, bool lastStep) {
    // A clock that went backwards (it should not, being steady) counts as a frame gone.
    if (!lastStep && m_lastTurn && now >= *m_lastTurn && now - *m_lastTurn < kFrame) return false;
    m_lastTurn = now;
    return true;
}

}  // namespace corvina::ui
