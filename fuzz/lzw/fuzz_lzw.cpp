// LZW blocks from outside: expansion must refuse or finish inside its buffer; and any
// input must come back unchanged through compression and expansion.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/lzw.h"

using namespace corvina::archive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LzwExpander expander;
    static LzwCompressor compressor;
    static std::vector<uint8_t> out(1 << 20);
    if (size == 0) return 0;
    if (data[0] & 1) {
        // The rest is a block as stored in a volume.
        uint32_t length = 0;
        ExpandResult r = expander.Expand({data + 1, size - 1}, out.data(), out.size(), &length);
        if (r == ExpandResult::Ok && length > out.size()) std::abort();
    } else {
        std::vector<uint8_t> block;
        compressor.Compress({data + 1, size - 1}, &block);
        uint32_t length = 0;
        if (expander.Expand(block, out.data(), out.size(), &length) != ExpandResult::Ok) std::abort();
        if (length != size - 1 || std::memcmp(out.data(), data + 1, length) != 0) std::abort();
    }
    return 0;
}
