// Sanitizer defaults, compiled into every program that links the platform in the sanitizer
// builds (CMakeLists.txt). Weak, so that a program with its own defaults keeps them.
//
// The GL driver loads its LLVM with dlopen, and LLVM's thread-local block is then a heap block.
// When such a block starts 16 bytes into a page, the GCC 12 sanitizer runtime takes it for an
// old glibc layout and records the allocator's header in front of it as the block's range; the
// leak check at exit scans that range and its tracer dies on signal 11 (one drawing run in a
// few hundred). So dynamic TLS is left untracked; leak checking itself stays on, and our own
// thread-locals are in static TLS, which is still scanned.
extern "C" __attribute__((weak)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// The GL driver is not built for ThreadSanitizer: its rasteriser threads hand work over with
// atomics the tool cannot see, so their use of locks reads as races inside the driver. The same
// holds for the HTTP server library the tests and tools run on loopback (its worker threads).
extern "C" __attribute__((weak)) const char* __tsan_default_suppressions() {
    return "race:swrast_dri.so\nrace:libcpp-httplib.so\n";
}
