#pragma once
// The recording doubles of the window seam: every port of ports.h in memory, for tests.
// Message boxes and the render dialog answer from a script, the Shift key is a flag, and
// every call is recorded in order for a test to read back.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ports.h"

namespace corvina::ui {

struct ShownMessage {
    std::string text;     // Shift-JIS, as core formats it
    std::string caption;  // Shift-JIS
    MsgButtons buttons;
    MsgIcon icon;
    text::CoreText shownText, shownCaption;  // as they crossed the seam
};

class MemoryMessageBox final : public IMessageBoxPort {
public:
    MsgAnswer Show(const text::CoreText& text, const text::CoreText& caption, MsgButtons buttons,
                   MsgIcon icon) override;
    // Answers given in order; when the script runs out, DefaultAnswer.
    void Script(std::initializer_list<MsgAnswer> answers) { m_script.insert(m_script.end(), answers); }
    // Called for each box after it is recorded (a test may change the world, e.g. "insert the CD").
    std::function<void(const ShownMessage&)> onShow;
    std::vector<ShownMessage> shown;

private:
    std::deque<MsgAnswer> m_script;
};

class MemoryKeyboard final : public IKeyboardPort {
public:
    bool IsShiftDown() override;
    bool shiftDown = false;
    // When set, Shift reads as down from the n-th query on (1-based); lets a test stop a
    // long operation in the middle.
    int shiftDownFromQuery = 0;
    int queries = 0;
};

class MemoryWaitCursor final : public IWaitCursorPort {
public:
    void Begin() override { ++depth; ++begun; }
    void End() override { --depth; }
    int depth = 0;
    int begun = 0;
};

struct ProgressRecord {
    std::vector<std::string> captions;  // Shift-JIS, as core formats them
    std::vector<std::string> texts;
    std::vector<text::CoreText> shownTexts;  // the texts as they crossed the seam
    int minimum = 0, maximum = 100, position = 0;
    std::vector<int> positions;  // every SetPos in order
    int setPosCalls = 0;
    bool created = false, withOwner = false, closed = false, destroyed = false;
};

class MemoryProgressPort final : public IProgressPort {
public:
    std::unique_ptr<IProgressDialog> MakeDialog() override;
    std::vector<std::shared_ptr<ProgressRecord>> dialogs;
};

struct Notice {
    enum class Kind { SceneChanged, SelectPart, PartSelected, SettingsChanged, LightsChanged, OptionsChanged };
    Kind kind;
    OutlineItemId item = 0;  // SelectPart, PartSelected
    bool sent = false;       // given now, not queued
    friend bool operator==(const Notice&, const Notice&) = default;
};

// Records every notice in call order. Queued notices also wait in `pending` until
// DeliverPosted hands them, oldest first, to `onDeliver`; a notice given now goes to
// `onDeliver` at once, ahead of the pending ones, as the seam's contract says.
class MemoryWindowNotices final : public IWindowNotices {
public:
    void PostSceneChanged() override { Post({Notice::Kind::SceneChanged}); }
    void PostSelectPart(OutlineItemId item) override { Post({Notice::Kind::SelectPart, item}); }
    void SendSelectPart(OutlineItemId item) override { Send({Notice::Kind::SelectPart, item}); }
    void PostPartSelected(OutlineItemId item) override { Post({Notice::Kind::PartSelected, item}); }
    void SendPartSelected(OutlineItemId item) override { Send({Notice::Kind::PartSelected, item}); }
    void PostSettingsChanged() override { Post({Notice::Kind::SettingsChanged}); }
    void SendLightsChanged() override { Send({Notice::Kind::LightsChanged}); }
    void SendOptionsChanged() override { Send({Notice::Kind::OptionsChanged}); }
    // Delivers what was queued, including what delivery itself queues; returns the count.
    size_t DeliverPosted();
    // How many of this kind were given (queued or now).
    size_t Count(Notice::Kind kind) const;
    std::vector<Notice> notices;
    std::deque<Notice> pending;
    std::function<void(const Notice&)> onDeliver;

private:
    void Post(Notice notice);
    void Send(Notice notice);
};

struct WindowRequest {
    enum class Kind { RefreshToolbar, ForgetUndoSnapshots, ClearUndoList, RefreshMaterialPanel, RunFrameCommand };
    Kind kind;
    rm::Frame* frame = nullptr;  // ForgetUndoSnapshots
    OutlineItemId item = 0;      // RefreshMaterialPanel
    unsigned command = 0;        // RunFrameCommand
};

class MemoryWindowRequests final : public IWindowRequests {
public:
    void RefreshToolbar() override;
    void ForgetUndoSnapshots(rm::Frame* frame) override;
    void ClearUndoList() override;
    void RefreshMaterialPanel(OutlineItemId item) override;
    void RunFrameCommand(unsigned commandId) override;
    size_t Count(WindowRequest::Kind kind) const;
    std::vector<WindowRequest> calls;
    // Called after each request is recorded, so a test can stand in for the window.
    std::function<void(const WindowRequest&)> onRequest;
};

class MemoryRenderDialog final : public IRenderDialogPort {
public:
    std::optional<RenderChoices> Ask(const RenderChoices& current) override;
    // Answers in order; when the script runs out, Cancel (nullopt).
    std::deque<std::optional<RenderChoices>> script;
    std::vector<RenderChoices> shownWith;
};

class MemoryPresenter final : public IFramePresenter {
public:
    void Present(const dd::Surface& picture, const dd::Rect& area) override;
    int presented = 0;
    int lastWidth = 0, lastHeight = 0;  // of the picture
    int lastAreaWidth = 0, lastAreaHeight = 0;
};

struct StartedProgram {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

class MemoryProcesses final : public IProcessPort {
public:
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
    std::vector<StartedProgram> started;
    bool succeed = true;  // what Start answers
};

// A full set of in-memory ports, installed for the life of the object. The main view is
// not initialised until a test says so, as the window program's main view would.
class MemoryPorts {
public:
    MemoryPorts();
    void SetMainViewInitialised(bool initialised = true);

    MemoryMessageBox messageBox;
    MemoryKeyboard keyboard;
    MemoryWaitCursor waitCursor;
    MemoryProgressPort progress;
    MemoryWindowNotices notices;
    MemoryWindowRequests requests;
    MemoryRenderDialog renderDialog;
    MemoryPresenter presenter;
    MemoryProcesses processes;

private:
    ScopedPorts m_scope;
};

}  // namespace corvina::ui
