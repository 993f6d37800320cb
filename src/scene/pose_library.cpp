/*
 * Moves a pose between the scene and PoseFile records. CapturePose walks BodyParts, recording each
 * part's turn on its hanging frame and, outside the head's branch, its collection entry. ApplyPose
 * matches records back to parts by label, changes models first and sets the turns afterwards.
 * LoadPoseFile, SavePoseFile and the message builders wrap the file format and the pose-name check
 * in texts the user sees.
 */
#include "scene/pose_library.h"

#include <algorithm>
#include <system_error>

#include "platform/os/files.h"
#include "platform/text/sjis.h"
#include "services/pose_folder.h"

#include "scene/collection.h"
#include "scene/messages.h"
#include "scene/names.h"
#include "scene/pose.h"

namespace corvina::scene {

namespace {

// Looks one level down only: an item holds an added group when any direct child's kind contains
// ADD.
bool HoldsAddedGroup(const CMainDoc& doc, OutlineId item) {
    for (OutlineId child : doc.GetOutline().Children(item)) {
        const std::string* kind = doc.GetItemKind(child);
        if (kind && kind->find("ADD") != std::string::npos) return true;
    }
    return false;
}

// The head carries the accessories; it and everything on it are the figure's looks.
bool KeepsItsModel(const CMainDoc& doc, const CPartObject* part) {
    // Climbs the parent chain, so a part keeps its model when it or any ancestor's item holds an
    // added group.
    for (; part; part = part->m_pParent)
        if (HoldsAddedGroup(doc, ItemOfPart(doc, part))) return true;
    return false;
}

// The outfit and the posture of a trunk entry: its name before and after the first backslash.
std::string OutfitOf(const std::string& name) { return name.substr(0, name.find('\\')); }
// A name without a backslash has the empty posture. For example, "DRESS\\SIT" gives outfit DRESS
// and posture SIT.
std::string PostureOf(const std::string& name) {
    const size_t cut = name.find('\\');
    return cut == std::string::npos ? std::string() : name.substr(cut + 1);
}

int EntryOf(const CollectionListing& listing, const std::string& model) {
    for (size_t i = 0; i < listing.entries.size(); ++i)
        if (EqualsNoCase(listing.entries[i].model, model)) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string CharacterOf(const CMainDoc& doc) {
    const size_t cut = doc.m_strBasePose.find('\\');
    return cut == std::string::npos ? std::string() : doc.m_strBasePose.substr(0, cut);
}

PoseFile CapturePose(const CMainDoc& doc) {
    PoseFile pose;
    pose.character = CharacterOf(doc);
    for (CPartObject* part : BodyParts(doc)) {
        const OutlineId item = ItemOfPart(doc, part);
        PosePart record;
        record.label = doc.GetOutline().Label(item);
        // BodyParts yields only parts whose model hangs on a parent, so both frames here are
        // present.
        const rm::Orientation turn = part->GetModel()->GetOrientation(part->GetModel()->GetParent());
        record.holds = PosePart::kTurn;
        record.dir = turn.dir;
        record.up = turn.up;
        // Only a model found in its collection is recorded; otherwise the record holds just the
        // turn.
        if (!KeepsItsModel(doc, part))
            if (const std::optional<CollectionListing> listing = LoadCollectionForItem(doc, item))
                if (const int entry = EntryOf(*listing, part->m_strPath); entry >= 0) {
                    record.entry = entry;
                    record.model = part->m_strPath;
                    // A part with a parent part is recorded as a model entry. The root part is
                    // recorded as a posture, so the outfit stays whatever the target scene wears.
                    if (part->m_pParent) {
                        record.holds |= PosePart::kModel;
                    } else {
                        record.holds |= PosePart::kPosture;
                        record.posture = PostureOf(listing->entries[entry].name);
                    }
                }
        pose.parts.push_back(std::move(record));
    }
    return pose;
}

PoseApplied ApplyPose(CMainDoc& doc, const PoseFile& pose, bool mirrored) {
    PoseApplied result;
    const std::vector<CPartObject*> body = BodyParts(doc);
    if (body.empty()) return result;
    result.character = true;
    // A pose with no character name never counts as the same character, so only entry positions
    // are used for it.
    const bool sameCharacter = !pose.character.empty() && EqualsNoCase(pose.character, CharacterOf(doc));
    std::vector<std::pair<CPartObject*, const PosePart*>> turns;
    for (const PosePart& record : pose.parts) {
        std::string label = record.label;
        // Mirroring retargets by label: a 左 record lands on the 右 part, and labels naming no side
        // stay as they are.
        if (mirrored)
            if (std::string swapped = SwapSidesInLabel(label); !swapped.empty()) label = std::move(swapped);
        CPartObject* part = JointPartForItem(doc, doc.FindItemByLabel(label));
        if (!part) {
            result.unmatched.push_back(record.label);
            continue;
        }
        std::string path;
        bool matched = true;
        // A record holding only a turn matches without a listing. One holding a model or posture
        // matches only when a model is found for it.
        if (record.holds & (PosePart::kModel | PosePart::kPosture)) {
            const std::optional<CollectionListing> listing = LoadCollectionForItem(doc, ItemOfPart(doc, part));
            matched = false;
            if (listing && (record.holds & PosePart::kPosture)) {
                // The same outfit in the pose's posture: a pose never changes what the figure wears.
                const int current = EntryOf(*listing, part->m_strPath);
                // When the current model is not in its collection, the outfit is unknown and the
                // record goes unmatched.
                if (current >= 0) {
                    const std::string outfit = OutfitOf(listing->entries[current].name);
                    for (const CollectionEntry& e : listing->entries)
                        if (OutfitOf(e.name) == outfit && PostureOf(e.name) == record.posture) {
                            path = e.model;
                            matched = true;
                            break;
                        }
                }
            } else if (listing) {
                // By path first, on the same character unmirrored; otherwise by position. For
                // example, entry 2 takes this collection's third model, if it has that many.
                if (sameCharacter && !mirrored && EntryOf(*listing, record.model) >= 0) {
                    path = record.model;
                    matched = true;
                } else if (record.entry >= 0 && static_cast<size_t>(record.entry) < listing->entries.size()) {
                    path = listing->entries[record.entry].model;
                    matched = true;
                }
            }
        }
        if (!matched) result.unmatched.push_back(record.label);
        if (matched && !path.empty() && !EqualsNoCase(path, part->m_strPath)) {
            const std::string oldFrame = part->GetModel()->GetName();
            const std::string oldPath = part->m_strPath;
            doc.LoadPart(path, part, doc.m_lpfCharacter.Get());
            // Replaced is recorded only when the model frame's name changed after loading, so a
            // load that gives the same frame is not listed.
            if (part->GetModel() && part->GetModel()->GetName() != oldFrame)
                result.replaced.push_back({part, oldFrame, oldPath});
        }
        if (record.holds & PosePart::kTurn) turns.emplace_back(part, &record);
    }
    // The turns last: a new model puts the parts hanging on it back at their starting placement.
    for (const auto& [part, record] : turns) {
        rm::Frame* model = part->GetModel();
        // A part whose model no longer hangs on anything is skipped.
        if (!model || !model->GetParent()) continue;
        rm::Vector dir = record->dir, up = record->up;
        // The same reflection as MirrorTurn, but on each part's hanging frame rather than the
        // character root.
        if (mirrored) dir.x = -dir.x, up.x = -up.x;
        model->SetOrientation(model->GetParent(), dir, up);
    }
    return result;
}

text::CoreText UnmatchedMessage(const std::string& poseName, const std::vector<std::string>& labels) {
    std::string list;
    // Joins labels with newlines and no trailing one. For example, {A, B} gives "A\nB".
    for (const std::string& label : labels) list += (list.empty() ? "" : "\n") + label;
    return msg::Format(msg::PoseUnmatched(), {poseName, list});
}

namespace {

// A path of the system (UTF-8) as core shows it.
std::string Shown(const std::filesystem::path& path) { return os::FileNameToSjis(path.string()); }

}  // namespace

PoseLoad LoadPoseFile(const std::filesystem::path& path) {
    PoseLoad load;
    os::FileProblem problem;
    // The third argument caps the read at twice the thumbnail limit. Its TooLarge refusal maps to
    // the count-too-large text.
    const std::optional<std::vector<uint8_t>> bytes = os::ReadWholeFile(path, &problem, kMaxPoseThumbnailBytes * 2);
    text::CoreText reason;
    if (!bytes) {
        // Any file error without its own case reads as unreadable.
        switch (problem.error) {
            case os::FileError::Missing: reason = msg::PictureMissing(); break;
            case os::FileError::NotRegularFile: reason = msg::PictureNotRegularFile(); break;
            case os::FileError::TooLarge: reason = msg::DamageCountTooLarge(); break;
            default: reason = msg::PictureUnreadable(); break;
        }
    } else {
        PoseReadResult read = ReadPoseFile(*bytes);
        if (read.pose) {
            load.pose = std::move(read.pose);
            return load;
        }
        reason = read.reason;
    }
    load.message = msg::Format(msg::PoseFileRefused(), {Shown(path), reason});
    return load;
}

text::CoreText SavePoseFile(const std::filesystem::path& path, const PoseFile& pose) {
    std::error_code error;
    // Uses the non-throwing overload; is_directory then confirms the folder is really there.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error || !std::filesystem::is_directory(path.parent_path()))
        return msg::Format(msg::PoseFolderNotWritable(), {Shown(path.parent_path()), error.message()});
    if (!os::WriteFileAtomic(path, WritePoseFile(pose), &error))
        return msg::Format(msg::PoseFileNotWritten(), {Shown(path), error.message()});
    return {};
}

text::CoreText PoseNameMessage(const std::string& name) {
    text::CoreText reason;
    switch (services::CheckPoseName(name)) {
        case services::PoseNameProblem::None: return {};
        case services::PoseNameProblem::Empty: reason = msg::PoseNameEmpty(); break;
        case services::PoseNameProblem::Dots: reason = msg::PoseNameDots(); break;
        case services::PoseNameProblem::Slash: reason = msg::PoseNameSlash(); break;
        case services::PoseNameProblem::Control: reason = msg::PoseNameControl(); break;
    }
    // Control characters are shown as nothing rather than as what they do.
    std::string shown;
    // Drops bytes below 0x20 and DEL. Bytes 0x80 and up, such as UTF-8 sequences, are kept as they
    // are.
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) shown += c;
    return msg::Format(msg::PoseNameRefused(), {os::FileNameToSjis(shown), reason});
}

}  // namespace corvina::scene
