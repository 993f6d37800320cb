#pragma once
// The 3D view's undo list: where frames were before they were dragged or centred, newest
// first. A snapshot names its frame rather than holding it, so a frame deleted since then
// is simply not found.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "platform/rm/retained_mode.h"

namespace corvina::view3d {

inline constexpr size_t kMaxUndoSnapshots = 64;

struct UndoSnapshot {
    std::string name;  // the frame's name, Shift-JIS
    rm::Vector position;  // all relative to the world
    rm::Vector dir;
    rm::Vector up;
    // Set when the step gave the frame's part another model: the name of the model frame that
    // replaced it and the path of the model to bring back.
    std::string replacedBy;
    std::string modelPath;
    // The other frames of the same step (a pose reset or a mirror changes several joints at
    // once), parents before children: undone with this one, as one step.
    std::vector<UndoSnapshot> more;
};

UndoSnapshot SnapshotOf(const rm::Frame& frame);

class UndoList {
public:
    // Records `frame` as the pending snapshot, replacing any pending one.
    void Take(const rm::Frame& frame);
    // Records a whole step of several frames as the pending one (a drag that turns a limb).
    void TakePending(UndoSnapshot step) { m_pending = std::move(step); }
    // Forgets the pending snapshot without recording anything (a frame that may not be undone).
    void DropPending() { m_pending.reset(); }
    bool HasPending() const { return m_pending.has_value(); }
    // Puts the pending step's frames back where it found them and forgets it, recording
    // nothing: a drag taken back (a reach moves a whole limb, pins hold others).
    void RestorePending(const rm::RetainedMode& rm);
    // Puts the pending snapshot at the head of the list; the oldest beyond 64 is dropped.
    void Commit();
    // Puts a whole step at the head of the list (dropping any pending snapshot), as Commit.
    void Push(UndoSnapshot step);
    // Takes the newest snapshot off the list and puts the frame of that name back where it
    // was; a name that no longer names a frame changes nothing. False when the list is empty.
    // A step that replaced models first brings each one back through `restoreModel` (given
    // the snapshot, parents first), then puts every frame of the step back, parents first.
    using ModelRestorer = std::function<void(const UndoSnapshot&)>;
    bool UndoLast(const rm::RetainedMode& rm, const ModelRestorer& restoreModel = {});
    // Drops every snapshot of a frame of that name (a step's other frames too), and those
    // that would give back the model that frame replaced.
    void Forget(const std::string& name);
    void Clear();

    size_t Size() const { return m_list.size(); }
    bool Empty() const { return m_list.empty(); }
    // Newest first.
    const std::deque<UndoSnapshot>& Snapshots() const { return m_list; }

private:
    std::optional<UndoSnapshot> m_pending;
    std::deque<UndoSnapshot> m_list;
};

}  // namespace corvina::view3d
