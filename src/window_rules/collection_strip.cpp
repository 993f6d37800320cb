/*
 * Turns the collection list into strip geometry and mouse rules. Every entry owns a band
 * kCollectionBand pixels high, and its frame, thumbnail, text lines and selection mark are derived
 * from that band. CollectionStrip holds the entries, the selected index and the drag state. Press
 * picks a band and starts a drag. Move reports a cursor only when it differs from the last one
 * reported. Release ends the drag and says whether to apply.
 */
#include "window_rules/collection_strip.h"

#include <algorithm>

#include "platform/text/mbstring.h"

namespace corvina::window_rules {

namespace {

// Band i starts at 65 × i in strip coordinates, so entry 2 starts at 130.
int BandTop(size_t i) { return kCollectionBand * int(i); }

// At most `limit` bytes without splitting a double-byte character: a lone lead byte would
// swallow whatever follows it when the text is drawn.
std::string FirstBytes(const std::string& text, size_t limit) {
    size_t end = 0;
    while (end < text.size()) {
        // A pair that would pass the limit or the end of the text stops the cut. With limit 80 and
        // a double-byte character at bytes 79 and 80, the result keeps 79 bytes.
        const size_t width = text::IsSjisLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
        if (end + width > limit || end + width > text.size()) break;
        end += width;
    }
    return text.substr(0, end);
}

}  // namespace

// For 3 entries: 195 + 3 = 198.
int CollectionWindowHeight(size_t entries) { return kCollectionBand * int(entries) + 3; }
int StripWidth(int clientWidth) { return clientWidth - 4; }
int StripHeight(size_t entries) { return kCollectionBand * int(entries) + 1; }

StripRect EntryFrame(size_t i, int stripWidth) { return {0, BandTop(i), stripWidth, BandTop(i) + kCollectionBand + 1}; }

StripRect ThumbnailRect(size_t i) {
    // The thumbnail is inset one pixel inside the frame; entry 1 gives {1, 66, 65, 130}.
    return {1, BandTop(i) + 1, 1 + kCollectionThumb, BandTop(i) + 1 + kCollectionThumb};
}

std::vector<StripText> EntryTextLines(size_t i, const std::string& text) {
    std::vector<StripText> lines;
    std::string shown = FirstBytes(text, kCollectionTextBytes);
    int y = BandTop(i) + kCollectionTextTop;
    // The tokenizer gets the copy's writable buffer, never text, and keeps its position in state
    // between calls. Each piece is copied into a StripText, 16 pixels below the one before: y 2,
    // 18, 34 for entry 0.
    char* state = nullptr;
    for (char* piece = text::MbsTok(shown.data(), "\\", &state); piece; piece = text::MbsTok(nullptr, "\\", &state)) {
        lines.push_back({kCollectionTextX, y, piece});
        y += kCollectionLineStep;
    }
    return lines;
}

SelectionMark MarkOfSelection(size_t s, int stripWidth) {
    // Window coordinates: the strip sits 2 below the top. With stripWidth 300 and s 0, fill is
    // {65, 3, 299, 67} and frame is {1, 3, 299, 67}.
    const int top = BandTop(s) + kCollectionStripTop;
    SelectionMark mark;
    mark.fill = {65, top + 1, 65 + (stripWidth - 66), top + 1 + kCollectionThumb};
    // Strip coordinates, covering the same rows the fill covers in the window.
    mark.sourceTop = BandTop(s) + 1;
    mark.frame = {1, top + 1, stripWidth - 1, top + 1 + kCollectionThumb};
    return mark;
}

void CollectionStrip::SetEntries(std::vector<StripEntry> entries) {
    m_entries = std::move(entries);
    // A new list always starts at the first entry, even when it is empty.
    m_selection = 0;
}

const StripEntry* CollectionStrip::Selected() const {
    // Null for an empty list.
    return m_selection < m_entries.size() ? &m_entries[m_selection] : nullptr;
}

bool CollectionStrip::Press(int y) {
    // A press in the top margin (y ≤ 2) neither selects nor starts a drag.
    if (y <= kCollectionStripTop) return false;
    m_dragging = true;
    // Forgetting the shown cursor makes the drag's first Move always report one.
    m_cursorShown = 0;
    // y 70 gives (70 − 2) / 65 = 1, so band 1. Below the list the last entry is taken; an empty
    // list gives 0.
    size_t band = size_t((y - kCollectionStripTop) / kCollectionBand);
    if (!m_entries.empty()) band = std::min(band, m_entries.size() - 1);
    else band = 0;
    const bool changed = band != m_selection;
    m_selection = band;
    return changed;
}

int CollectionStrip::Move(bool overListOrView) {
    if (!m_dragging) return 0;
    const int cursor = overListOrView ? kCursorDropHere : kCursorNoDrop;
    if (cursor == m_cursorShown) return 0;
    m_cursorShown = cursor;
    return cursor;
}

bool CollectionStrip::Release(bool insideView) {
    // Without a drag in progress nothing is applied.
    if (!m_dragging) return false;
    m_dragging = false;
    return insideView;
}

}  // namespace corvina::window_rules
