#pragma once
// How often a long operation lets the window system run. Letting pending events run at every
// progress step costs more than the step itself once the machine is busy (every turn of the
// event loop hands the processor to the X server and the compositor), and nobody sees more
// than one picture a screen frame; so pending events run at most once a frame, and always at
// the last step, so the finished bar and its text are painted before the dialog goes.
#include <chrono>
#include <optional>

namespace corvina::ui {

class EventPacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFrame{16};

    // True when pending events should run at this step. The first step always runs them, so
    // the dialog shows at once; a step whose position is the end of the range does too.
    bool Due(Clock::time_point now, bool lastStep);

private:
    std::optional<Clock::time_point> m_lastTurn;
};

}  // namespace corvina::ui
