#pragma once
// The 3D view's record of its edits: the undo list with the snapshot pending for the drag
// under way, and a count of the changes made to the document through the view. The window
// marks the document modified when the count grows.
#include <cstdint>

#include "platform/rm/frame.h"
#include "view3d/undo.h"

namespace corvina::view3d {

class EditHistory {
public:
    // Records where `frame` stands as the pending step (the press of a drag); the option
    // frame with nothing hanging on it is not worth a step and leaves nothing pending.
    void TakeSnapshot(rm::Frame* frame);
    // Records several frames as the pending step, parents first.
    void TakeStep(UndoSnapshot step) { m_undo.TakePending(std::move(step)); }
    // The drag has moved: the pending step goes on the list.
    void CommitSnapshot() { m_undo.Commit(); }
    // Takes the newest step off the list and puts its frames back, bringing back the models
    // a mirror replaced; counts as an edit only when something moved.
    void UndoLast();
    // Drops the steps of a frame about to be deleted.
    void Forget(const rm::Frame* frame);
    // Drops every step: the scene they were recorded in has been replaced.
    void Clear() { m_undo.Clear(); }
    // A whole step made by a command (a pose reset, a mirror), kept and counted as an edit
    // only when it changed something.
    void CommitStep(UndoSnapshot step, bool changed);
    void CountEdit() { ++m_editCount; }
    // A drag taken back with Esc: its edit was none after all.
    void WithdrawEdit() {
        if (m_editCount > 0) --m_editCount;
    }
    // The press's step is not wanted (the drag was taken back).
    void DropPending() { m_undo.DropPending(); }
    // The press's step is not wanted, and its frames go back where it found them.
    void RestorePending();

    const UndoList& List() const { return m_undo; }
    uint64_t EditCount() const { return m_editCount; }

private:
    UndoList m_undo;
    uint64_t m_editCount = 0;
};

}  // namespace corvina::view3d
