// Leaks on purpose: under the sanitizers this must still be reported, so that the list of
// suppressed system-library leaks can never grow to hide one of ours.
#include <cstdio>

namespace {
int* volatile g_kept = nullptr;
}

int main() {
    g_kept = new int[256];
    g_kept[0] = 1;
    g_kept = nullptr;  // the only pointer gone: a definite leak
    std::puts("leaked 1024 bytes");
    return 0;
}
