#pragma once
// In-memory ports for tests and command-line tools: message boxes are recorded and
// answered from a script, the Shift key is a flag, progress calls are recorded.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ports.h"

namespace corvina::ui {

struct ShownMessage {
    std::string text;     // Shift-JIS, as shown
    std::string caption;  // Shift-JIS
    MsgButtons buttons;
    MsgIcon icon;
};

class MemoryMessageBox final : public IMessageBoxPort {
public:
    MsgAnswer Show(std::string_view text, std::string_view caption, MsgButtons buttons,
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
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    int minimum = 0, maximum = 100, position = 0;
    int setPosCalls = 0;
    bool created = false, closed = false;
};

class MemoryProgressPort final : public IProgressPort {
public:
    std::unique_ptr<IProgressDialog> MakeDialog() override;
    std::vector<std::shared_ptr<ProgressRecord>> dialogs;
};

// Prints progress on a terminal (standard error): the caption, then the percentage,
// rewriting one line, at most a few times a second.
class ConsoleProgressPort final : public IProgressPort {
public:
    std::unique_ptr<IProgressDialog> MakeDialog() override;
};

struct PostedMessage {
    WindowId target;
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
    bool sent;
};

class MemoryWindowMessages final : public IWindowMessagePort {
public:
    void Post(WindowId target, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    void Send(WindowId target, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    std::vector<PostedMessage> messages;
};

// A full set of in-memory ports, installed for the life of the object.
class MemoryPorts {
public:
    MemoryPorts();
    MemoryMessageBox messageBox;
    MemoryKeyboard keyboard;
    MemoryWaitCursor waitCursor;
    MemoryProgressPort progress;
    MemoryWindowMessages windows;

private:
    ScopedPorts m_scope;
};

}  // namespace corvina::ui
