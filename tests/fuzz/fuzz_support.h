// What every fuzz target shares: the entry point (libFuzzer's, or a registry the replay test
// walks), one engine per process on the built content, and a trace that must stay JSON.
//
// A target is one file:
//
//   #include "tests/fuzz/fuzz_support.h"
//   QM_FUZZ_TARGET(scene) {
//       ... use data, size ...
//       return 0;
//   }
//
// Built with QM_FUZZ_REPLAY the same file registers itself under its name instead, so the
// replay test runs the saved inputs through exactly the code the fuzzer ran.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qm::fuzz {

using TargetFn = int (*)(const uint8_t* data, size_t size);

struct Target {
    std::string name;
    TargetFn run;
};

// Registration for the replay test; returns true so it can initialise a static.
bool registerTarget(const char* name, TargetFn run);
const std::vector<Target>& targets();

// The engine the targets run in, made on first use: content root and search paths as the
// game has them, settings in memory, no picture back-end, and a trace whose every line is
// checked to be a JSON object (an abort otherwise, which the fuzzer reports).
void ensureEngine();
// Also gives every trace line to `observer` (null: none) after it has been checked.
void setTraceObserver(std::function<void(const std::string& line)> observer);
// Fresh engine state between inputs: the running scene, pending actions and posted tasks go.
void resetStage();
// Runs `n` frames of the loop and, after each, fills a draw list from the running scene.
void framesAndDraw(int n);
// A private folder for this process (made on first use, removed at exit).
const std::string& scratchDir();
// The engine's content root: inside scratchDir(), linking to the real content's folders.
const std::string& contentDir();
// Writes `data` to `name` inside scratchDir() (or, for writeContent, contentDir(), where the
// engine finds it by that name) and returns the full path.
std::string writeScratch(const std::string& name, const uint8_t* data, size_t size);
std::string writeContent(const std::string& name, const uint8_t* data, size_t size);
std::string writeFile(const std::string& path, const uint8_t* data, size_t size);

}  // namespace qm::fuzz

#define QM_FUZZ_CAT_(a, b) a##b
#define QM_FUZZ_CAT(a, b) QM_FUZZ_CAT_(a, b)

#ifdef QM_FUZZ_REPLAY
#define QM_FUZZ_EXPORT_(name)                                          \
    [[maybe_unused]] static const bool QM_FUZZ_CAT(qmFuzzReg_, name) = \
        qm::fuzz::registerTarget(#name, QM_FUZZ_CAT(qmFuzzOne_, name));
#else
#define QM_FUZZ_EXPORT_(name)                                                 \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        return QM_FUZZ_CAT(qmFuzzOne_, name)(data, size);                     \
    }
#endif

#define QM_FUZZ_TARGET(name)                                                    \
    static int QM_FUZZ_CAT(qmFuzzOne_, name)(const uint8_t* data, size_t size); \
    QM_FUZZ_EXPORT_(name)                                                       \
    static int QM_FUZZ_CAT(qmFuzzOne_, name)(const uint8_t* data, size_t size)
