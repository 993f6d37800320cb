/*
 * Implements the console and process ports declared in the header. Console message boxes print one
 * line to standard error, count boxes shown and error boxes, and return a default answer without
 * waiting. The console progress dialog keeps a single status line on standard error.
 * ConsolePorts::Make starts from the headless ports and replaces only the message-box and progress
 * entries. The constructor then installs that set through a ScopedPorts member.
 */
#include "platform/ui/system_ports.h"

#include <chrono>
#include <cstdio>

#include "platform/os/system.h"
#include "platform/text/sjis.h"

namespace corvina::ui {

bool SystemProcesses::Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    return os::StartProgram(program, arguments);
}

MsgAnswer ConsoleMessageBox::Show(const text::CoreText& text, const text::CoreText& caption, MsgButtons buttons,
                                  MsgIcon icon) {
    std::string line = text::SjisToUtf8(text.Sjis());
    // Shift-JIS text is converted to UTF-8 first, so the scan for line breaks runs on the UTF-8
    // bytes.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "%s: %s: %s\n", m_program.c_str(), text::SjisToUtf8(caption.Sjis()).c_str(), line.c_str());
    ++shown;
    if (icon == MsgIcon::Error) ++errors;
    // The answer depends only on the buttons offered, so a caller that branches on the reply
    // always takes the same path under the console.
    return DefaultAnswer(buttons);
}

namespace {

class ConsoleProgressDialog final : public IProgressDialog {
public:
    ~ConsoleProgressDialog() override { Close(); }
    bool Create(bool) override { return true; }
    void SetCaption(const text::CoreText& caption) override { m_caption = text::SjisToUtf8(caption.Sjis()); }
    void SetText(const text::CoreText& text) override { m_text = text::SjisToUtf8(text.Sjis()); }
    void SetRange(int minimum, int maximum) override {
        m_min = static_cast<uint16_t>(minimum);
        m_max = static_cast<uint16_t>(maximum);
    }
    void SetPos(int position) override {
        const auto now = std::chrono::steady_clock::now();
        // The first call after opening or closing always prints. Later calls within 200 ms of the
        // last printed line are dropped, so a tight loop cannot flood the terminal.
        if (m_open && now - m_lastPrint < std::chrono::milliseconds(200)) return;
        m_lastPrint = now;
        // An empty or reversed range uses a span of 1 rather than dividing by zero. For example,
        // range 0..100 with position 37 prints 37%; range 5..5 with position 6 prints 100%.
        const int span = m_max > m_min ? m_max - m_min : 1;
        const int percent = static_cast<int>(100LL * (position - m_min) / span);
        // The carriage return and the erase-to-end-of-line escape make each call overwrite the
        // previous status instead of adding a line.
        std::fprintf(stderr, "\r\033[K%s: %s %3d%%", m_caption.c_str(), m_text.c_str(), percent);
        m_open = true;
    }
    void Close() override {
        // Ends the status line only if one was printed, so later output starts on a fresh line and
        // an unused dialog writes nothing.
        if (m_open) std::fputc('\n', stderr);
        m_open = false;
    }

private:
    std::string m_caption, m_text;
    int m_min = 0, m_max = 100;
    bool m_open = false;
    std::chrono::steady_clock::time_point m_lastPrint{};
};

}  // namespace

std::unique_ptr<IProgressDialog> ConsoleProgress::MakeDialog() { return std::make_unique<ConsoleProgressDialog>(); }

Ports ConsolePorts::Make(ConsoleMessageBox& messageBox, ConsoleProgress& progress) {
    // Every port other than these two keeps its headless value.
    Ports ports = HeadlessPorts();
    ports.messageBox = &messageBox;
    ports.progress = &progress;
    return ports;
}

// Members are built in declaration order, so messageBox and progress exist before m_scope takes
// their addresses. Reordering the fields in the header would hand m_scope pointers to objects not
// yet constructed.
ConsolePorts::ConsolePorts(std::string program)
    : messageBox(std::move(program)), m_scope(Make(messageBox, progress)) {}

}  // namespace corvina::ui
