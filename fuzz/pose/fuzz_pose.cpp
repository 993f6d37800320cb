// A pose file from outside: reading never reads past the end, a refusal always says why, and
// what reads writes a file that reads again and writes the same bytes (a number a damaged
// file holds where nothing uses it, a not-a-number say, is read as 0).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "scene/pose_file.h"

using namespace corvina::scene;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    const PoseReadResult read = ReadPoseFile(input);
    if (!read.pose) {
        if (!read.reason.IsListed()) std::abort();
        return 0;
    }
    const std::vector<uint8_t> written = WritePoseFile(*read.pose);
    const PoseReadResult again = ReadPoseFile(written);
    if (!again.pose || WritePoseFile(*again.pose) != written) std::abort();
    return 0;
}
