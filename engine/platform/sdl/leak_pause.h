// Mesa's GL driver keeps a few allocations for the life of the process, made while a context
// starts and while it draws. Under the leak checker of sanitizer builds those would fail every
// run that drew a picture, and they cannot be matched by library name (the driver has no frame
// pointers), so the checker is paused around calls into the driver instead. Without a
// sanitizer this does nothing.
#pragma once

extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace qm {

struct LeakCheckPause {
    LeakCheckPause() {
        if (__lsan_disable) __lsan_disable();
    }
    ~LeakCheckPause() {
        if (__lsan_enable) __lsan_enable();
    }
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

}  // namespace qm
