// A volume from outside: the input is written as both the header volume and the data
// file (as a builder writes them, the header volume is a prefix of the data file, so a
// sound seed opens). Opening and reading every indexed name must never crash or read
// out of bounds.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/volume_source.h"
#include "platform/ui/memory_ports.h"

using namespace corvina;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        fs::path d = fs::path(fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path()) /
                     ("fuzz_volume-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    static ui::MemoryPorts ports;
    ports.messageBox.shown.clear();
    for (const char* name : {"disk1.vd", "disk1.VDH"})
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

    archive::SourceSettings settings;
    settings.baseDir = dir.string() + "/";
    archive::CVolumeSource volume(settings);
    if (!volume.Open(settings.baseDir + "disk1.vd", "", ".X;.TXT;")) return 0;
    const uint8_t* bytes;
    uint32_t length;
    for (const auto& name : volume.Names()) {
        if (volume.Read(name, &bytes, &length) == archive::ReadResult::Ok) {
            volatile uint8_t sink = bytes[length];  // the terminating zero is there
            (void)sink;
        }
    }
    volume.Read("NOT\\THERE.X", &bytes, &length);
    return 0;
}
