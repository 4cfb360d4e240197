#include <cstdio>

// The window joins with its own change; until then the program says so.
int main() {
    std::fputs("swivex-demo: the demonstration window is not built yet\n", stderr);
    return 1;
}
