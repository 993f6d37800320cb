#pragma once
// The window seam: everything core asks of windows, in one place. A window toolkit
// implements these interfaces and installs them with ScopedPorts; memory_ports.h has a
// recording double of each for tests, and headless defaults stand in until something is
// installed. Every text crossing the seam is Shift-JIS bytes, as everywhere in core; a
// text shown to the user (a message box, its caption, a progress text) travels as a
// text::CoreText, which the window side translates and core formats for itself.
//
// Who implements what:
//   message boxes, wait cursor, Shift key, progress dialog   the application's windows
//   window notices (scene changed, select a part...)          the main view, panels, 3D view
//   window requests (toolbar, undo snapshots, panels, frame)  main frame, 3D view, panels
//   document windows (scene file dialogs, caption, new scene)  the document controller
//   render dialog                                             the render dialog
//   frame presenter                                           the 3D view's widget
//   processes                                                 core's SystemProcesses (os)
//   main view state                                           the main view sets it
// Panels are window code and open their own colour and file dialogs: they are not here.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/core_text.h"

namespace corvina::dd {
class Surface;
struct Rect;
}  // namespace corvina::dd
namespace corvina::rm {
class Frame;
}  // namespace corvina::rm

namespace corvina::ui {

// --- message boxes --------------------------------------------------------------------

enum class MsgButtons { Ok, OkCancel, RetryCancel, AbortRetryIgnore, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Retry, Abort, Ignore, Yes, No };

class IMessageBoxPort {
public:
    virtual ~IMessageBoxPort() = default;
    // A modal message box owned by the main window; returns only once it is answered.
    // The CD prompt of the archive is one of these too.
    virtual MsgAnswer Show(const text::CoreText& text, const text::CoreText& caption, MsgButtons buttons,
                           MsgIcon icon) = 0;
};

// --- keyboard and cursor --------------------------------------------------------------

class IKeyboardPort {
public:
    virtual ~IKeyboardPort() = default;
    // The Shift key's state at this moment, not a queued event: long work polls it to stop.
    virtual bool IsShiftDown() = 0;
};

class IWaitCursorPort {
public:
    virtual ~IWaitCursorPort() = default;
    // Calls nest; the cursor is back to normal when every Begin has had its End.
    virtual void Begin() = 0;
    virtual void End() = 0;
};

// --- progress dialog ------------------------------------------------------------------

// A modeless progress dialog: caption, one line of text, a bar. SetPos lets pending window
// events run (queued notices included), so the windows stay painted during long work on the
// one UI thread; core must expect re-entry there.
class IProgressDialog {
public:
    virtual ~IProgressDialog() = default;
    // withOwner: the main frame is disabled while the dialog lives. False when no window
    // could be made; the other calls must still be harmless then.
    virtual bool Create(bool withOwner) = 0;
    virtual void SetCaption(const text::CoreText& caption) = 0;
    virtual void SetText(const text::CoreText& text) = 0;
    // Both travel to the bar as 16-bit values.
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetPos(int position) = 0;
    // Hides the dialog and enables the owner again; the object may then be destroyed.
    virtual void Close() = 0;
};

class IProgressPort {
public:
    virtual ~IProgressPort() = default;
    virtual std::unique_ptr<IProgressDialog> MakeDialog() = 0;
};

// --- what core tells the windows -----------------------------------------------------

// An item of the document's outline (scene::OutlineId), 0 meaning none.
using OutlineItemId = uint32_t;

// The news core gives the windows, each to the one window that acts on it. Core chooses at
// every call whether it is given later or now, and the implementation keeps that choice:
//  - Post... queues the notice and returns at once. Queued notices are delivered later on
//    the UI thread (after the current command returns, or inside a progress SetPos), in
//    the order they were queued, whichever window each is for.
//  - Send... delivers the notice before returning, ahead of anything still queued.
// Notices are never merged or dropped for being repeated: two queued PostSceneChanged are
// two deliveries. A window that does not exist (yet) misses the notice.
class IWindowNotices {
public:
    virtual ~IWindowNotices() = default;
    // The main view: the scene changed; the boxes follow the parts and the 3D view redraws.
    virtual void PostSceneChanged() = 0;
    // The main view selects the outline's item (0: none) and the panels follow it.
    virtual void PostSelectPart(OutlineItemId item) = 0;
    virtual void SendSelectPart(OutlineItemId item) = 0;
    // The material panel shows the materials of the item's part.
    virtual void PostPartSelected(OutlineItemId item) = 0;
    virtual void SendPartSelected(OutlineItemId item) = 0;
    // The 3D view rebuilds what it takes from the settings.
    virtual void PostSettingsChanged() = 0;
    // The light panel, and the options panel, read the scene again.
    virtual void SendLightsChanged() = 0;
    virtual void SendOptionsChanged() = 0;
};

// --- what core asks of particular windows ---------------------------------------------

// Calls from the document and the 3D view's core out to windows they do not own. Each is
// a request the window carries out before returning; none posts anything back by itself.
class IWindowRequests {
public:
    virtual ~IWindowRequests() = default;
    // The main frame re-reads its toolbar check states from the settings and the edit state.
    virtual void RefreshToolbar() = 0;
    // The 3D view drops every undo snapshot of this frame (by name), before the frame goes.
    virtual void ForgetUndoSnapshots(rm::Frame* frame) = 0;
    // The 3D view empties its undo list: the scene its steps were recorded in is gone.
    virtual void ClearUndoList() = 0;
    // The material panel shows the materials of the part of this outline item again.
    virtual void RefreshMaterialPanel(OutlineItemId item) = 0;
    // The main frame runs one of its own commands (the toolbar's ids, e.g. 32788) as if
    // the user had chosen it.
    virtual void RunFrameCommand(unsigned commandId) = 0;
};

// What the File commands (scene::DocumentCommands) ask of the windows around the document.
class IDocumentWindows {
public:
    virtual ~IDocumentWindows() = default;
    // The scene file dialogs: a path, or nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> ChooseSceneToOpen() = 0;
    virtual std::optional<std::filesystem::path> ChooseSceneToSave(const std::filesystem::path& suggested) = 0;
    // After a new scene: the main view's initial update (a fresh outline with the character item).
    virtual void NewSceneShown() = 0;
    // Title, modified flag or recent files changed: the caption and the File menu follow.
    virtual void DocumentStateChanged() = 0;
};

// --- dialogs core logic opens ---------------------------------------------------------

// What the render dialog asks and the render draws (section "render" of the settings keeps
// them for the next time). A new choice goes at the end with its default, so the brace
// lists that name the earlier ones keep their meaning; ReadRenderChoices and
// WriteRenderChoices carry it to the settings, the dialog's rules to its controls.
struct RenderChoices {
    std::string name;  // output path, Shift-JIS
    int width = 640;
    int height = 480;
    bool antialias = true;
    bool smooth = false;
    bool transparent = false;  // keep what the scene does not cover see-through (PNG only)
    // The picture's style by the number the settings keep (render::Style: 0 shaded, 1 line
    // art, 2 toon, 3 value study, 4 part colours, 5 depth) and each style's own option.
    int style = 0;
    int lineWidth = 2;  // line art and toon: output pixels, 1-8
    int bands = 3;      // toon: 2-4
    int values = 3;     // value study: 3 or 5
    bool groundShadow = false;
    int turnaround = 0;  // views on one sheet: 2, 3, 4 or 8; 0 for the one picture from the camera
    // Not a choice but what the dialog must know: the render draws the background picture
    // over everything, so nothing is left to see through.
    bool backgroundPicture = false;
    friend bool operator==(const RenderChoices&, const RenderChoices&) = default;
};

class IRenderDialogPort {
public:
    virtual ~IRenderDialogPort() = default;
    // Modal. Shown with the current values; the user's values on OK, nullopt on cancel.
    // Core, not the dialog, writes the settings.
    virtual std::optional<RenderChoices> Ask(const RenderChoices& current) = 0;
};

// --- showing a rendered frame ---------------------------------------------------------

class IFramePresenter {
public:
    virtual ~IFramePresenter() = default;
    // The 3D view's device finished a frame: copy `area` of `picture` (32-bit XRGB, device
    // pixels) to the screen. The surface is valid only during the call.
    virtual void Present(const dd::Surface& picture, const dd::Rect& area) = 0;
};

// --- other programs -------------------------------------------------------------------

class IProcessPort {
public:
    virtual ~IProcessPort() = default;
    // Starts `program` with `arguments` (argv[1..], never through a shell) and does not wait.
    // False when it could not be started.
    virtual bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;
};

// --- the seam -------------------------------------------------------------------------

// Whether the main view has run its first initial update. Before that, the document sets
// up no outline and opens no scene file; the window code says it explicitly, core never
// guesses it from a pointer.
enum class MainViewState { NotInitialised, Initialised };

// The ports core reaches. Every pointer is never null: each starts at a headless
// implementation (message boxes answered by their safe default, Shift up, no progress
// window, notices and requests dropped, render dialog cancelled, no program started) and
// the GUI or a test replaces it.
struct Ports {
    IMessageBoxPort* messageBox;
    IKeyboardPort* keyboard;
    IWaitCursorPort* waitCursor;
    IProgressPort* progress;
    IWindowNotices* notices;
    IWindowRequests* requests;
    IRenderDialogPort* renderDialog;
    IFramePresenter* presenter;
    IProcessPort* processes;
    MainViewState mainView = MainViewState::NotInitialised;
    IDocumentWindows* documentWindows = nullptr;  // headless: cancelled dialogs, nothing told
};

Ports& GetPorts();
// The headless set, for building a set of one's own.
Ports HeadlessPorts();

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
MsgAnswer MessageBox(const text::CoreText& text, const text::CoreText& caption,
                     MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
bool IsShiftDown();
bool IsMainViewInitialised();
void SetMainViewState(MainViewState state);
IWindowRequests& Requests();

class WaitCursor {
public:
    WaitCursor() { GetPorts().waitCursor->Begin(); }
    ~WaitCursor() { GetPorts().waitCursor->End(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The progress dialog of the operation in progress, or null; nested steps (part loading,
// the model reader) report into it. Set and cleared only by ProgressScope.
extern IProgressDialog* g_pCurrentProgress;

// One long operation's progress dialog: made and created (owned by the main window unless
// told otherwise), captioned, published in g_pCurrentProgress, and on every way out
// (exceptions included) closed, destroyed and unpublished: g_pCurrentProgress goes back to
// what it was before, so an operation nested in another leaves the outer one's dialog
// published.
class ProgressScope {
public:
    enum class Owner { MainWindow, None };
    explicit ProgressScope(const text::CoreText& caption, Owner owner = Owner::MainWindow);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    IProgressDialog* operator->() const { return m_dialog.get(); }
    IProgressDialog* Get() const { return m_dialog.get(); }
    // Closes and unpublishes now, for steps that must follow the close; the destructor then
    // does nothing more.
    void Close();

private:
    std::unique_ptr<IProgressDialog> m_dialog;
    IProgressDialog* m_previous = nullptr;
};

// The answer a message box gets when nobody is there to click: the choice that ends the
// operation (Cancel, Abort, No), or OK when that is the only button.
MsgAnswer DefaultAnswer(MsgButtons buttons);

}  // namespace corvina::ui
