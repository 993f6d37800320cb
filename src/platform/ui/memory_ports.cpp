#include "platform/ui/memory_ports.h"

#include <chrono>
#include <cstdio>

namespace corvina::ui {

MsgAnswer MemoryMessageBox::Show(std::string_view text, std::string_view caption, MsgButtons buttons,
                                 MsgIcon icon) {
    shown.push_back({std::string(text), std::string(caption), buttons, icon});
    if (onShow) onShow(shown.back());
    if (m_script.empty()) return DefaultAnswer(buttons);
    MsgAnswer answer = m_script.front();
    m_script.pop_front();
    return answer;
}

bool MemoryKeyboard::IsShiftDown() {
    ++queries;
    if (shiftDownFromQuery > 0 && queries >= shiftDownFromQuery) return true;
    return shiftDown;
}

namespace {

class MemoryProgressDialog final : public IProgressDialog {
public:
    explicit MemoryProgressDialog(std::shared_ptr<ProgressRecord> record) : m_record(std::move(record)) {}
    bool Create(bool) override { m_record->created = true; return true; }
    void SetCaption(std::string_view caption) override { m_record->captions.emplace_back(caption); }
    void SetText(std::string_view text) override { m_record->texts.emplace_back(text); }
    void SetRange(int minimum, int maximum) override {
        m_record->minimum = static_cast<uint16_t>(minimum);
        m_record->maximum = static_cast<uint16_t>(maximum);
    }
    void SetPos(int position) override { m_record->position = position; ++m_record->setPosCalls; }
    void Close() override { m_record->closed = true; }

private:
    std::shared_ptr<ProgressRecord> m_record;
};

class ConsoleProgressDialog final : public IProgressDialog {
public:
    ~ConsoleProgressDialog() override { Close(); }
    bool Create(bool) override { return true; }
    void SetCaption(std::string_view caption) override { m_caption = caption; m_lastPrint = {}; }
    void SetText(std::string_view) override {}
    void SetRange(int minimum, int maximum) override {
        m_min = static_cast<uint16_t>(minimum);
        m_max = static_cast<uint16_t>(maximum);
    }
    void SetPos(int position) override {
        auto now = std::chrono::steady_clock::now();
        if (now - m_lastPrint < std::chrono::milliseconds(200)) return;
        m_lastPrint = now;
        int span = m_max > m_min ? m_max - m_min : 1;
        int percent = static_cast<int>(100LL * (position - m_min) / span);
        std::fprintf(stderr, "\r%s %3d%%", m_caption.c_str(), percent);
        m_open = true;
    }
    void Close() override {
        if (m_open) std::fputc('\n', stderr);
        m_open = false;
    }

private:
    std::string m_caption;
    int m_min = 0, m_max = 100;
    bool m_open = false;
    std::chrono::steady_clock::time_point m_lastPrint{};
};

}  // namespace

std::unique_ptr<IProgressDialog> MemoryProgressPort::MakeDialog() {
    dialogs.push_back(std::make_shared<ProgressRecord>());
    return std::make_unique<MemoryProgressDialog>(dialogs.back());
}

std::unique_ptr<IProgressDialog> ConsoleProgressPort::MakeDialog() {
    return std::make_unique<ConsoleProgressDialog>();
}

void MemoryWindowMessages::Post(WindowId target, unsigned message, uintptr_t wParam, intptr_t lParam) {
    messages.push_back({target, message, wParam, lParam, false});
}

void MemoryWindowMessages::Send(WindowId target, unsigned message, uintptr_t wParam, intptr_t lParam) {
    messages.push_back({target, message, wParam, lParam, true});
}

MemoryPorts::MemoryPorts() : m_scope(Ports{&messageBox, &keyboard, &waitCursor, &progress, &windows}) {}

}  // namespace corvina::ui
