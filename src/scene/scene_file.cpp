/*
 * Turns a document's scene into file bytes, checks and decodes such bytes into SceneData, and
 * rebuilds a document from that data. Encode walks the root parts depth-first and numbers each
 * part as it is written. After the parts come hidden indices, outline items bound to parts, light
 * colours and three frame placements, and then a trailer with the length and CRC-32 of everything
 * before it. Decode checks the trailer and checksum before reading any record, and its
 * RecordReader keeps the first failure, so every later read fails and the reason shown is the
 * first one. Apply builds parts in the same depth-first order, so each record index names the same
 * slot of the part table.
 */
#include "scene/scene_file.h"

#include <cmath>
#include <cstring>
#include <set>

#include "archive/data_source.h"
#include "platform/os/files.h"
#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/light_colors.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "scene/picture_check.h"
#include "scene/record_io.h"

namespace corvina::scene {

namespace {

// Decode compares these eight bytes with memcmp, and refuses anything shorter than them plus the
// 4-byte version and the trailer.
constexpr char kMagic[8] = {'C', 'V', 'N', 'S', 'C', 'E', 'N', 'E'};
constexpr uint32_t kTrailerMagic = 0x454E5643;  // "CVNE" on disk
// Three 32-bit words: the trailer magic, the body length and the CRC.
constexpr size_t kTrailerSize = 12;
// Roots are read at depth 0, so at most 65 levels of nesting are accepted, which bounds ReadPart's
// recursion.
constexpr int kMaxDepth = 64;
// The smallest records on disk, to bound counts by what is left of the data.
constexpr size_t kMinColorRecord = 4 + 3 + 4 * 4 + 1 + 4;
// The sums follow ReadColor and ReadPart. A colour record needs at least 28 bytes: the id, three
// empty one-byte strings, four 4-byte numbers, one string and the owner index. A part record needs
// at least 85 bytes: 12 for the id and two indices, four strings, 36 for three vectors, 24 for the
// box, one string and two counts.
constexpr size_t kMinPartRecord = 4 * 3 + 4 + 9 * 4 + 6 * 4 + 1 + 4 + 4;

// The settings a scene carries with it, all kept as text.
struct SettingKey {
    const char* section;
    const char* name;
};
// Accepts any setting object that has section and name members, so the table below can be built at
// compile time.
template <typename Setting>
constexpr SettingKey KeyOf(const Setting& s) {
    return {s.section, s.name};
}
// The order here is the file's order: Encode writes it, and SceneSettingValues returns the values
// in it.
constexpr SettingKey kSceneSettings[] = {
    KeyOf(services::kEyeLeft),        KeyOf(services::kEyeRight),           KeyOf(services::kBackgroundPicture),
    KeyOf(services::kBackgroundWhileEditing), KeyOf(services::kBackgroundForRender), KeyOf(services::kBackgroundDisabled),
    KeyOf(services::kLensField),
};

// Decode keeps only the pairs listed here, so Apply writes no other section or name to the
// settings.
bool IsSceneSetting(const std::string& section, const std::string& name) {
    for (const SettingKey& k : kSceneSettings)
        if (section == k.section && name == k.name) return true;
    return false;
}

// --- writing ---

bool WithinBound(rm::Vector p) {
    // Written so that a not-a-number is outside too.
    for (float v : {p.x, p.y, p.z})
        if (!(std::fabs(v) <= kMaxPosition)) return false;
    return true;
}

// Every number goes through here: one the reader would refuse marks the whole file unsound,
// and the save is refused rather than written.
void WriteVector(os::SerialWriter& out, rm::Vector v, bool& sound) {
    // The numbers are still written, so the layout stays the same; only the sound flag tells Save
    // to refuse the file.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) sound = false;
    out.WriteF32(v.x);
    out.WriteF32(v.y);
    out.WriteF32(v.z);
}

// Only positions get the kMaxPosition bound. Directions, ups and boxes need only be finite, which
// matches Decode's CheckPosition and ReadVector.
void WritePosition(os::SerialWriter& out, rm::Vector v, bool& sound) {
    if (!WithinBound(v)) sound = false;
    WriteVector(out, v, sound);
}

// The parts of the scene being written or read, by their record index.
struct PartTable {
    // One slot per record index; slots never filled stay null, and every walk over the table skips
    // them.
    std::vector<CPartObject*> parts;
    // The next index to hand out, which is also the number of parts numbered so far.
    int32_t next = 0;
    void Reset(size_t size) { parts.assign(size, nullptr); next = 0; }
};

// The part is numbered before its children, depth-first, which is the order ReadPart's counter
// checks and BuildPart follows; each save overwrites m_nIndex.
void WritePart(os::SerialWriter& out, PartTable& table, CPartObject& part, bool& sound) {
    part.m_nIndex = table.next;
    if (static_cast<size_t>(table.next) < table.parts.size()) table.parts[table.next] = &part;
    ++table.next;

    out.WriteU32(kPartRecordId);
    out.WriteI32(part.m_nIndex);
    // A parent is always written and numbered before its children, so its index is already set;
    // roots get -1.
    out.WriteI32(part.m_pParent ? part.m_pParent->m_nIndex : -1);
    out.WriteString(part.m_strDir);
    out.WriteString(part.m_strPath);
    out.WriteString(part.m_strLinkName);
    // A hung model's placement is taken live, relative to the frame it hangs on now.
    rm::Frame* model = part.GetModel();
    rm::Frame* hanging = model ? model->GetParent() : nullptr;
    if (model && hanging) {
        out.WriteString(hanging->GetName());
        WritePosition(out, model->GetPosition(hanging), sound);
        const rm::Orientation o = model->GetOrientation(hanging);
        WriteVector(out, o.dir, sound);
        WriteVector(out, o.up, sound);
    } else if (part.m_keptHanging) {
        // A part whose frame was not found on open keeps the record it was read with, so the save
        // writes it back unchanged.
        out.WriteString(part.m_keptHanging->frame);
        WritePosition(out, part.m_keptHanging->position, sound);
        WriteVector(out, part.m_keptHanging->direction, sound);
        WriteVector(out, part.m_keptHanging->up, sound);
    } else {
        // No frame: an empty name and the default placement, the same one ReadPart gives to a
        // placement it cannot use.
        out.WriteString(std::string());
        WriteVector(out, {0, 0, 0}, sound);
        WriteVector(out, {0, 0, 1}, sound);
        WriteVector(out, {0, 1, 0}, sound);
    }
    WriteVector(out, part.m_box.min, sound);
    WriteVector(out, part.m_box.max, sound);
    // Roots get the text "(null)" in place of a parent path.
    out.WriteString(part.m_pParent ? part.m_pParent->m_strPath : std::string("(null)"));
    out.WriteU32(static_cast<uint32_t>(part.m_colorObjects.size()));
    for (const auto& object : part.m_colorObjects) {
        // object->Write bypasses WriteVector, so the power is checked here, because ReadColor
        // refuses a non-finite power.
        if (!std::isfinite(object->power)) sound = false;
        object->Write(out);
    }
    out.WriteU32(static_cast<uint32_t>(part.m_children.size()));
    // Children follow the colour records and recurse, so all of a part's subtree comes before its
    // next sibling.
    for (const auto& child : part.m_children) WritePart(out, table, *child, sound);
}

// Counts the part and all of its descendants; Encode sums this over the roots to get the written
// total and the table size.
size_t CountParts(const CPartObject& part) {
    size_t n = 1;
    for (const auto& child : part.m_children) n += CountParts(*child);
    return n;
}

// --- reading ---

bool ReadVector(RecordReader& in, rm::Vector& v) {
    if (!(in.F32(v.x) && in.F32(v.y) && in.F32(v.z))) return false;
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return in.Fail(msg::DamageNumberOutOfRange());
    return true;
}

// Fails the reader with position-too-far when any coordinate is beyond kMaxPosition or is not a
// number.
bool CheckPosition(RecordReader& in, const rm::Vector& p) {
    return WithinBound(p) || in.Fail(msg::DamagePositionTooFar());
}

// The numbers as stored, infinities and not-a-numbers included (the reader's own F32 turns
// them into finite numbers, which would hide a placement that cannot be taken).
bool ReadRawVector(RecordReader& in, rm::Vector& v) {
    for (float* f : {&v.x, &v.y, &v.z}) {
        uint32_t bits;
        if (!in.U32(bits)) return false;
        // The bit pattern is copied unchanged into the float, so non-finite values reach
        // MakeSoundPlacement as they were stored.
        std::memcpy(f, &bits, sizeof bits);
    }
    return true;
}

// A placement a frame can take: finite numbers, and a direction and an up that are neither
// zero nor parallel. Reckoned in doubles, and the two handed on at unit length, so that
// lengths a float cannot square still give their directions.
bool MakeSoundPlacement(const rm::Vector& p, rm::Vector& dir, rm::Vector& up) {
    // Any non-finite value refuses the placement, and the caller puts in the defaults.
    for (float v : {p.x, p.y, p.z, dir.x, dir.y, dir.z, up.x, up.y, up.z})
        if (!std::isfinite(v)) return false;
    // For example, a direction of (1e30, 0, 0) squares to 1e60, which overflows a float but not a
    // double; its length is 1e30 and it becomes (1, 0, 0).
    const double dx = dir.x, dy = dir.y, dz = dir.z, ux = up.x, uy = up.y, uz = up.z;
    const double dirLength = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double upLength = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (!(dirLength > 0) || !(upLength > 0)) return false;
    const double cx = dy * uz - dz * uy, cy = dz * ux - dx * uz, cz = dx * uy - dy * ux;
    // The length of the cross product is |dir|·|up|·sin of the angle between them, so the test is
    // sin > 1e-6 whatever the lengths. A direction of (0,0,1) and an up of (0,0,2) give 0 and are
    // refused.
    if (!(std::sqrt(cx * cx + cy * cy + cz * cz) > 1e-6 * dirLength * upLength)) return false;
    dir = {static_cast<float>(dx / dirLength), static_cast<float>(dy / dirLength), static_cast<float>(dz / dirLength)};
    up = {static_cast<float>(ux / upLength), static_cast<float>(uy / upLength), static_cast<float>(uz / upLength)};
    return true;
}

// For example, with 100 bytes left and 28-byte colour records, a count above 3 fails, so no vector
// is resized to a count the data cannot hold.
bool ReadCount(RecordReader& in, uint32_t& count, size_t minRecord) {
    if (!in.U32(count)) return false;
    if (count > in.Remaining() / minRecord) return in.Fail(msg::DamageCountTooLarge());
    return true;
}

bool ReadColor(RecordReader& in, ColorRecord& c, int32_t ownerIndex) {
    uint32_t id;
    if (!in.U32(id)) return false;
    if (id != kColorObjectRecordId) return in.Fail(msg::DamageColorRecordExpected());
    if (!(in.String(c.generalName) && in.String(c.extraName) && in.String(c.targetFrame) && in.U32(c.objectColor) &&
          in.U32(c.specularColor) && in.U32(c.emissiveColor) && in.F32(c.power) && in.String(c.ownerPath) &&
          in.I32(c.ownerIndex)))
        return false;
    if (!std::isfinite(c.power)) return in.Fail(msg::DamageNumberOutOfRange());
    // Each colour record carries the index of its owning part, and it must be the part now being
    // read.
    if (c.ownerIndex != ownerIndex) return in.Fail(msg::DamageColorOfAnotherPart());
    return true;
}

// `counter` is shared across the whole read and is raised before the children are read, which
// gives the same depth-first numbering as WritePart.
bool ReadPart(RecordReader& in, PartRecord& p, int32_t parentIndex, int32_t& counter, int depth) {
    if (depth > kMaxDepth) return in.Fail(msg::DamagePartsTooDeep());
    uint32_t id;
    if (!in.U32(id)) return false;
    if (id != kPartRecordId) return in.Fail(msg::DamagePartRecordExpected());
    if (!(in.I32(p.index) && in.I32(p.parentIndex))) return false;
    // Records come parents first, so an index is the running count and a parent lies behind.
    if (p.index != counter) return in.Fail(msg::DamagePartIndexOrder());
    // The parent index must be the caller's record; roots are read with -1.
    if (p.parentIndex != parentIndex) return in.Fail(msg::DamageParentIndex());
    ++counter;
    // A position beyond the bound or not a number fails the whole file. A direction or up that
    // cannot be used only resets the placement below.
    if (!(in.String(p.dir) && in.String(p.path) && in.String(p.linkName) && in.String(p.hangingFrame) &&
          ReadRawVector(in, p.position) && ReadRawVector(in, p.direction) && ReadRawVector(in, p.up) &&
          CheckPosition(in, p.position) && ReadVector(in, p.box.min) && ReadVector(in, p.box.max) &&
          in.String(p.parentPath)))
        return false;
    // A placement no frame can take would collapse or scatter the figure: the part starts
    // where a newly hung part does instead.
    if (!MakeSoundPlacement(p.position, p.direction, p.up)) {
        p.position = {0, 0, 0};
        p.direction = {0, 0, 1};
        p.up = {0, 1, 0};
    }
    uint32_t colors;
    if (!ReadCount(in, colors, kMinColorRecord)) return false;
    // The count has already been bounded by the remaining data, so this resize stays small on a
    // damaged file.
    p.colorObjects.resize(colors);
    for (ColorRecord& c : p.colorObjects)
        if (!ReadColor(in, c, p.index)) return false;
    uint32_t children;
    if (!ReadCount(in, children, kMinPartRecord)) return false;
    p.children.resize(children);
    for (PartRecord& child : p.children)
        if (!ReadPart(in, child, p.index, counter, depth + 1)) return false;
    return true;
}

// --- applying ---

struct ApplyState {
    // `total` only divides the progress percentage; Apply passes at least 1.
    ApplyState(CMainDoc& d, uint32_t t) : doc(d), total(t) {}
    CMainDoc& doc;
    // Sized to partTotal. Decode has checked that exactly that many records were read, so every
    // slot BuildPart fills is in range.
    PartTable table;
    uint32_t total;
    uint32_t done = 0;
    // Parts whose hanging frame was not found: the first one's path and frame, and how many.
    std::string unhungPath, unhungFrame;
    // The number of parts left unhung, reported once for the whole scene after building.
    size_t unhung = 0;
};

// Numbers parts in the same depth-first order as ReadPart, so part->m_nIndex equals the record
// index that the hidden and added lists refer to.
void BuildPart(ApplyState& state, const PartRecord& record, CPartObject* parent) {
    auto owned = std::make_unique<CPartObject>();
    CPartObject* part = owned.get();
    part->m_nIndex = state.table.next;
    state.table.parts[state.table.next++] = part;
    part->m_strDir = record.dir;
    part->m_strPath = record.path;
    part->m_strLinkName = record.linkName;
    part->m_box = record.box;
    for (const ColorRecord& c : record.colorObjects) {
        auto object = std::make_unique<ColorObject>();
        object->generalName = c.generalName;
        object->extraName = c.extraName;
        object->targetFrame = c.targetFrame;
        object->objectColor = c.objectColor;
        object->specularColor = c.specularColor;
        object->emissiveColor = c.emissiveColor;
        object->power = c.power;
        part->AddColorObject(std::move(object));
    }
    ++state.done;
    // For example, 3 of 8 parts done gives 3 * 100 / 8 = 37 percent.
    if (ui::g_pCurrentProgress)
        ui::g_pCurrentProgress->SetText(
            msg::FormatPercent(msg::ReadingObjectsPercent(), static_cast<int>(state.done * 100 / state.total)));
    state.doc.ReloadPartModel(record.path, part);
    // Moving the unique_ptr does not move the object, so `part` stays valid once the parent or the
    // document owns it.
    if (parent) parent->AddChildPart(std::move(owned));
    else state.doc.m_rootParts.push_back(std::move(owned));

    if (rm::Frame* model = part->GetModel()) {
        // The parent's model first: another part may have a frame of the same name.
        Ref<rm::Frame> hanging;
        // For example, a record from a scene whose frame names were cut at '@' for display still
        // matches here, because the lookup uses the full stored name.
        if (parent && parent->GetModel()) hanging = FindFrameByName(record.hangingFrame, parent->GetModel());
        if (!hanging && !record.hangingFrame.empty())
            hanging = FindFrameByName(record.hangingFrame, state.doc.m_lpfRoot.Get());
        // A frame found by name may be the part's own model; a model is never hung on itself.
        if (hanging && hanging.Get() != model) {
            hanging->AddChild(Ref<rm::Frame>(model));
            model->SetPosition(hanging.Get(), record.position);
            model->SetOrientation(hanging.Get(), record.direction, record.up);
        } else if (!record.hangingFrame.empty()) {
            // The parts below still hang on this model, out of the scene with it.
            part->m_keptHanging =
                CPartObject::KeptHanging{record.hangingFrame, record.position, record.direction, record.up};
            // Only the first unhung part's path and frame are kept; the count goes on rising.
            if (state.unhung++ == 0) {
                state.unhungPath = record.path;
                // As the user knows the frame: without the number the loader gave it.
                const size_t at = record.hangingFrame.find('@');
                // For example, "hip@3" is shown as "hip"; a name that starts with '@' or has none
                // is shown whole.
                state.unhungFrame = at == 0 || at == std::string::npos ? record.hangingFrame : record.hangingFrame.substr(0, at);
            }
        }
    }
    // The children are built after this part is attached and hung, so their search can start at
    // this part's model.
    for (const PartRecord& child : record.children) BuildPart(state, child, part);
}

}  // namespace

// Reads each listed setting with an empty default, giving the same values, in the same order, that
// Encode writes.
std::vector<std::string> SceneSettingValues() {
    std::vector<std::string> values;
    for (const SettingKey& k : kSceneSettings) values.push_back(ReadSettingString(k.section, k.name, ""));
    return values;
}

std::vector<uint8_t> SceneFile::Encode(CMainDoc& doc, bool* soundOut) {
    // Starts true; any write helper may clear it.
    bool sound = true;
    os::SerialWriter out;
    for (char c : kMagic) out.WriteU8(static_cast<uint8_t>(c));
    out.WriteU32(kSceneFileVersion);

    out.WriteU32(static_cast<uint32_t>(std::size(kSceneSettings)));
    for (const SettingKey& k : kSceneSettings) {
        out.WriteString(k.section);
        out.WriteString(k.name);
        out.WriteString(ReadSettingString(k.section, k.name, ""));
    }
    out.WriteString(doc.m_strBasePose);

    size_t total = 0;
    for (const auto& root : doc.m_rootParts) total += CountParts(*root);
    PartTable table;
    table.Reset(total);
    // The total comes before the roots, and Decode checks it against the number of part records it
    // actually reads.
    out.WriteU32(static_cast<uint32_t>(total));
    out.WriteU32(static_cast<uint32_t>(doc.m_rootParts.size()));
    for (const auto& root : doc.m_rootParts) WritePart(out, table, *root, sound);

    std::vector<int32_t> hidden;
    // The walk is in table order, so hidden indices are written in rising order.
    for (CPartObject* p : table.parts)
        if (p && !p->IsShown()) hidden.push_back(p->m_nIndex);
    out.WriteU32(static_cast<uint32_t>(hidden.size()));
    for (int32_t i : hidden) out.WriteI32(i);

    const Outline& outline = doc.GetOutline();
    std::vector<AddedPartRecord> added;
    for (const auto& [item, part] : outline.ItemsWithPart()) {
        // Only outline items whose part sits in this scene's table at its own index are saved; any
        // other pointer is skipped.
        if (part->m_nIndex < 0 || static_cast<size_t>(part->m_nIndex) >= total || table.parts[part->m_nIndex] != part)
            continue;
        // The label of the item's parent becomes underLabel, which Apply uses to find where to
        // insert the item again.
        added.push_back({part->m_nIndex, outline.Label(outline.Parent(item)), outline.Label(item)});
    }
    out.WriteU32(static_cast<uint32_t>(added.size()));
    for (const AddedPartRecord& a : added) {
        out.WriteI32(a.index);
        out.WriteString(a.underLabel);
        out.WriteString(a.itemText);
    }

    out.WriteString(kLightRecordTag);
    for (int n = 0; n < kLightCount; ++n) out.WriteU32(ReadLightColor(&doc, n));
    for (const Ref<rm::Frame>& frame : {doc.m_lpfScene, doc.m_lpfCharacter, doc.m_lpfOption}) {
        const rm::Orientation o = frame ? frame->GetOrientation(doc.m_lpfRoot.Get()) : rm::Orientation{};
        WritePosition(out, frame ? frame->GetPosition(doc.m_lpfRoot.Get()) : rm::Vector{}, sound);
        WriteVector(out, o.dir, sound);
        WriteVector(out, o.up, sound);
    }
    // Set before the trailer, which holds no numbers to check.
    if (soundOut) *soundOut = sound;

    // The length and CRC cover everything written so far, which is exactly what Decode takes as
    // the body, the bytes minus the last 12.
    const uint32_t length = static_cast<uint32_t>(out.Bytes().size());
    const uint32_t crc = Crc32(out.Bytes());
    out.WriteU32(kTrailerMagic);
    out.WriteU32(length);
    out.WriteU32(crc);
    return std::move(out.Bytes());
}

bool SceneFile::Decode(std::span<const uint8_t> bytes, SceneData& data, text::CoreText& reason) {
    // The shortest file accepted is 8 + 4 + 12 = 24 bytes.
    if (bytes.size() < sizeof kMagic + 4 + kTrailerSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        reason = msg::DamageNotSceneFile();
        return false;
    }
    const std::span<const uint8_t> body = bytes.first(bytes.size() - kTrailerSize);
    // These three reads cannot run out, because the span holds exactly 12 bytes.
    RecordReader trailer(bytes.last(kTrailerSize));
    uint32_t magic = 0, length = 0, crc = 0;
    trailer.U32(magic);
    trailer.U32(length);
    trailer.U32(crc);
    // A truncated file or one with bytes appended shows up here as a length that differs from the
    // body.
    if (magic != kTrailerMagic || length != body.size()) {
        reason = msg::DamageIncomplete();
        return false;
    }
    if (crc != Crc32(body)) {
        reason = msg::DamageChecksum();
        return false;
    }

    // The body past the magic; the version is its first word.
    RecordReader in(body.subspan(sizeof kMagic));
    uint32_t version = 0;
    in.U32(version);
    // The version is checked only if it was read, so a short body keeps the truncation reason.
    if (in.Ok() && (version < kOldestSceneFileVersion || version > kSceneFileVersion)) in.Fail(msg::DamageUnknownVersion());

    uint32_t settings = 0;
    // Each setting needs at least three one-byte strings.
    ReadCount(in, settings, 3);
    for (uint32_t i = 0; i < settings && in.Ok(); ++i) {
        SceneSetting s;
        // A setting that is not in the list is read and dropped; the file is not failed for it.
        if (in.String(s.section, 256) && in.String(s.name, 256) && in.String(s.value, 4096) &&
            IsSceneSetting(s.section, s.name))
            data.settings.push_back(std::move(s));
    }
    in.String(data.basePose, 4096);

    uint32_t roots = 0;
    in.U32(data.partTotal);
    // Both the root count and the part total are bounded by the 85-byte minimum part record.
    ReadCount(in, roots, kMinPartRecord);
    if (in.Ok() && data.partTotal > in.Remaining() / kMinPartRecord) in.Fail(msg::DamageCountTooLarge());
    // The roots are resized only while the reader is sound, so after a failure the loop below
    // reads nothing.
    if (in.Ok()) data.roots.resize(roots);
    int32_t counter = 0;
    for (PartRecord& root : data.roots)
        if (!ReadPart(in, root, -1, counter, 0)) break;
    if (in.Ok() && static_cast<uint32_t>(counter) != data.partTotal) in.Fail(msg::DamagePartCount());

    uint32_t hidden = 0;
    // Each hidden entry is a 4-byte index.
    ReadCount(in, hidden, 4);
    for (uint32_t i = 0; i < hidden && in.Ok(); ++i) {
        int32_t index;
        if (in.I32(index) && (index < 0 || static_cast<uint32_t>(index) >= data.partTotal))
            in.Fail(msg::DamageHiddenIndex());
        else data.hidden.push_back(index);
    }

    uint32_t added = 0;
    // Each entry needs at least a 4-byte index and two one-byte strings.
    ReadCount(in, added, 6);
    for (uint32_t i = 0; i < added && in.Ok(); ++i) {
        AddedPartRecord a;
        if (!(in.I32(a.index) && in.String(a.underLabel, 4096) && in.String(a.itemText, 4096))) break;
        // After any failure Decode returns false, so partly filled data is never applied by Open.
        if (a.index < 0 || static_cast<uint32_t>(a.index) >= data.partTotal) in.Fail(msg::DamageAddedIndex());
        data.added.push_back(std::move(a));
    }

    std::string tag;
    in.String(tag, 256);
    if (in.Ok() && tag != kLightRecordTag) in.Fail(msg::DamageLightRecordExpected());
    for (uint32_t& c : data.lightColors) in.U32(c);
    data.hasLights = in.Ok();
    // Version 1 files end after the lights; hasPlacements stays false and Apply leaves the frames
    // where ResetScene put them.
    if (version >= 2) {
        for (FramePlacement& p : data.placements) {
            // The bound is checked only when the vector was read and found finite.
            if (ReadVector(in, p.position)) CheckPosition(in, p.position);
            ReadVector(in, p.direction);
            ReadVector(in, p.up);
        }
        data.hasPlacements = in.Ok();
    }
    // Bytes left after the last record fail the file even when the checksum matched.
    if (in.Ok() && in.Remaining() != 0) in.Fail(msg::DamageTrailingData());

    if (!in.Ok()) {
        reason = in.Reason();
        return false;
    }
    return true;
}

void SceneFile::Apply(CMainDoc& doc, const SceneData& data) {
    // One question per missing medium for the whole scene, not one per part.
    archive::ArchiveOperation operation;
    // The scene is reset first, and every later step adds to that empty scene.
    doc.ResetScene();
    if (data.hasPlacements) {
        // In this order: the option frame and the character root hang below the scene frame.
        const Ref<rm::Frame> frames[3] = {doc.m_lpfScene, doc.m_lpfCharacter, doc.m_lpfOption};
        for (int i = 0; i < 3; ++i) {
            if (!frames[i]) continue;
            const FramePlacement& p = data.placements[i];
            // Orientation first, then position, both relative to the document's root, in the
            // frames' fixed order.
            frames[i]->SetOrientation(doc.m_lpfRoot.Get(), p.direction, p.up);
            frames[i]->SetPosition(doc.m_lpfRoot.Get(), p.position);
        }
    }
    for (const SceneSetting& s : data.settings) {
        // A picture path where a FIFO or a folder lies is told about here; the resolution
        // below passes over whatever is not a regular file.
        if (s.section == "render") AcceptNamedPicture(s.value);
        // Each value goes back to the section and name that Encode read it from with
        // ReadSettingString.
        WriteSettingString(s.section, s.name, s.value);
    }
    ResolveRenderPictures();
    if (!data.basePose.empty()) {
        // Without its base pose the character's tree file is not to be had either: the user
        // is told which base pose is missing, and the parts come back without their items.
        const bool basePoseFound = ReadArchiveEntry(data.basePose).has_value();
        // The warning is left out when archive::LastReadDeclined() reports true.
        if (!basePoseFound && !archive::LastReadDeclined())
            ui::MessageBox(msg::Format(msg::BasePoseMissing(), {data.basePose}), msg::SceneFileCaption(),
                           ui::MsgButtons::Ok, ui::MsgIcon::Warning);
        // Called whether or not the base pose was found, with the result passed on.
        doc.RebuildTree(data.basePose, basePoseFound);
    }
    doc.m_strBasePose = data.basePose;

    // At least 1, so a scene with no parts does not divide by zero in the progress text.
    ApplyState state{doc, std::max<uint32_t>(data.partTotal, 1)};
    state.table.Reset(data.partTotal);
    {
        // The progress scope closes before any message box is shown.
        ui::ProgressScope progress(msg::Processing());
        for (const PartRecord& root : data.roots) BuildPart(state, root, nullptr);
    }
    if (state.unhung > 0) {
        // Once for the whole scene, naming the first; the records stay and are saved as read.
        const text::CoreText text =
            state.unhung == 1
                ? msg::Format(msg::HangingFrameMissing(), {state.unhungPath, state.unhungFrame})
                : msg::Format(msg::HangingFramesMissing(),
                              {state.unhungPath, state.unhungFrame, std::to_string(state.unhung - 1)});
        ui::MessageBox(text, msg::TargetMissingCaption(), ui::MsgButtons::Ok, ui::MsgIcon::Warning);
        doc.SetCompleteness(CMainDoc::Completeness::PartsMissing);
    }
    for (CPartObject* part : state.table.parts)
        if (part && !part->GetModel()) doc.SetCompleteness(CMainDoc::Completeness::PartsMissing);
    // The lights are created first; the stored colours, when present, then replace theirs.
    doc.CreateSceneLights(true);
    if (data.hasLights)
        for (int n = 0; n < kLightCount; ++n) SetLightColor(&doc, n, data.lightColors[n]);

    const std::set<int32_t> hidden(data.hidden.begin(), data.hidden.end());
    for (size_t i = 0; i < state.table.parts.size(); ++i) {
        CPartObject* part = state.table.parts[i];
        if (!part) continue;
        // Every built part is set shown or hidden explicitly, whatever its state after building.
        if (hidden.count(static_cast<int32_t>(i))) part->Hide();
        else part->Show();
    }

    Outline& outline = doc.GetOutline();
    for (const AddedPartRecord& a : data.added) {
        OutlineId under = kNoItem;
        // The first item, by age, whose kind contains "ADD" and whose label matches becomes the
        // parent; when none matches, the record is dropped.
        for (OutlineId item : outline.AllItemsByAge()) {
            const std::string* kind = outline.Kind(item);
            if (kind && kind->find("ADD") != std::string::npos && outline.Label(item) == a.underLabel) {
                under = item;
                break;
            }
        }
        if (!under) continue;
        const OutlineId item = outline.Insert(a.itemText, 8, 8, under, kInsertLast);
        // Decode has bounded a.index by partTotal, and every slot is filled. The check mark
        // follows the visibility set just above, so this must come after it.
        outline.SetChecked(item, state.table.parts[a.index]->IsShown());
        outline.BindPart(item, state.table.parts[a.index]);
    }

    // Other parts of the program are told that options, lights, settings and the scene have
    // changed.
    ui::GetPorts().notices->SendOptionsChanged();
    ui::GetPorts().notices->SendLightsChanged();
    ui::GetPorts().notices->PostSettingsChanged();
    ui::GetPorts().notices->PostSceneChanged();
}

bool SceneFile::Save(CMainDoc& doc, const std::filesystem::path& path) {
    // Encode always sets this, because the address is passed.
    bool sound = false;
    const std::vector<uint8_t> bytes = Encode(doc, &sound);
    // A file that could not be opened again is not written: the old one stays.
    if (!sound || !os::WriteFileAtomic(path, bytes)) {
        ui::MessageBox(msg::Format(msg::SceneFileNotWritten(), {path.string()}), msg::SceneFileCaption(),
                       ui::MsgButtons::Ok, ui::MsgIcon::Error);
        return false;
    }
    // The document becomes unmodified only after the file has been written.
    doc.SetModifiedFlag(false);
    return true;
}

bool SceneFile::Open(CMainDoc& doc, const std::filesystem::path& path) {
    std::optional<std::vector<uint8_t>> bytes = os::ReadWholeFile(path);
    // An unreadable file returns false with no message from here.
    if (!bytes) return false;
    SceneData data;
    text::CoreText reason;
    if (!Decode(*bytes, data, reason)) {
        ui::MessageBox(msg::Format(msg::SceneFileDamaged(), {path.string(), reason}), msg::SceneFileCaption(),
                       ui::MsgButtons::Ok, ui::MsgIcon::Error);
        return false;
    }
    Apply(doc, data);
    // For example, "scenes/pose.cvn" gives the title "pose".
    doc.SetTitle(path.stem().string());
    // A scene that came back with parts missing is not what its file holds.
    doc.SetModifiedFlag(doc.GetCompleteness() == CMainDoc::Completeness::PartsMissing);
    return true;
}

}  // namespace corvina::scene
