#pragma once
// The few things core asks of windows. The GUI implements these with Qt; core ships
// in-memory implementations (memory_ports.h) that the tests and the command-line tools use.
// Every text crossing a port is Shift-JIS bytes, as everywhere in core.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvina::ui {

enum class MsgButtons { Ok, OkCancel, RetryCancel, AbortRetryIgnore, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Retry, Abort, Ignore, Yes, No };

class IMessageBoxPort {
public:
    virtual ~IMessageBoxPort() = default;
    // A modal message box; the caller's thread waits for the answer.
    virtual MsgAnswer Show(std::string_view text, std::string_view caption, MsgButtons buttons,
                           MsgIcon icon) = 0;
};

class IKeyboardPort {
public:
    virtual ~IKeyboardPort() = default;
    // The Shift key's state at this moment (not a queued event).
    virtual bool IsShiftDown() = 0;
};

class IWaitCursorPort {
public:
    virtual ~IWaitCursorPort() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};

// A modeless progress dialog: caption, one line of text, a bar. SetPos lets pending
// window messages run, so the windows stay painted during long work on the UI thread.
class IProgressDialog {
public:
    virtual ~IProgressDialog() = default;
    // Disables the owner (the main frame) while the dialog lives; false when no window could be made.
    virtual bool Create(bool withOwner) = 0;
    virtual void SetCaption(std::string_view caption) = 0;
    virtual void SetText(std::string_view text) = 0;
    // Both travel to the bar as 16-bit values.
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetPos(int position) = 0;
    virtual void Close() = 0;
};

class IProgressPort {
public:
    virtual ~IProgressPort() = default;
    virtual std::unique_ptr<IProgressDialog> MakeDialog() = 0;
};

// The windows that receive the UM_* messages.
enum class WindowId { MainView, View3D, MaterialPanel, LightPanel, OptionPanel, Collection };

inline constexpr unsigned kWmUser = 0x0400;
inline constexpr unsigned UM_SCENE_CHANGED = kWmUser + 100;     // 1124
inline constexpr unsigned UM_PART_SELECTED = kWmUser + 101;     // 1125, wParam: parts-tree item
inline constexpr unsigned UM_SELECT_PART = kWmUser + 102;       // 1126, wParam: parts-tree item
inline constexpr unsigned UM_SETTINGS_CHANGED = kWmUser + 103;  // 1127

class IWindowMessagePort {
public:
    virtual ~IWindowMessagePort() = default;
    // Post queues the message; Send delivers it before returning. A window that does not
    // exist (yet) drops it.
    virtual void Post(WindowId target, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0) = 0;
    virtual void Send(WindowId target, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0) = 0;
};

// The ports core reaches. Each pointer is never null: it starts at a headless
// implementation (message boxes answered by their safe default, Shift up, no progress
// window) and the GUI or a test replaces it.
struct Ports {
    IMessageBoxPort* messageBox;
    IKeyboardPort* keyboard;
    IWaitCursorPort* waitCursor;
    IProgressPort* progress;
    IWindowMessagePort* windows;
};

Ports& GetPorts();
// Installs new ports for the life of the object and restores the former ones after.
class ScopedPorts {
public:
    explicit ScopedPorts(const Ports& ports);
    ~ScopedPorts();
    ScopedPorts(const ScopedPorts&) = delete;
    ScopedPorts& operator=(const ScopedPorts&) = delete;

private:
    Ports m_saved;
};

// Conveniences over the current ports.
MsgAnswer MessageBox(std::string_view text, std::string_view caption,
                     MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
bool IsShiftDown();

class WaitCursor {
public:
    WaitCursor() { GetPorts().waitCursor->Begin(); }
    ~WaitCursor() { GetPorts().waitCursor->End(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The progress dialog of the operation in progress, or null; nested steps (part loading,
// the model reader) report into it.
extern IProgressDialog* g_pCurrentProgress;

// The answer a message box gets when nobody is there to click: the choice that ends the
// operation (Cancel, Abort, No), or OK when that is the only button.
MsgAnswer DefaultAnswer(MsgButtons buttons);

}  // namespace corvina::ui
