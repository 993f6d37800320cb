#pragma once
// Taking the character's pose out of the scene and putting a kept pose back on it, on the
// character it was made on or the other one.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/core_text.h"
#include "scene/main_doc.h"
#include "scene/pose_file.h"

namespace corvina::scene {

// The archive folder of the scene's character ("STD"), from its base pose; "" for none.
std::string CharacterOf(const CMainDoc& doc);

// The scene's pose, without a thumbnail: every body part's turn; the trunk's posture; the
// models of the neck and the limbs as entries of their collections. The head and what hangs
// on it (the part that carries the added accessories) keep their models: they are the
// figure's looks, not its pose.
PoseFile CapturePose(const CMainDoc& doc);

struct PoseApplied {
    bool character = false;  // false: no character in the scene, nothing done
    // The pose's labels that found no part, or no model, here (Shift-JIS), in the pose's order.
    std::vector<std::string> unmatched;
    // Parts that got another model: the name of the model frame they wore and its path.
    struct Replaced {
        CPartObject* part;
        std::string oldFrame;
        std::string oldPath;
    };
    std::vector<Replaced> replaced;
};

// Puts the pose on the scene's character: the models first, parts before the parts hanging
// on them, as applying their collection entries does (which keeps the scene's colours), then
// the turns. On the character it was made on, models are found by their path; on the other,
// parts by label and models by their position in this character's collections; `mirrored`
// puts each left part's pose on the right part and the reverse, turns reflected. What finds
// no match is left as it is.
PoseApplied ApplyPose(CMainDoc& doc, const PoseFile& pose, bool mirrored = false);

// The one message for what did not match ("" labels: none, no message).
text::CoreText UnmatchedMessage(const std::string& poseName, const std::vector<std::string>& labels);

// A pose file from disk. Refused (missing, unreadable, damaged, of a later version): no
// pose, and the message naming the file and why.
struct PoseLoad {
    std::optional<PoseFile> pose;
    text::CoreText message;
};
PoseLoad LoadPoseFile(const std::filesystem::path& path);

// Writes the pose to a temporary file beside `path` and renames it over it, making the folder
// first. The empty text, or the message naming the file or folder and why.
text::CoreText SavePoseFile(const std::filesystem::path& path, const PoseFile& pose);

// The message for a name no pose file can have (UTF-8 as typed); the empty text for a good one.
text::CoreText PoseNameMessage(const std::string& name);

}  // namespace corvina::scene
