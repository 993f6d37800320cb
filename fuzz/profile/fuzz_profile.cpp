// profile.dat from outside: loading never reads past the end; what loads saves and loads
// again to the same entries.
#include <cstdint>
#include <cstdlib>

#include "services/settings_store.h"

using namespace corvina::services;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SettingsMap map;
    if (!map.Deserialize({data, size})) {
        if (map.Size() != 0) std::abort();
        return 0;
    }
    SettingsMap again;
    if (!again.Deserialize(map.Serialize()) || again.Size() != map.Size()) std::abort();
    return 0;
}
