#include "view3d/undo.h"

#include <algorithm>

namespace corvina::view3d {

UndoSnapshot SnapshotOf(const rm::Frame& frame) {
    const rm::Orientation o = frame.GetOrientation(nullptr);
    return {frame.GetName(), frame.GetPosition(nullptr), o.dir, o.up};
}

void UndoList::Take(const rm::Frame& frame) { m_pending = SnapshotOf(frame); }

void UndoList::Commit() {
    if (!m_pending) return;
    m_list.push_front(std::move(*m_pending));
    m_pending.reset();
    if (m_list.size() > kMaxUndoSnapshots) m_list.pop_back();
}

bool UndoList::UndoLast(const rm::RetainedMode& rm) {
    if (m_list.empty()) return false;
    const UndoSnapshot s = std::move(m_list.front());
    m_list.pop_front();
    if (Ref<rm::Frame> frame = RefCast<rm::Frame>(rm.GetNamedObject(s.name))) {
        // Orientation first: it keeps the position, and the position is then exact.
        frame->SetOrientation(nullptr, s.dir, s.up);
        frame->SetPosition(nullptr, s.position);
    }
    return true;
}

void UndoList::Forget(const std::string& name) {
    std::erase_if(m_list, [&](const UndoSnapshot& s) { return s.name == name; });
}

void UndoList::Clear() {
    m_pending.reset();
    m_list.clear();
}

}  // namespace corvina::view3d
