#pragma once
// Core's own implementations of seam ports that need no window: the console ports of the
// command-line programs (message boxes and progress on standard error, in the terminal's
// UTF-8) and the process port every program uses to start another one.
#include <string>

#include "platform/ui/ports.h"

namespace corvina::ui {

// Starts programs through the operating system: an argument vector, never a shell.
class SystemProcesses final : public IProcessPort {
public:
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
};

// Each box becomes one line "program: caption: text" (line breaks as blanks) and takes the
// answer that ends the operation, as nobody is there to click.
class ConsoleMessageBox final : public IMessageBoxPort {
public:
    explicit ConsoleMessageBox(std::string program) : m_program(std::move(program)) {}
    MsgAnswer Show(const text::CoreText& text, const text::CoreText& caption, MsgButtons buttons, MsgIcon icon) override;
    int shown = 0;
    int errors = 0;  // boxes with the error icon

private:
    std::string m_program;
};

// The progress dialog as one line of standard error, rewritten in place a few times a
// second: "caption: text NN%".
class ConsoleProgress final : public IProgressPort {
public:
    std::unique_ptr<IProgressDialog> MakeDialog() override;
};

// The ports of a command-line program, installed for the life of the object: console
// message boxes and progress; every other port stays headless (no windows, no
// program started).
class ConsolePorts {
public:
    explicit ConsolePorts(std::string program);
    ConsoleMessageBox messageBox;
    ConsoleProgress progress;

private:
    static Ports Make(ConsoleMessageBox& messageBox, ConsoleProgress& progress);
    ScopedPorts m_scope;
};

}  // namespace corvina::ui
