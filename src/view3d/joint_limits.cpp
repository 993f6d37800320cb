/*
 * Keeps a joint's turn within a range read from a text file beside the part's model.
 * ParseJointRange reads the bone's rest direction, four swing limits, a twist interval and named
 * bends. Decompose splits the bend times the turn into a lean of the bone and a twist about it.
 * Clamped pulls those back inside the range, and Compose rebuilds a turn from them. LimitedTurn
 * and KeepWithinLimit undo the bend to get back the frame's own transform, so a turn already
 * within the range is left exactly as it was.
 */
#include "view3d/joint_limits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "scene/context.h"
#include "services/setting_keys.h"

namespace corvina::view3d {

namespace {

constexpr float kDegree = std::numbers::pi_v<float> / 180;

// Splits on runs of spaces and tabs only. The returned views point into `line`, so they must not
// outlive the text.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Degrees in the text, radians out; nothing for anything but a finite number within ±360.
std::optional<float> Angle(std::string_view word) {
    float value = 0;
    // The whole word must parse as a number; "45x" fails because `end` stops short of the end.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) || std::abs(value) > 360)
        return std::nullopt;
    return value * kDegree;
}

// The 3x3 part alone: the turn, whatever the position.
rm::Matrix TurnOnly(rm::Matrix m) {
    m.SetPosition({});
    return m;
}

// The model's turn seen as a bend of the bone: where it leans and how far it twists.
struct Decomposed {
    float leanX = 0, leanZ = 0, twist = 0;
};

rm::Vector Bone(const JointRange& r) { return {0, r.boneY, 0}; }

// `rest` is a unit vector along ±y. The lean is the angle between the rest and the turned bone,
// spread over x and z by the direction it tips, so leaning 30° toward +x gives leanX ≈ 0.524 rad
// and leanZ = 0.
Decomposed Decompose(const JointRange& range, const rm::Matrix& total) {
    const rm::Vector rest = Bone(range);
    const rm::Vector bone = rm::Normalize(rm::TransformDirection(rest, total));
    const float c = std::clamp(rm::Dot(rest, bone), -1.0f, 1.0f);
    const float angle = std::acos(c);
    Decomposed out;
    rm::Matrix swing;
    const rm::Vector side = bone - rest * c;
    // When the bone stays along its rest, the lean is zero and `swing` is left as constructed.
    if (rm::Modulus(side) > 1e-7f) {
        const rm::Vector lean = rm::Normalize(side);
        out.leanX = angle * lean.x;
        out.leanZ = angle * lean.z;
        swing = rm::Matrix::RotationAxis(rm::Cross(rest, lean), angle);
    }
    // What is left once the swing is taken off is a turn about the frame's y axis.
    const rm::Matrix twist = TurnOnly(total) * rm::Transposed3x3(swing);
    const rm::Vector e{1, 0, 0};
    const rm::Vector turned = rm::TransformDirection(e, twist);
    // The signed angle by which x is carried round y, from −π to π.
    out.twist = std::atan2(rm::Cross(e, turned).y, rm::Dot(e, turned));
    return out;
}

// The inverse of Decompose for a turn it produced: the lean's length is the swing angle and its
// direction is the axis it tips toward, followed by the twist about y.
rm::Matrix Compose(const JointRange& range, const Decomposed& d) {
    const rm::Vector rest = Bone(range);
    const float angle = std::hypot(d.leanX, d.leanZ);
    rm::Matrix swing;
    if (angle > 1e-7f) swing = rm::Matrix::RotationAxis(rm::Cross(rest, rm::Vector{d.leanX, 0, d.leanZ} * (1 / angle)), angle);
    return rm::Matrix::RotationAxis({0, 1, 0}, d.twist) * swing;
}

// The lean pulled back onto its range: first within each side's reach, then onto the
// quarter ellipse of the side it leans to. Continuous, so a drag along the edge slides.
Decomposed Clamped(const JointRange& r, Decomposed d) {
    // Clamping each axis first means a side with a zero limit leaves its component at zero, and
    // its term in q is skipped rather than divided by zero.
    d.leanX = std::clamp(d.leanX, -r.minusX, r.plusX);
    d.leanZ = std::clamp(d.leanZ, -r.minusZ, r.plusZ);
    const float ax = d.leanX >= 0 ? r.plusX : r.minusX;
    const float az = d.leanZ >= 0 ? r.plusZ : r.minusZ;
    float q = 0;
    if (ax > 0) q += (d.leanX / ax) * (d.leanX / ax);
    if (az > 0) q += (d.leanZ / az) * (d.leanZ / az);
    // With plusX = 90°, plusZ = 45° and a lean of (60°, 40°), q ≈ 0.444 + 0.790 = 1.234, so s ≈
    // 0.900 and the lean becomes (54°, 36°). The direction is kept and only the length is scaled.
    if (q > 1) {
        const float s = 1 / std::sqrt(q);
        d.leanX *= s;
        d.leanZ *= s;
    }
    d.twist = std::clamp(d.twist, r.twistMin, r.twistMax);
    return d;
}

constexpr float kTolerance = 1e-4f;

// Compares per component in radians. Decompose and Compose round-trip only to float precision, so
// an exact compare would treat some turns inside the range as outside.
bool Near(const Decomposed& a, const Decomposed& b) {
    return std::abs(a.leanX - b.leanX) <= kTolerance && std::abs(a.leanZ - b.leanZ) <= kTolerance &&
           std::abs(a.twist - b.twist) <= kTolerance;
}

}  // namespace

// Each line may hold one directive, and ';' starts a comment. Any unknown word, wrong word count
// or out-of-range angle rejects the whole text. A later line for the same key overwrites an
// earlier one. The bone, twist and all four swing sides are required, but bends are optional.
std::optional<JointRange> ParseJointRange(std::string_view text) {
    JointRange r;
    bool bone = false, twist = false;
    bool swing[4] = {};
    size_t pos = 0;
    while (pos < text.size()) {
        // Splits on CR or LF alike, so a CRLF pair yields an empty line, which is skipped.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (const size_t comment = line.find(';'); comment != std::string_view::npos) line = line.substr(0, comment);
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "bone" && w.size() == 2) {
            if (w[1] != "down" && w[1] != "up") return std::nullopt;
            r.boneY = w[1] == "down" ? -1.0f : 1.0f;
            bone = true;
        } else if (w[0] == "swing" && w.size() == 3) {
            const std::optional<float> a = Angle(w[2]);
            // A swing limit must lie between 0 and 180°; it is stored as a magnitude per side.
            if (!a || *a < 0 || *a > 180 * kDegree) return std::nullopt;
            static constexpr std::string_view kSides[4] = {"+x", "-x", "+z", "-z"};
            float* limits[4] = {&r.plusX, &r.minusX, &r.plusZ, &r.minusZ};
            const auto side = std::find(std::begin(kSides), std::end(kSides), w[1]);
            if (side == std::end(kSides)) return std::nullopt;
            *limits[side - std::begin(kSides)] = *a;
            swing[side - std::begin(kSides)] = true;
        } else if (w[0] == "twist" && w.size() == 3) {
            const std::optional<float> lo = Angle(w[1]), hi = Angle(w[2]);
            // The twist bounds must be ordered and lie within ±180°, the range of Decompose's
            // atan2.
            if (!lo || !hi || *lo > *hi || *lo < -180 * kDegree || *hi > 180 * kDegree) return std::nullopt;
            r.twistMin = *lo;
            r.twistMax = *hi;
            twist = true;
        } else if (w[0] == "bend" && w.size() == 5) {
            const std::optional<float> y = Angle(w[2]), z = Angle(w[3]), x = Angle(w[4]);
            if (!y || !z || !x) return std::nullopt;
            // The order the models were bent in: a twist about the length, then about z, then x.
            std::string name(w[1]);
            // Only ASCII letters are lowered, matching the file-name lowering in LimitOfPart.
            for (char& ch : name)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            r.bends[name] = rm::Matrix::RotationAxis({0, 1, 0}, *y) * rm::Matrix::RotationAxis({0, 0, 1}, *z) *
                            rm::Matrix::RotationAxis({1, 0, 0}, *x);
        } else {
            return std::nullopt;
        }
    }
    // A range missing any required line is refused, even when the lines present are valid.
    if (!bone || !twist || !std::all_of(std::begin(swing), std::end(swing), [](bool b) { return b; })) return std::nullopt;
    return r;
}

// The range file is looked for in the same directory as the part's model, split at the last
// backslash. The part's bend is looked up by its lowercased file name, extension included. A
// missing file, empty file, parse failure or absent bend gives nothing.
std::optional<JointLimit> LimitOfPart(const scene::CPartObject& part) {
    const std::string& path = part.m_strPath;
    const size_t slash = path.rfind('\\');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& ch : file)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    const std::optional<std::vector<char>> data = scene::ReadArchiveEntry(dir + kJointRangeFileName);
    if (!data || data->empty()) return std::nullopt;
    std::optional<JointRange> range = ParseJointRange(std::string_view(data->data(), data->size() - 1));
    if (!range) return std::nullopt;
    // A part whose name has no bend line has no limit, even when the file parses.
    const auto bend = range->bends.find(file);
    if (bend == range->bends.end()) return std::nullopt;
    JointLimit limit{std::move(*range), bend->second};
    return limit;
}

// Returns the bend times the turn as lean x, lean z and twist, in radians, with the position
// ignored.
JointAngles AnglesOf(const JointLimit& limit, const rm::Matrix& turn) {
    const Decomposed d = Decompose(limit.range, limit.bend * TurnOnly(turn));
    return {d.leanX, d.leanZ, d.twist};
}

rm::Matrix LimitedTurn(const JointLimit& limit, const rm::Matrix& turn) {
    const Decomposed now = Decompose(limit.range, limit.bend * TurnOnly(turn));
    const Decomposed within = Clamped(limit.range, now);
    // Returning the input itself, rather than a rebuilt matrix, lets KeepWithinLimit's equality
    // test see that nothing changed.
    if (Near(now, within)) return turn;
    // The frame's own turn is what is left of the whole once the model's bend is taken off.
    rm::Matrix out = rm::Transposed3x3(limit.bend) * Compose(limit.range, within);
    out.SetPosition(turn.Position());
    return out;
}

bool IsWithin(const JointLimit& limit, const rm::Matrix& turn) {
    const Decomposed now = Decompose(limit.range, limit.bend * TurnOnly(turn));
    return Near(now, Clamped(limit.range, now));
}

// Returns true only when the transform was replaced; the position is carried over by LimitedTurn.
bool KeepWithinLimit(const JointLimit& limit, rm::Frame& model) {
    const rm::Matrix turn = model.GetTransform();
    const rm::Matrix limited = LimitedTurn(limit, turn);
    if (limited == turn) return false;
    model.AddTransform(rm::CombineType::Replace, limited);
    return true;
}

// A part without a model or without a limit is left alone and reports false.
bool KeepWithinLimit(const scene::CPartObject& part) {
    if (!part.GetModel()) return false;
    const std::optional<JointLimit> limit = LimitOfPart(part);
    return limit && KeepWithinLimit(*limit, *part.GetModel());
}

// Any nonzero setting value turns the limits on.
bool AreJointLimitsOn() { return scene::ReadSetting(services::kJointLimits) != 0; }

}  // namespace corvina::view3d
