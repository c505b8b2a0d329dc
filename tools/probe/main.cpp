#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvaro-probe COMMAND ARGS...\n");
        return 1;
    }
    std::fprintf(stderr, "kelvaro-probe: unknown command %s\n", argv[1]);
    return 1;
}
