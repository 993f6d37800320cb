#pragma once
// A pose kept apart from any scene (a .cvp file): which character it was made on, the
// models of the neck and the limbs as entries of their collections, the trunk's posture,
// and each body part's turn on the frame it hangs on, with a small picture of the figure.
// Nothing else of the scene: a pose never changes what the figure wears or how it looks.
//
// On disk, little-endian, strings length-prefixed as in the scene file:
//   "CVNPOSE\0", version (u32, 1), character folder (string),
//   part count (u32), per part: label (string, Shift-JIS as the parts tree shows it),
//   what it holds (u8: 1 model entry, 2 trunk posture, 4 turn), entry position (i32, -1 for
//   none), entry model path (string), posture (string), direction and up (6 × f32);
//   thumbnail size (u32) and the thumbnail (a BMP), then a CRC-32 of everything before it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/rm/math.h"
#include "platform/text/core_text.h"

namespace corvina::scene {

inline constexpr uint32_t kPoseFileVersion = 1;
inline constexpr const char* kPoseFileExtension = ".cvp";
// Far above any character's body parts and any thumbnail we draw; anything larger is damage.
inline constexpr uint32_t kMaxPoseParts = 256;
inline constexpr uint32_t kMaxPoseThumbnailBytes = 1u << 20;

struct PosePart {
    enum : uint8_t { kModel = 1, kPosture = 2, kTurn = 4 };
    std::string label;  // the parts tree's label bytes, never their English
    uint8_t holds = 0;
    int32_t entry = -1;     // position of the model in the part's collection
    std::string model;      // that entry's model path, for the character the pose was made on
    std::string posture;    // the trunk's: what its entry name says after the outfit ("" upright)
    rm::Vector dir{0, 0, 1}, up{0, 1, 0};  // the turn, relative to the frame the part hangs on
};

struct PoseFile {
    std::string character;  // the archive folder of the character ("STD")
    std::vector<PosePart> parts;  // parents before children
    std::vector<uint8_t> thumbnail;  // a BMP, or empty
};

std::vector<uint8_t> WritePoseFile(const PoseFile& pose);

struct PoseReadResult {
    std::optional<PoseFile> pose;
    text::CoreText reason;  // why it was refused (a listed text)
};
// Never reads past the data; refuses anything that is not a whole pose file of a version
// it knows, with the reason.
PoseReadResult ReadPoseFile(std::span<const uint8_t> data);

}  // namespace corvina::scene
