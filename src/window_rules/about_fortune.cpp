/*
 * Builds the about box's version line and hands out a fortune once FortuneClicks has counted the
 * click sequence, setting both counters back to 1 when it does.
 */
#include "window_rules/about_fortune.h"

#include <cstdio>

#include "platform/text/sjis.h"

namespace corvina::window_rules {

std::string VersionLine() {
    char line[40];
    // The %03d pads the build number to three digits, so a build of 7 would read "Build:007".
    std::snprintf(line, sizeof line, "Version:1.00 (Build:%03d)", kBuildNumber);
    return line;
}

namespace {

constexpr text::ListedText kFortunes[4] = {
    {"GreatLuck", "大吉(^^)"}, {"MiddleLuck", "中吉(--)"}, {"SmallLuck", "小吉(>_<)"}, {"BadLuck", "凶(--;"}};

}  // namespace

text::TextList FortuneTexts() { return kFortunes; }

// The modulo keeps any random number inside the four entries; for example, r = 6 gives the third
// fortune.
text::CoreText FortuneText(unsigned r) { return text::CoreText::Listed(kFortunes[r % 4].utf8); }

std::optional<text::CoreText> FortuneClicks::Click(bool shiftDown, const std::function<unsigned()>& random) {
    if (shiftDown) ++m_shiftClicks;
    if (m_shiftClicks == 3 && !shiftDown) ++m_plainClicks;
    if (m_plainClicks != 3) return std::nullopt;
    // The counters are reset before the fortune is drawn, so the next fortune needs the whole
    // sequence again.
    Reset();
    return FortuneText(random());
}

}  // namespace corvina::window_rules
