#pragma once
// Builds small baseline JPEG files with chosen coefficients, so tests know exactly which
// samples the decoder must produce. Huffman tables are simple on purpose: DC categories
// 0-11 have 4-bit codes 0-11; AC symbols (EOB, ZRL, then run r / size s for r 0-15, s 1-10,
// then 0x50, an invalid symbol) have 8-bit codes in that order.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace corvina::imaging::test {

struct Block {
    std::array<int, 64> zz{};  // quantized coefficients in stream (zigzag) order; zz[0] is the DC value
    // When set, the AC part is written exactly as these (run/size symbol, value) pairs,
    // without an end of block.
    bool rawAc = false;
    std::vector<std::pair<int, int>> acTokens;
};

struct Sampling {
    int h = 1, v = 1;
};

struct PictureSpec {
    int width = 8, height = 8;
    std::vector<Sampling> components{{1, 1}};
    int restartInterval = 0;
    int quant = 1;  // every entry of the one quantization table
};

class JpegBuilder {
public:
    explicit JpegBuilder(PictureSpec spec) : m_spec(std::move(spec)) {}

    // The blocks in decoding order: MCU by MCU, component by component, V rows of H.
    std::vector<uint8_t> Build(const std::vector<Block>& blocks) const;
    // How many blocks the picture needs.
    int BlockCount() const;

    static int AcSymbolIndex(int rs);

private:
    PictureSpec m_spec;
};

}  // namespace corvina::imaging::test
