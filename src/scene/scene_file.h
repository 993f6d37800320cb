#pragma once
// The scene file (.cvn): what is needed to bring a scene back as it was. Layout, all
// numbers little-endian, strings length-prefixed:
//   "CVNSCENE", version
//   settings: count, then (section, name, value) for the scene's pictures and lens
//   base pose path (rebuilds the parts tree; may be empty)
//   part total, root count, part records (each with its colour-object records and its
//     child records nested)
//   hidden parts: count, record indices
//   added parts: count, then (record index, label of the item they were added under, item text)
//   light record: tag, five Windows colours
//   (version 2) placements of the scene frame, the character root and the option frame,
//     each position, direction and up relative to the document's root: a drag of the whole
//     character or of the props, or a centring, moves these rather than any part
//   trailer: "CVNE", length of all before the trailer, CRC-32 of all before the trailer
// A file is decoded and checked whole before the scene is touched, so a damaged file
// leaves the current scene as it was.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/rm/math.h"
#include "platform/text/core_text.h"

namespace corvina::scene {

class CMainDoc;

inline constexpr uint32_t kPartRecordId = 0x54524150;  // "PART" on disk
inline constexpr uint32_t kSceneFileVersion = 2;
// Files of version 1 (without the frame placements) still open.
inline constexpr uint32_t kOldestSceneFileVersion = 1;
// How far from its reference a placement in a scene file may lie, on each axis. A figure is
// tens of units tall; beyond this floats are too coarse to pose a limb (a unit is split in
// fewer than 16 steps), and far beyond it the sums of placements overflow. A file holding a
// position past it is damaged, and a scene with one is not saved.
inline constexpr float kMaxPosition = 1e6f;
inline constexpr const char* kLightRecordTag = "EFC90D04-D418-11d2-946F-00600837B77C-0";

struct ColorRecord {
    std::string generalName, extraName, targetFrame;
    uint32_t objectColor = 0, specularColor = 0, emissiveColor = 0;
    float power = 0;
    std::string ownerPath;
    int32_t ownerIndex = -1;
};

struct PartRecord {
    int32_t index = -1, parentIndex = -1;
    std::string dir, path, linkName, hangingFrame;
    rm::Vector position, direction{0, 0, 1}, up{0, 1, 0};
    rm::Box box;
    std::string parentPath;
    std::vector<ColorRecord> colorObjects;
    std::vector<PartRecord> children;
};

struct SceneSetting {
    std::string section, name, value;
};

struct AddedPartRecord {
    int32_t index = -1;
    std::string underLabel, itemText;
};

struct FramePlacement {
    rm::Vector position, direction{0, 0, 1}, up{0, 1, 0};
};

struct SceneData {
    std::vector<SceneSetting> settings;
    std::string basePose;
    uint32_t partTotal = 0;
    std::vector<PartRecord> roots;
    std::vector<int32_t> hidden;
    std::vector<AddedPartRecord> added;
    bool hasLights = false;
    uint32_t lightColors[5] = {};  // Windows colours
    // Scene frame, character root, option frame; absent in version 1 files.
    bool hasPlacements = false;
    FramePlacement placements[3];
};

// The values of the settings a scene file keeps (pictures, lens), in the file's order: two
// equal lists leave the scene file the same.
std::vector<std::string> SceneSettingValues();

class SceneFile {
public:
    // The scene of `doc` as file bytes. `sound` (when given) tells whether every number is one
    // the file may hold: finite, and every position within kMaxPosition.
    static std::vector<uint8_t> Encode(CMainDoc& doc, bool* sound = nullptr);
    // Checks and decodes; false with a short reason when the bytes are not a whole, sound file.
    static bool Decode(std::span<const uint8_t> bytes, SceneData& out, text::CoreText& reason);
    // Rebuilds the scene of `doc` from decoded data.
    static void Apply(CMainDoc& doc, const SceneData& data);

    // Whole operations with the user's messages; the file is replaced atomically.
    static bool Save(CMainDoc& doc, const std::filesystem::path& path);
    static bool Open(CMainDoc& doc, const std::filesystem::path& path);
};

}  // namespace corvina::scene
