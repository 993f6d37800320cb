// Baseline JFIF decoder: marker segments up to the start of scan, then the scan itself.
#include <algorithm>
#include <memory>
#include <new>

#include "imaging/jpeg.h"
#include "imaging/jpeg_internal.h"

namespace corvina::imaging {

namespace {

using jpeg::DecodeError;

// Reads marker segments; every read is checked against the end of the data.
class MarkerReader {
public:
    explicit MarkerReader(std::span<const uint8_t> data) : m_data(data) {}

    size_t Position() const { return m_pos; }

    uint8_t Byte() {
        if (m_pos >= m_data.size()) throw DecodeError{};
        return m_data[m_pos++];
    }
    uint16_t Word() {
        uint16_t hi = Byte();
        return static_cast<uint16_t>(hi << 8 | Byte());
    }
    void Skip(size_t n) {
        if (n > m_data.size() - m_pos) throw DecodeError{};
        m_pos += n;
    }
    // Skip to the next 0xFF; the byte after it is the marker code; 0 is stuffing, not a marker.
    uint8_t NextMarker() {
        for (;;) {
            while (Byte() != 0xFF) {
            }
            uint8_t code = Byte();
            if (code != 0) return code;
        }
    }
    // A segment's length field, checked to lie within the data; returns its end.
    size_t SegmentEnd() {
        size_t start = m_pos;
        uint16_t length = Word();
        if (length < 2 || length > m_data.size() - start) throw DecodeError{};
        return start + length;
    }
    void SeekTo(size_t pos) { m_pos = pos; }

private:
    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
};

void ReadFrameHeader(MarkerReader& in, jpeg::Frame& frame) {
    in.Word();  // length
    in.Byte();  // sample precision: always treated as 8 bits
    frame.height = in.Word();
    frame.width = in.Word();
    frame.componentCount = in.Byte();
    if (frame.componentCount != 1 && frame.componentCount != 3) throw DecodeError{};
    frame.hmax = frame.vmax = 1;
    for (int i = 0; i < frame.componentCount; ++i) {
        jpeg::Component& c = frame.components[i];
        c.id = in.Byte();
        uint8_t hv = in.Byte();
        c.h = hv >> 4;
        c.v = hv & 15;
        c.quant = in.Byte();
        // A zero factor would divide by zero below; a table beyond the four does not exist.
        if (c.h == 0 || c.v == 0 || c.quant > 3) throw DecodeError{};
        frame.hmax = std::max(frame.hmax, c.h);
        frame.vmax = std::max(frame.vmax, c.v);
    }
    if (frame.componentCount == 1) {
        // A single component is never interleaved: its MCU is one block whatever factors the
        // header gives (T.81 A.2.2).
        frame.components[0].h = frame.components[0].v = 1;
        frame.hmax = frame.vmax = 1;
    }
    for (int i = 0; i < frame.componentCount; ++i) {
        jpeg::Component& c = frame.components[i];
        c.hs = frame.hmax / c.h;
        c.vs = frame.vmax / c.v;
    }
}

void ReadHuffmanTables(MarkerReader& in, std::span<const uint8_t> data, jpeg::Frame& frame) {
    size_t end = in.SegmentEnd();
    while (in.Position() < end) {
        uint8_t classAndId = in.Byte();
        if (classAndId >= 32 || (classAndId & 15) > 3) throw DecodeError{};
        uint8_t counts[16];
        size_t total = 0;
        for (auto& count : counts) total += count = in.Byte();
        if (total > end - std::min(end, in.Position())) throw DecodeError{};
        auto& table = (classAndId >> 4) == 0 ? frame.dc[classAndId & 15] : frame.ac[classAndId & 15];
        if (!jpeg::BuildHuffmanTable(counts, data.subspan(in.Position(), total), table)) throw DecodeError{};
        in.Skip(total);
    }
    if (in.Position() != end) throw DecodeError{};
}

void ReadQuantizationTables(MarkerReader& in, jpeg::Frame& frame) {
    // Tables are read while the segment has room for them; a table that would run past the
    // segment's end is damage, not something to read from the next segment.
    size_t end = in.SegmentEnd();
    while (in.Position() < end) {
        uint8_t pq = in.Byte();
        auto& table = frame.quant[pq & 3];
        size_t bytes = (pq >> 4) == 0 ? 64 : 128;
        if (end - in.Position() < bytes) throw DecodeError{};
        for (auto& q : table) q = (pq >> 4) == 0 ? in.Byte() : in.Word();
    }
}

void ReadScanHeader(MarkerReader& in, jpeg::Frame& frame) {
    in.Word();  // length
    int count = in.Byte();
    // Only a scan holding every component in frame order is decoded: a picture coded in
    // separate scans per component would otherwise be decoded as garbage.
    if (count != frame.componentCount) throw DecodeError{};
    for (int i = 0; i < count; ++i) {
        in.Byte();  // selector: the i-th entry serves the i-th frame component
        uint8_t tables = in.Byte();
        frame.components[i].dcTable = tables >> 4;
        frame.components[i].acTable = tables & 15;
        if (frame.components[i].dcTable > 3 || frame.components[i].acTable > 3) throw DecodeError{};
    }
    in.Skip(3);  // spectral selection and successive approximation: fixed for baseline
}

// Reads the segments up to the start of scan; false when the picture is refused.
bool ReadHeaders(MarkerReader& in, std::span<const uint8_t> data, jpeg::Frame& frame) {
    while (in.NextMarker() != 0xD8) {
    }
    for (;;) {
        uint8_t marker = in.NextMarker();
        switch (marker) {
            case 0xC0: ReadFrameHeader(in, frame); break;
            case 0xC4: ReadHuffmanTables(in, data, frame); break;
            case 0xDB: ReadQuantizationTables(in, frame); break;
            case 0xDD:
                in.Word();
                frame.restartInterval = in.Word();
                break;
            case 0xDC:
                in.Word();
                frame.height = in.Word();
                break;
            case 0xDA:
                if (frame.componentCount == 0) return false;
                ReadScanHeader(in, frame);
                return true;
            case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xE5: case 0xE6: case 0xE7:
            case 0xE8: case 0xE9: case 0xEA: case 0xEB: case 0xEC: case 0xED: case 0xEE: case 0xEF:
            case 0xFE:
                in.SeekTo(in.SegmentEnd());
                break;
            default:
                // End of image before a scan, other coding processes (C1-C3, C5-C7, C9-CF),
                // hierarchical (DE, DF) and anything unknown.
                return false;
        }
    }
}

}  // namespace

Ref<dd::Surface> DecodeJpeg(std::span<const uint8_t> data, const dd::PixelFormat& display) {
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF || data[3] != 0xE0)
        return nullptr;
    try {
        auto frame = std::make_unique<jpeg::Frame>();
        MarkerReader in(data);
        if (!ReadHeaders(in, data, *frame)) return nullptr;
        // Every block takes at least two bits (a DC and an AC code), so data too short for
        // the picture's blocks can be refused before its surface is made.
        int blocksPerMcu = 0;
        for (int c = 0; c < frame->componentCount; ++c)
            blocksPerMcu += frame->components[c].h * frame->components[c].v;
        uint64_t mcus = static_cast<uint64_t>(((frame->width + 7) / 8 + frame->hmax - 1) / frame->hmax) *
                        (((frame->height + 7) / 8 + frame->vmax - 1) / frame->vmax);
        if (mcus * blocksPerMcu * 2 > (data.size() - in.Position()) * 8) return nullptr;

        Ref<dd::Surface> surface = dd::Surface::Create(frame->width, frame->height, display);
        if (!surface) return nullptr;
        if (display.bitCount == 8) SetCubePalette(*surface);
        jpeg::DecodeScan(data, in.Position(), *frame, *surface, jpeg::MakePixelOutput(display));
        return surface;
    } catch (const DecodeError&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace corvina::imaging
