// Replays every saved input of every fuzz target: the crash inputs kept in regressions/<name>/
// and the committed seeds in corpus/<name>/. A crash or sanitizer report fails the run.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

namespace {

// A folder that cannot be opened gives an empty list, so a target may lack either kind of input.
// Sorting fixes the replay order, which readdir() leaves unspecified.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n.empty() || n[0] == '.' || n == "README.md") continue;
            out.push_back(dir + "/" + n);
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Binary mode and stream-buffer iterators keep whitespace and NUL bytes, so the target gets the
// input exactly as saved.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> listedTargets() {
    std::set<std::string> out;
    std::istringstream in(QM_FUZZ_TARGET_LIST);
    std::string name;
    while (std::getline(in, name, ',')) out.insert(name);
    return out;
}

}  // namespace

// Every target named in the build is compiled in here, with its dictionary.
TEST(FuzzReplay, EveryListedTargetIsHereWithADictionary) {
    std::set<std::string> registered;
    for (const auto& t : qm::fuzz::targets()) registered.insert(t.name);
    // Comparing whole sets fails both ways: for a listed name that did not register and for a
    // registered one that is not listed.
    EXPECT_EQ(registered, listedTargets());
    for (const auto& name : listedTargets()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::ifstream(std::string(QM_FUZZ_DIR) + "/dict/" + name + ".dict").good());
    }
}

TEST(FuzzReplay, SavedInputsRunCleanly) {
    size_t inputs = 0;
    for (const auto& t : qm::fuzz::targets()) {
        // Remembers the running total so the summary can show this target's share: 12 before and
        // 15 after prints 3.
        const size_t before = inputs;
        for (const char* kind : {"regressions", "corpus"}) {
            for (const auto& path : filesIn(std::string(QM_FUZZ_DIR) + "/" + kind + "/" + t.name)) {
                // Names the input if the expectation below fails. A target that aborts ends the
                // whole process, so later inputs do not run.
                SCOPED_TRACE(path);
                const std::string bytes = readFile(path);
                EXPECT_EQ(t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
                ++inputs;
            }
        }
        std::printf("%s: %zu inputs\n", t.name.c_str(), inputs - before);
    }
    // Without this, a wrong QM_FUZZ_DIR would yield empty lists and the test would pass having run
    // nothing.
    EXPECT_GT(inputs, 0u);
}
