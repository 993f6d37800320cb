#include "view3d/undo.h"

#include <algorithm>

namespace corvina::view3d {

UndoSnapshot SnapshotOf(const rm::Frame& frame) {
    const rm::Orientation o = frame.GetOrientation(nullptr);
    UndoSnapshot s;
    s.name = frame.GetName();
    s.position = frame.GetPosition(nullptr);
    s.dir = o.dir;
    s.up = o.up;
    return s;
}

void UndoList::Take(const rm::Frame& frame) { m_pending = SnapshotOf(frame); }

void UndoList::Commit() {
    if (!m_pending) return;
    m_list.push_front(std::move(*m_pending));
    m_pending.reset();
    if (m_list.size() > kMaxUndoSnapshots) m_list.pop_back();
}

void UndoList::Push(UndoSnapshot step) {
    m_pending = std::move(step);
    Commit();
}

namespace {

void PutBack(const rm::RetainedMode& rm, const UndoSnapshot& s) {
    if (Ref<rm::Frame> frame = RefCast<rm::Frame>(rm.GetNamedObject(s.name))) {
        // Orientation first: it keeps the position, and the position is then exact.
        frame->SetOrientation(nullptr, s.dir, s.up);
        frame->SetPosition(nullptr, s.position);
    }
}

}  // namespace

bool UndoList::UndoLast(const rm::RetainedMode& rm, const ModelRestorer& restoreModel) {
    if (m_list.empty()) return false;
    const UndoSnapshot s = std::move(m_list.front());
    m_list.pop_front();
    if (restoreModel) {
        if (!s.replacedBy.empty()) restoreModel(s);
        for (const UndoSnapshot& other : s.more)
            if (!other.replacedBy.empty()) restoreModel(other);
    }
    PutBack(rm, s);
    for (const UndoSnapshot& other : s.more) PutBack(rm, other);
    return true;
}

void UndoList::Forget(const std::string& name) {
    // A snapshot that would bring an old model back in place of that frame goes too: the
    // part it would find by that frame no longer wears it.
    const auto names = [&](const UndoSnapshot& s) {
        return s.name == name || (!s.replacedBy.empty() && s.replacedBy == name);
    };
    for (UndoSnapshot& s : m_list) std::erase_if(s.more, names);
    std::erase_if(m_list, [&](UndoSnapshot& s) {
        if (!names(s)) return false;
        if (s.more.empty()) return true;
        // The step still puts its other frames back.
        UndoSnapshot next = std::move(s.more.front());
        s.more.erase(s.more.begin());
        next.more = std::move(s.more);
        s = std::move(next);
        return false;
    });
}

void UndoList::RestorePending(const rm::RetainedMode& rm) {
    if (!m_pending) return;
    const UndoSnapshot s = std::move(*m_pending);
    m_pending.reset();
    PutBack(rm, s);
    for (const UndoSnapshot& other : s.more) PutBack(rm, other);
}

void UndoList::Clear() {
    m_pending.reset();
    m_list.clear();
}

}  // namespace corvina::view3d
