#pragma once
// The recording doubles of the window seam: every port of ports.h in memory, for tests.
// Message boxes and the render dialog answer from a script, the Shift key is a flag, and
// every call is recorded in order for a test to read back.
#include <deque>
#include <functional>
#include <map>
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

struct PostedMessage {
    WindowId target;
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
    bool sent;
};

// Records every message in call order. Posted messages also wait in `pending` until
// DeliverPosted hands them, oldest first, to `onDeliver`; a sent message goes to
// `onDeliver` at once, ahead of the pending ones, as the seam's contract says.
class MemoryWindowMessages final : public IWindowMessagePort {
public:
    void Post(WindowId target, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    void Send(WindowId target, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    // Delivers what was posted, including what delivery itself posts; returns the count.
    size_t DeliverPosted();
    std::vector<PostedMessage> messages;
    std::deque<PostedMessage> pending;
    std::function<void(const PostedMessage&)> onDeliver;
};

// The parts tree in memory, keeping every handle rule of ITreePort.
class MemoryTree final : public ITreePort {
public:
    TreeItem InsertItem(std::string_view text, int image, int selectedImage, TreeItem parent,
                        TreeItem after = kTreeLast) override;
    bool DeleteItem(TreeItem item) override;
    void DeleteAllItems() override;

    std::string GetItemText(TreeItem item) const override;
    bool SetItemText(TreeItem item, std::string_view text) override;
    bool SetItemImage(TreeItem item, int image, int selectedImage) override;
    bool GetItemImage(TreeItem item, int* image, int* selectedImage) const override;
    bool SetCheck(TreeItem item, bool checked) override;
    bool GetCheck(TreeItem item) const override;
    bool SetItemData(TreeItem item, uintptr_t data) override;
    uintptr_t GetItemData(TreeItem item) const override;

    TreeItem GetRootItem() const override;
    TreeItem GetParentItem(TreeItem item) const override;
    TreeItem GetChildItem(TreeItem item) const override;
    TreeItem GetNextSiblingItem(TreeItem item) const override;
    TreeItem GetPrevSiblingItem(TreeItem item) const override;

    bool Expand(TreeItem item, TreeExpand how) override;
    bool IsExpanded(TreeItem item) const override;
    bool SelectItem(TreeItem item) override;
    TreeItem GetSelectedItem() const override { return m_selected; }
    bool EnsureVisible(TreeItem item) override;

    void SetItemHeight(int height) override { itemHeight = height; }
    void UseSharedImageList() override { usesSharedImages = true; }

    bool Exists(TreeItem item) const { return m_nodes.count(item) != 0; }
    size_t Count() const { return m_nodes.size(); }
    // The items of the whole tree in display order (depth first).
    std::vector<TreeItem> AllItems() const;

    int itemHeight = 0;
    bool usesSharedImages = false;
    TreeItem lastEnsuredVisible = 0;

private:
    struct Node {
        std::string text;
        int image = 0, selectedImage = 0;
        bool checked = false, expanded = false;
        uintptr_t data = 0;
        TreeItem parent = kTreeRoot;
        std::vector<TreeItem> children;
    };
    const Node* Find(TreeItem item) const;
    Node* Find(TreeItem item);
    std::vector<TreeItem>* ChildList(TreeItem parent);
    const std::vector<TreeItem>* ChildList(TreeItem parent) const;
    void Collect(TreeItem item, std::vector<TreeItem>& out) const;

    std::map<TreeItem, Node> m_nodes;
    std::vector<TreeItem> m_top;
    TreeItem m_next = 0x1000;
    TreeItem m_selected = 0;
};

struct WindowRequest {
    enum class Kind { RefreshToolbar, ForgetUndoSnapshots, ClearUndoList, RefreshMaterialPanel, RunFrameCommand };
    Kind kind;
    rm::Frame* frame = nullptr;  // ForgetUndoSnapshots
    TreeItem item = 0;           // RefreshMaterialPanel
    unsigned command = 0;        // RunFrameCommand
};

class MemoryWindowRequests final : public IWindowRequests {
public:
    void RefreshToolbar() override;
    void ForgetUndoSnapshots(rm::Frame* frame) override;
    void ClearUndoList() override;
    void RefreshMaterialPanel(TreeItem item) override;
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
    MemoryWindowMessages windows;
    MemoryWindowRequests requests;
    MemoryRenderDialog renderDialog;
    MemoryPresenter presenter;
    MemoryProcesses processes;
    MemoryTree tree;

private:
    ScopedPorts m_scope;
};

}  // namespace corvina::ui
