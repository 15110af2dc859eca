/*
 * Gives each test its own engine and keeps its trace in memory. SetUp starts the engine and sends
 * trace lines to lines_, which events() searches as plain text. The frame helpers drive the runner
 * directly, so game time moves only when a test asks. Folders from tempDir() are noted in dirs_
 * for TearDown, which removes them after the engine is shut down.
 */
#include "tests/support/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/trace.h"

namespace qm::test {

void EngineTest::SetUp() {
    initEngine();
    trace().setSink([this](const std::string& l) { lines_.push_back(l); });
    // Photos a test hands to the gallery go to its own folder, never the user's pictures.
    ::setenv("QM_PICTURES_DIR", (tempDir() + "/pictures").c_str(), 1);
}

void EngineTest::TearDown() {
    shutdownEngine();
    std::error_code ignored;
    for (auto& d : dirs_) std::filesystem::remove_all(d, ignored);
}

void EngineTest::frames(int n) {
    for (int i = 0; i < n; ++i) runner().frame();
}

// Adding 0.5 before the cast rounds to the nearest frame: 0.51 s is 30.6 frames and runs 31.
void EngineTest::wait(double seconds) { frames(int(seconds * 60 + 0.5)); }

Scene* EngineTest::stage() {
    if (!runner().getRunningScene()) {
        runner().runWithScene(Scene::create());
        frames(1);
    }
    return runner().getRunningScene();
}

std::vector<std::string> EngineTest::events(const std::string& ev) const {
    std::vector<std::string> out;
    const std::string needle = "\"ev\":\"" + ev + "\"";
    for (auto& l : lines_)
        if (l.find(needle) != std::string::npos) out.push_back(l);
    return out;
}

std::string EngineTest::tempDir() {
    char tmpl[] = "/tmp/qmtestXXXXXX";
    const char* d = mkdtemp(tmpl);
    dirs_.push_back(d ? d : "/tmp");
    return dirs_.back();
}

std::string builtContent() {
#ifdef QM_BUILD_DIR
    const std::string dir = std::string(QM_BUILD_DIR) + "/content";
    if (Files::isFile(dir + "/misc/home.png") || Files::isFile(dir + "/home.png")) return dir;
#endif
    return "";
}

}  // namespace qm::test
