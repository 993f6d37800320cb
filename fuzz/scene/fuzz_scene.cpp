// Scene files and definition files from outside: decoding never reads past the data, and a
// file that decodes is rebuilt into a scene (with no archive behind it) without a fault.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/rm/retained_mode.h"
#include "platform/ui/memory_ports.h"
#include "platform/ui/ports.h"
#include "scene/definition_files.h"
#include "scene/main_doc.h"
#include "scene/record_io.h"
#include "scene/scene_file.h"
#include "services/communicator.h"
#include "services/core_startup.h"

using namespace corvina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    scene::ParsePartsDefinition(text);
    scene::ParseBasePose(text);
    scene::ParseColorObjectDefinition(text);
    scene::ParseCollectionList(text, "DIR\\");

    scene::SceneData decoded;
    text::CoreText reason;
    if (!scene::SceneFile::Decode(std::span(data, size), decoded, reason)) {
        // Mutations nearly always break the checksum: seal the input as the body of a file
        // so the records themselves are what gets tested.
        os::SerialWriter sealed;
        sealed.WriteBytes(std::span(data, size));
        const uint32_t crc = scene::Crc32(sealed.Bytes());
        sealed.WriteU32(0x454E5643);
        sealed.WriteU32(static_cast<uint32_t>(size));
        sealed.WriteU32(crc);
        decoded = {};
        if (!scene::SceneFile::Decode(sealed.Bytes(), decoded, reason)) return 0;
    }

    static Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    ui::MemoryPorts ports;
    // No archive: every part the records name is missing, which is part of what is tested.
    services::StartOptions options;
    options.settings = services::SettingsStart::Empty;
    options.openArchive = [](archive::CDataSourceList&) {};
    services::CoreStartup startup(services::GetCommunicator(), std::move(options));
    services::CCommunicator& c = startup.Comm();
    c.m_lpD3DRM3 = rmObject.Get();
    ports.SetMainViewInitialised();
    {
        scene::CMainDoc doc;
        doc.OnNewDocument();
        scene::SceneFile::Apply(doc, decoded);
        scene::SceneFile::Encode(doc);
        doc.ClearParts();
    }
    c.m_lpD3DRM3 = nullptr;
    return 0;
}
