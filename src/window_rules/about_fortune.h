#pragma once
// The about box's version line, and the fortune that replaces it when the line is clicked
// twice with Shift held and then twice without: the first counter counts the Shift
// clicks, the second (once the first reaches 3) the plain ones. A third Shift click
// overshoots the first counter, and no fortune comes until the box is opened again.
#include <functional>
#include <optional>
#include <string>

#include "platform/text/listed_text.h"

namespace corvina::window_rules {

inline constexpr int kBuildNumber = 751;

// "Version:1.00 (Build:751)".
std::string VersionLine();
// Fortune r mod 4, Shift-JIS: "大吉(^^)", "中吉(--)", "小吉(>_<)", "凶(--;".
text::CoreText FortuneText(unsigned r);
// The four fortunes, in order: the window side translates them.
text::TextList FortuneTexts();

class FortuneClicks {
public:
    // Both counters to 1, as every opening of the box does.
    void Reset() { m_shiftClicks = m_plainClicks = 1; }
    // One click on the version line; the fortune's text when one is due now (taking one
    // number from `random`), nothing otherwise.
    std::optional<text::CoreText> Click(bool shiftDown, const std::function<unsigned()>& random);

private:
    int m_shiftClicks = 1;
    int m_plainClicks = 1;
};

}  // namespace corvina::window_rules
