#include "tests/support/test_support.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/core/files.h"
#include "engine/core/trace.h"

namespace qm::test {

void EngineTest::SetUp() {
    initEngine();
    trace().setSink([this](const std::string& l) { lines_.push_back(l); });
}

void EngineTest::TearDown() {
    shutdownEngine();
    for (auto& d : dirs_) {
        const std::string cmd = "rm -rf '" + d + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
}

void EngineTest::frames(int n) {
    for (int i = 0; i < n; ++i) runner().frame();
}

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
