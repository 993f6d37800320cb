/*
 * In-memory doubles for the window ports, for tests. Each call is appended to a public vector or
 * counter first, then handed to an optional test callback, and an answer comes from a script, a
 * flag or a fixed field. The progress port keeps each dialog's record in a shared pointer, so a
 * test can read the record after core has destroyed the dialog. MemoryPorts installs its members
 * through ScopedPorts. m_scope is declared after them, so it is destroyed first and the former
 * ports are back before the doubles go.
 */
#include "platform/ui/memory_ports.h"

#include "platform/dd/surface.h"

namespace corvina::ui {

MsgAnswer MemoryMessageBox::Show(const text::CoreText& text, const text::CoreText& caption, MsgButtons buttons,
                                 MsgIcon icon) {
    // The box is recorded before onShow runs, so the callback receives the record through
    // shown.back() and can look at earlier boxes too.
    shown.push_back({text.Sjis(), caption.Sjis(), buttons, icon, text, caption});
    if (onShow) onShow(shown.back());
    // With no answers scripted, the box answers as the headless one does: YesNo gives No, Ok gives
    // Ok.
    if (m_script.empty()) return DefaultAnswer(buttons);
    MsgAnswer answer = m_script.front();
    m_script.pop_front();
    return answer;
}

bool MemoryKeyboard::IsShiftDown() {
    // The count goes up before the test, so with shiftDownFromQuery = 3 the first two queries
    // return shiftDown and every query from the third returns true.
    ++queries;
    if (shiftDownFromQuery > 0 && queries >= shiftDownFromQuery) return true;
    return shiftDown;
}

namespace {

// Writes every call into a ProgressRecord that it shares with MemoryProgressPort::dialogs, so the
// record outlives the dialog.
class MemoryProgressDialog final : public IProgressDialog {
public:
    explicit MemoryProgressDialog(std::shared_ptr<ProgressRecord> record) : m_record(std::move(record)) {}
    // Marks the end of the dialog's life in the record, which a test can check after a
    // ProgressScope has gone.
    ~MemoryProgressDialog() override { m_record->destroyed = true; }
    bool Create(bool withOwner) override {
        m_record->created = true;
        m_record->withOwner = withOwner;
        // Always reports that a window was made, unlike the headless dialog.
        return true;
    }
    void SetCaption(const text::CoreText& caption) override { m_record->captions.push_back(caption.Sjis()); }
    void SetText(const text::CoreText& text) override {
        m_record->texts.push_back(text.Sjis());
        m_record->shownTexts.push_back(text);
    }
    void SetRange(int minimum, int maximum) override {
        // The cast mirrors the 16-bit bar: 70000 is stored as 4464 and -1 as 65535.
        m_record->minimum = static_cast<uint16_t>(minimum);
        m_record->maximum = static_cast<uint16_t>(maximum);
    }
    void SetPos(int position) override {
        m_record->position = position;
        m_record->positions.push_back(position);
        ++m_record->setPosCalls;
    }
    void Close() override { m_record->closed = true; }

private:
    std::shared_ptr<ProgressRecord> m_record;
};

}  // namespace

std::unique_ptr<IProgressDialog> MemoryProgressPort::MakeDialog() {
    // Each dialog gets a fresh record appended, so dialogs[i] belongs to the i-th dialog made.
    dialogs.push_back(std::make_shared<ProgressRecord>());
    return std::make_unique<MemoryProgressDialog>(dialogs.back());
}


void MemoryWindowNotices::Post(Notice notice) {
    // A queued notice is recorded at once but reaches onDeliver only through DeliverPosted.
    notice.sent = false;
    notices.push_back(notice);
    pending.push_back(notice);
}

void MemoryWindowNotices::Send(Notice notice) {
    // A notice given now goes straight to onDeliver and never enters pending, so it overtakes
    // everything queued.
    notice.sent = true;
    notices.push_back(notice);
    if (onDeliver) onDeliver(notice);
}

size_t MemoryWindowNotices::DeliverPosted() {
    size_t delivered = 0;
    while (!pending.empty()) {
        const Notice next = pending.front();
        // The notice is popped before onDeliver runs, so notices that the callback posts are
        // appended and delivered by this same loop. The count includes them.
        pending.pop_front();
        if (onDeliver) onDeliver(next);
        ++delivered;
    }
    return delivered;
}

size_t MemoryWindowNotices::Count(Notice::Kind kind) const {
    size_t n = 0;
    // Each match adds the bool as 1.
    for (const Notice& notice : notices) n += notice.kind == kind;
    return n;
}

void MemoryWindowRequests::RefreshToolbar() {
    calls.push_back({WindowRequest::Kind::RefreshToolbar});
    if (onRequest) onRequest(calls.back());
}

void MemoryWindowRequests::ForgetUndoSnapshots(rm::Frame* frame) {
    WindowRequest r{WindowRequest::Kind::ForgetUndoSnapshots};
    r.frame = frame;
    calls.push_back(r);
    if (onRequest) onRequest(calls.back());
}

void MemoryWindowRequests::ClearUndoList() {
    calls.push_back({WindowRequest::Kind::ClearUndoList});
    if (onRequest) onRequest(calls.back());
}

void MemoryWindowRequests::RefreshMaterialPanel(OutlineItemId item) {
    WindowRequest r{WindowRequest::Kind::RefreshMaterialPanel};
    r.item = item;
    calls.push_back(r);
    if (onRequest) onRequest(calls.back());
}

void MemoryWindowRequests::RunFrameCommand(unsigned commandId) {
    WindowRequest r{WindowRequest::Kind::RunFrameCommand};
    r.command = commandId;
    calls.push_back(r);
    if (onRequest) onRequest(calls.back());
}

size_t MemoryWindowRequests::Count(WindowRequest::Kind kind) const {
    size_t n = 0;
    for (const WindowRequest& r : calls) n += r.kind == kind;
    return n;
}

// Records the values the dialog was shown with. A scripted entry may itself be nullopt, which
// answers Cancel before the script runs out.
std::optional<RenderChoices> MemoryRenderDialog::Ask(const RenderChoices& current) {
    shownWith.push_back(current);
    if (script.empty()) return std::nullopt;
    std::optional<RenderChoices> answer = script.front();
    script.pop_front();
    return answer;
}

// Keeps only the sizes of the picture and the area and a count of calls; no pixels are read.
void MemoryPresenter::Present(const dd::Surface& picture, const dd::Rect& area) {
    ++presented;
    lastWidth = picture.Width();
    lastHeight = picture.Height();
    lastAreaWidth = area.Width();
    lastAreaHeight = area.Height();
}

bool MemoryProcesses::Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    started.push_back({program, arguments});
    return succeed;
}

// The document windows port is taken from the headless set, so this set has no recording double
// for it.
MemoryPorts::MemoryPorts()
    : m_scope(Ports{&messageBox, &keyboard, &waitCursor, &progress, &notices, &requests, &renderDialog,
                    &presenter, &processes, MainViewState::NotInitialised,
                    HeadlessPorts().documentWindows}) {}

void MemoryPorts::SetMainViewInitialised(bool initialised) {
    // Writes into the currently installed ports, which are this object's while no inner scope is
    // open.
    SetMainViewState(initialised ? MainViewState::Initialised : MainViewState::NotInitialised);
}

}  // namespace corvina::ui
