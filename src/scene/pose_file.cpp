/*
 * Serializes a PoseFile into the header's layout and parses it back. Reading goes through
 * RecordReader, which latches the first failure so later reads do nothing. That lets the whole
 * record walk run without early returns, with one refusal at the end. Each field is checked
 * against limits as it is read, and the trailing CRC covers the magic and everything up to it.
 */
#include "scene/pose_file.h"

#include <cmath>
#include <cstring>

#include "platform/os/serial.h"
#include "scene/messages.h"
#include "scene/record_io.h"

namespace corvina::scene {

namespace {

constexpr char kMagic[8] = {'C', 'V', 'N', 'P', 'O', 'S', 'E', '\0'};
constexpr size_t kMaxText = 1024;
constexpr uint8_t kKnownHolds = PosePart::kModel | PosePart::kPosture | PosePart::kTurn;
// The smallest part record: five empty strings' lengths and the fixed fields.
constexpr size_t kMinPartRecord = 1 + 1 + 4 + 1 + 1 + 6 * 4;

void WriteVector(os::SerialWriter& out, rm::Vector v) {
    out.WriteF32(v.x);
    out.WriteF32(v.y);
    out.WriteF32(v.z);
}

bool ReadVector(RecordReader& in, rm::Vector& v) { return in.F32(v.x) && in.F32(v.y) && in.F32(v.z); }

// A turn is two unit-length-ish directions at right angles; anything else would skew the
// part (or divide by zero) when it is set.
bool SoundTurn(rm::Vector dir, rm::Vector up) {
    const auto finite = [](rm::Vector v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(dir) || !finite(up)) return false;
    const float d = Modulus(dir), u = Modulus(up);
    if (!(d > 0.5f && d < 2.0f && u > 0.5f && u < 2.0f)) return false;
    // The cosine of the angle between the vectors must be under 0.01, about 0.6 degrees from a
    // right angle. For example, dir (0, 0, 1) with up (0, 1, 0.005) gives about 0.005 and passes.
    return std::abs(Dot(dir, up)) / (d * u) < 1e-2f;
}

}  // namespace

std::vector<uint8_t> WritePoseFile(const PoseFile& pose) {
    os::SerialWriter out;
    out.WriteBytes(std::span(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic));
    out.WriteU32(kPoseFileVersion);
    out.WriteString(pose.character);
    out.WriteU32(static_cast<uint32_t>(pose.parts.size()));
    for (const PosePart& part : pose.parts) {
        out.WriteString(part.label);
        out.WriteU8(part.holds);
        out.WriteI32(part.entry);
        out.WriteString(part.model);
        out.WriteString(part.posture);
        WriteVector(out, part.dir);
        WriteVector(out, part.up);
    }
    out.WriteU32(static_cast<uint32_t>(pose.thumbnail.size()));
    out.WriteBytes(pose.thumbnail);
    // The CRC is taken over every byte written so far, magic included, and appended last.
    out.WriteU32(Crc32(out.Bytes()));
    return out.Bytes();
}

PoseReadResult ReadPoseFile(std::span<const uint8_t> data) {
    PoseReadResult result;
    if (data.size() < sizeof kMagic || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
        result.reason = msg::DamageNotPoseFile();
        return result;
    }
    RecordReader in(data.subspan(sizeof kMagic));
    PoseFile pose;
    uint32_t version = 0, count = 0;
    if (in.U32(version) && version != kPoseFileVersion) in.Fail(msg::DamageUnknownVersion());
    in.String(pose.character, kMaxText);
    // Dividing what is left by the smallest record bounds the count before any part is read. For
    // example, 100 bytes left allow at most 100 / 32 = 3 parts.
    if (in.U32(count) && (count > kMaxPoseParts || count > in.Remaining() / kMinPartRecord))
        in.Fail(msg::DamageCountTooLarge());
    // Stops at the first failure. A failed part is still pushed, but the whole pose is discarded
    // below.
    for (uint32_t i = 0; i < count && in.Ok(); ++i) {
        PosePart part;
        // holds stays 0 when its byte could not be read, so the flag checks below see nothing set.
        uint8_t holds[1] = {};
        std::span<const uint8_t> byte;
        if (in.String(part.label, kMaxText) && in.Bytes(1, byte)) holds[0] = byte[0];
        part.holds = holds[0];
        if (in.Ok() && (part.holds & ~kKnownHolds) != 0) in.Fail(msg::DamageNumberOutOfRange());
        in.I32(part.entry);
        if (in.Ok() && part.entry < -1) in.Fail(msg::DamageNumberOutOfRange());
        in.String(part.model, kMaxText);
        in.String(part.posture, kMaxText);
        ReadVector(in, part.dir);
        ReadVector(in, part.up);
        // Only a part that claims a turn must carry a sound one. Other parts' vectors are read but
        // not checked.
        if (in.Ok() && (part.holds & PosePart::kTurn) && !SoundTurn(part.dir, part.up)) in.Fail(msg::DamageBadTurn());
        if (in.Ok() && part.label.empty()) in.Fail(msg::DamageNumberOutOfRange());
        pose.parts.push_back(std::move(part));
    }
    uint32_t thumbnailSize = 0;
    if (in.U32(thumbnailSize) && (thumbnailSize > kMaxPoseThumbnailBytes || thumbnailSize > in.Remaining()))
        in.Fail(msg::DamageCountTooLarge());
    std::span<const uint8_t> thumbnail;
    // An empty thumbnail is allowed. A non-empty one must start with the BMP signature BM.
    if (in.Bytes(thumbnailSize, thumbnail) && thumbnailSize != 0 &&
        (thumbnailSize < 2 || thumbnail[0] != 'B' || thumbnail[1] != 'M'))
        in.Fail(msg::DamageBadThumbnail());
    pose.thumbnail.assign(thumbnail.begin(), thumbnail.end());
    // The reader's position counts from after the magic, so the magic's size is added back to get
    // the CRC's span.
    const size_t checked = sizeof kMagic + in.Position();
    uint32_t crc = 0;
    if (in.U32(crc) && crc != Crc32(data.first(checked))) in.Fail(msg::DamageChecksum());
    if (in.Ok() && in.Remaining() != 0) in.Fail(msg::DamageTrailingData());
    if (!in.Ok()) {
        result.reason = in.Reason();
        return result;
    }
    result.pose = std::move(pose);
    return result;
}

}  // namespace corvina::scene
