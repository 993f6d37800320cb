#pragma once
// Pieces of the JPEG decoder shared by its marker reader, its scan decoder and its tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/dd/surface.h"

namespace corvina::imaging::jpeg {

// Thrown by the scan decoder on damaged data; DecodeJpeg turns it into a null result.
struct DecodeError {};

// T.81 Figure A.6: the k-th coefficient of the stream goes to natural position kZigzag[k].
inline constexpr std::array<uint8_t, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The integer inverse-transform basis: row u holds the weights of frequency u for x = 0..7,
// 1024 times the T.81 A.3.3 basis, truncated toward zero.
const std::array<std::array<int32_t, 8>, 8>& TransformBasis();

inline constexpr int kLookaheadBits = 11;

struct HuffmanTable {
    // Per code length L (1..16): the first canonical code of that length, kept in 16 bits as
    // the codes are, how many codes have that length, and where their symbols start.
    std::array<uint16_t, 17> start{};
    std::array<uint16_t, 17> count{};
    std::array<uint16_t, 17> offset{};
    std::array<uint8_t, 256> symbols{};
    // The next kLookaheadBits bits -> code length << 8 | symbol; 0: the code is longer (or
    // there is none).
    std::array<uint16_t, 1 << kLookaheadBits> fast{};
    // AC only: when code and extra bits both fit in the lookahead, the whole coefficient:
    // value << 16 | zero run << 8 | bits used; 0 otherwise.
    std::array<int32_t, 1 << kLookaheadBits> fastAc{};
};

// Builds the canonical codes (T.81 Annex C) from the 16 counts and the symbols, and the
// lookup tables. False when the counts name more than 256 symbols.
bool BuildHuffmanTable(const uint8_t counts[16], std::span<const uint8_t> symbols, HuffmanTable& table);

struct Component {
    int id = 0;
    int h = 1, v = 1;      // sampling factors
    int quant = 0;         // quantization table number
    int hs = 1, vs = 1;    // replication: Hmax / H, Vmax / V
    int dcTable = 0, acTable = 0;
};

struct Frame {
    int width = 0, height = 0;
    int componentCount = 0;
    std::array<Component, 3> components{};
    int hmax = 1, vmax = 1;
    uint16_t restartInterval = 0;
    std::array<std::array<uint16_t, 64>, 4> quant{};  // in stream (zigzag) order
    std::array<HuffmanTable, 4> dc{}, ac{};
};

// How decoded pixels are written: the display's depth, the 16-bit colour tables made from
// its masks.
struct PixelOutput {
    int bitCount = 32;
    std::array<uint16_t, 256> red{}, green{}, blue{};
};
PixelOutput MakePixelOutput(const dd::PixelFormat& display);

// The 8-bit cube index of a colour at column x, row y, after the ordered dither.
uint8_t DitheredCubeIndex(int r, int g, int b, int x, int y);

// Inverse transform of one block of dequantized coefficients (natural order) into 8 x 8
// samples (level-shifted, not limited). rowMask has bit v set when row v holds a non-zero
// coefficient.
void TransformBlock(const int32_t* coef, unsigned rowMask, int16_t* out);

// Converts one row of samples into pixels of the surface row. cb and cr are null for
// greyscale pictures.
void ConvertRow(const int16_t* y, const int16_t* cb, const int16_t* cr, int width, int row, uint8_t* out,
                const PixelOutput& output);

// Decodes the scan whose entropy-coded data begins at data[pos] into the surface, which has
// the frame's size. Throws DecodeError.
void DecodeScan(std::span<const uint8_t> data, size_t pos, const Frame& frame, dd::Surface& surface,
                const PixelOutput& output);

}  // namespace corvina::imaging::jpeg
