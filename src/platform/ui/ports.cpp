/*
 * Holds the one port set that core reaches. GetPorts starts it as the headless set, and
 * ScopedPorts replaces it and puts the old one back. The free functions forward to whatever set is
 * installed. ProgressScope keeps g_pCurrentProgress pointing at the innermost open progress
 * dialog, and DefaultAnswer chooses the answer when nobody clicks.
 */
#include "platform/ui/ports.h"

#include "platform/ui/memory_ports.h"

namespace corvina::ui {

// Null while no ProgressScope is open.
IProgressDialog* g_pCurrentProgress = nullptr;

namespace {

// What core gets before the GUI or a test installs its own ports: nobody clicks, so
// every box takes the answer that ends the operation, and no progress window exists.
class HeadlessMessageBox final : public IMessageBoxPort {
public:
    // Answers at once with the choice that ends the operation, e.g. OkCancel gives Cancel.
    MsgAnswer Show(const text::CoreText&, const text::CoreText&, MsgButtons buttons, MsgIcon) override {
        return DefaultAnswer(buttons);
    }
};

class HeadlessKeyboard final : public IKeyboardPort {
public:
    bool IsShiftDown() override { return false; }
};

class HeadlessWaitCursor final : public IWaitCursorPort {
public:
    void Begin() override {}
    void End() override {}
};

class HeadlessProgressDialog final : public IProgressDialog {
public:
    // Reports that no window was made; the remaining calls do nothing, so core can still drive the
    // dialog.
    bool Create(bool) override { return false; }
    void SetCaption(const text::CoreText&) override {}
    void SetText(const text::CoreText&) override {}
    void SetRange(int, int) override {}
    void SetPos(int) override {}
    void Close() override {}
};

class HeadlessProgressPort final : public IProgressPort {
public:
    std::unique_ptr<IProgressDialog> MakeDialog() override {
        return std::make_unique<HeadlessProgressDialog>();
    }
};

class HeadlessNotices final : public IWindowNotices {
public:
    void PostSceneChanged() override {}
    void PostSelectPart(OutlineItemId) override {}
    void SendSelectPart(OutlineItemId) override {}
    void PostPartSelected(OutlineItemId) override {}
    void SendPartSelected(OutlineItemId) override {}
    void PostSettingsChanged() override {}
    void SendLightsChanged() override {}
    void SendOptionsChanged() override {}
};

class HeadlessRequests final : public IWindowRequests {
public:
    void RefreshToolbar() override {}
    void ForgetUndoSnapshots(rm::Frame*) override {}
    void ClearUndoList() override {}
    void RefreshMaterialPanel(OutlineItemId) override {}
    void RunFrameCommand(unsigned) override {}
};

class HeadlessDocumentWindows final : public IDocumentWindows {
public:
    std::optional<std::filesystem::path> ChooseSceneToOpen() override { return std::nullopt; }
    std::optional<std::filesystem::path> ChooseSceneToSave(const std::filesystem::path&) override { return std::nullopt; }
    void NewSceneShown() override {}
    void DocumentStateChanged() override {}
};

class HeadlessRenderDialog final : public IRenderDialogPort {
public:
    std::optional<RenderChoices> Ask(const RenderChoices&) override { return std::nullopt; }
};

class HeadlessPresenter final : public IFramePresenter {
public:
    void Present(const dd::Surface&, const dd::Rect&) override {}
};

class HeadlessProcesses final : public IProcessPort {
public:
    // Nothing is ever started, so every start reports failure.
    bool Start(const std::filesystem::path&, const std::vector<std::string>&) override { return false; }
};

}  // namespace

// The implementations are function-local statics, so every call returns pointers to the same
// objects, which live until the program ends.
Ports HeadlessPorts() {
    static HeadlessMessageBox messageBox;
    static HeadlessKeyboard keyboard;
    static HeadlessWaitCursor waitCursor;
    static HeadlessProgressPort progress;
    static HeadlessNotices notices;
    static HeadlessRequests requests;
    static HeadlessRenderDialog renderDialog;
    static HeadlessPresenter presenter;
    static HeadlessProcesses processes;
    static HeadlessDocumentWindows documentWindows;
    return Ports{&messageBox, &keyboard,     &waitCursor, &progress,  &notices,
                 &requests,   &renderDialog, &presenter,  &processes,
                 MainViewState::NotInitialised, &documentWindows};
}

Ports& GetPorts() {
    // Built from the headless set on first use; every port pointer starts non-null.
    static Ports ports = HeadlessPorts();
    return ports;
}

// The whole set is saved, main view state included, and restored on destruction. Scopes must
// therefore end in the reverse order they began, or an older set comes back while a newer scope is
// still open.
ScopedPorts::ScopedPorts(const Ports& ports) : m_saved(GetPorts()) { GetPorts() = ports; }
ScopedPorts::~ScopedPorts() { GetPorts() = m_saved; }

MsgAnswer MessageBox(const text::CoreText& text, const text::CoreText& caption, MsgButtons buttons, MsgIcon icon) {
    return GetPorts().messageBox->Show(text, caption, buttons, icon);
}

bool IsShiftDown() { return GetPorts().keyboard->IsShiftDown(); }

bool IsMainViewInitialised() { return GetPorts().mainView == MainViewState::Initialised; }

void SetMainViewState(MainViewState state) { GetPorts().mainView = state; }

IWindowRequests& Requests() { return *GetPorts().requests; }

ProgressScope::ProgressScope(const text::CoreText& caption, Owner owner)
    : m_dialog(GetPorts().progress->MakeDialog()), m_previous(g_pCurrentProgress) {
    // Only Owner::MainWindow asks for the main frame to be disabled.
    m_dialog->Create(owner == Owner::MainWindow);
    m_dialog->SetCaption(caption);
    g_pCurrentProgress = m_dialog.get();
}

ProgressScope::~ProgressScope() { Close(); }

void ProgressScope::Close() {
    // A second call, including the destructor's after an explicit Close, finds m_dialog empty and
    // returns.
    if (!m_dialog) return;
    // Unpublished first: nothing may report into a dialog that is going away.
    if (g_pCurrentProgress == m_dialog.get()) g_pCurrentProgress = m_previous;
    m_dialog->Close();
    m_dialog.reset();
}

// Chooses the button that ends the operation: Cancel where it exists, otherwise Abort or No, and
// Ok when that is the only button.
MsgAnswer DefaultAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return MsgAnswer::Ok;
        case MsgButtons::OkCancel: return MsgAnswer::Cancel;
        case MsgButtons::RetryCancel: return MsgAnswer::Cancel;
        case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
        case MsgButtons::YesNo: return MsgAnswer::No;
        case MsgButtons::YesNoCancel: return MsgAnswer::Cancel;
    }
    // Reached only for a value outside the listed enumerators.
    return MsgAnswer::Cancel;
}

}  // namespace corvina::ui
