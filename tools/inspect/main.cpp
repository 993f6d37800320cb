// corvina-inspect: checks Corvina's readers on content files and against other programs.
#include <cstdio>
#include <cstring>

#include "inspect.h"

namespace {

// `name` is matched against the first argument, `run` gets the arguments after it, and `usage` is
// one line of the help text.
struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
};

const Command kCommands[] = {
    {"jpeg", corvina::inspect::InspectJpeg, "jpeg IN.jpg OUT.bmp [--depth 8|16|24|32]"},
    {"bmp", corvina::inspect::InspectBmp, "bmp IN.bmp OUT.bmp"},
    {"model", InspectModel, "model IN.x"},
};

int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const auto& c : kCommands) std::fprintf(stderr, "  corvina-inspect %s\n", c.usage);
    return 2;
}

}  // namespace

// The first command whose name equals argv[1] runs with argc - 2 and argv + 2, so its argv[0] is
// its own first argument; no command or an unknown one prints every usage and gives 2.
int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    for (const auto& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    std::fprintf(stderr, "corvina-inspect: unknown command \"%s\"\n", argv[1]);
    return Usage();
}
