// The JVM in this program handles SIGSEGV itself (safepoints, implicit null checks), keeps its
// own allocations until the process ends, and is not built for ThreadSanitizer (its locks and
// atomics are invisible to it). The sanitizers leave the JVM alone and still watch our code.
// The runtimes ask the program for these; without a sanitizer nothing calls them.

extern "C" {

const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }
const char* __tsan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
const char* __tsan_default_suppressions() {
    return "race:libjvm.so\ncalled_from_lib:libjvm.so\nthread:libjvm.so\n";
}

}  // extern "C"
