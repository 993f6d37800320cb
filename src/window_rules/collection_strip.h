#pragma once
// The collection window's list, without pixels: the entries, where each one is drawn in
// the strip, which one a click selects, the marking of the selection, and the drag from
// the list to the 3D view. All numbers are logical pixels: bands 65 high, thumbnails
// 64 × 64, text lines 16 apart; the strip stands 2 pixels below the window's top edge.
#include <cstddef>
#include <string>
#include <vector>

namespace corvina::window_rules {

inline constexpr int kCollectionBand = 65;
inline constexpr int kCollectionThumb = 64;
inline constexpr int kCollectionStripTop = 2;
inline constexpr int kCollectionTextX = 66;
inline constexpr int kCollectionTextTop = 2;
inline constexpr int kCollectionLineStep = 16;
inline constexpr size_t kCollectionTextBytes = 80;
// The drag cursors: over the list or the 3D view (a drop there applies), elsewhere.
inline constexpr int kCursorDropHere = 139;
inline constexpr int kCursorNoDrop = 140;

// Right and bottom exclusive, as the window system's rectangles.
struct StripRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const StripRect&, const StripRect&) = default;
};

struct StripText {
    int x = 0, y = 0;
    std::string text;  // Shift-JIS
    friend bool operator==(const StripText&, const StripText&) = default;
};

// The character's list goes on after the archive's entries with the user's own poses,
// under a heading of their own that applies nothing.
enum class StripKind { ArchiveEntry, Heading, KeptPose };

struct StripEntry {
    std::string model;    // the entry's definition, applied to the scene; a kept pose's file
    std::string picture;  // its JPEG thumbnail in the archive
    std::string text;     // Shift-JIS, "\" between lines; a kept pose's name in UTF-8
    StripKind kind = StripKind::ArchiveEntry;
};

// The window's height for a list of n entries, and the strip's size at a client width.
int CollectionWindowHeight(size_t entries);
int StripWidth(int clientWidth);
int StripHeight(size_t entries);

// Entry i's frame in the strip (neighbours share a line), where its thumbnail goes, and
// its text lines: the first 80 bytes cut at "\", empty pieces taking no room.
StripRect EntryFrame(size_t i, int stripWidth);
StripRect ThumbnailRect(size_t i);
std::vector<StripText> EntryTextLines(size_t i, const std::string& text);

// How the selected entry s is marked in the window (not the strip): `fill` is painted
// navy and the same area of the strip from `sourceTop` is merged over it inverted, so
// white turns navy and black text white; `frame` gets a yellow 1-pixel border.
struct SelectionMark {
    StripRect fill;
    int sourceTop = 0;
    StripRect frame;
    friend bool operator==(const SelectionMark&, const SelectionMark&) = default;
};
SelectionMark MarkOfSelection(size_t s, int stripWidth);

// The list and the mouse: selection, the drag, the cursor last shown.
class CollectionStrip {
public:
    void SetEntries(std::vector<StripEntry> entries);
    const std::vector<StripEntry>& Entries() const { return m_entries; }
    size_t Selection() const { return m_selection; }
    // Selection back to the first entry (every rebuild of the strip does this).
    void ResetSelection() { m_selection = 0; }
    const StripEntry* Selected() const;

    // A left press at y in the window: below the top margin it selects the band under it
    // (the last one below the list) and starts a drag. True when the selection changed.
    bool Press(int y);
    bool Dragging() const { return m_dragging; }
    // The pointer moved while dragging: the cursor to set, or 0 when it is already shown.
    int Move(bool overListOrView);
    // The button came up: true when the drag ends strictly inside the 3D view (apply).
    bool Release(bool insideView);

private:
    std::vector<StripEntry> m_entries;
    size_t m_selection = 0;
    bool m_dragging = false;
    int m_cursorShown = 0;
};

}  // namespace corvina::window_rules
