// The leak check in a program whose dlopened library keeps a thread-local heap block that
// starts 16 bytes into a page (a large block with the smallest redzone, as the test runs it):
// the layout that once made the leak checker's tracer die on signal 11 at the exit of drawing
// runs. The check must finish and find nothing.
//   tls_leak_check LIBRARY
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

extern "C" int __lsan_do_recoverable_leak_check();

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tls_leak_check LIBRARY\n");
        return 2;
    }
    void* lib = dlopen(argv[1], RTLD_NOW);
    auto touch = lib ? reinterpret_cast<char* (*)()>(dlsym(lib, "qm_tls_block_touch")) : nullptr;
    if (!touch) {
        std::fprintf(stderr, "tls_leak_check: %s\n", dlerror());
        return 2;
    }
    const uintptr_t at = reinterpret_cast<uintptr_t>(touch());
    std::printf("thread-local block at page offset %u\n", unsigned(at % 4096));
    if (at % 4096 != 16) {
        // Without that layout the check below proves nothing.
        std::fprintf(stderr, "tls_leak_check: the block is not 16 bytes into a page\n");
        return 1;
    }
    const int leaks = __lsan_do_recoverable_leak_check();
    std::printf("leak check done: %s\n", leaks ? "leaks" : "none");
    return leaks ? 1 : 0;
}
