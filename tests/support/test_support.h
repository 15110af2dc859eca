// Shared test fixture: a fresh engine per test, the trace captured in memory, and helpers to
// run frames on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/scene.h"

namespace qm::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs n frames of 1/60 s.
    void frames(int n);
    // Runs frames until `seconds` of game time have passed (rounded to whole frames).
    void wait(double seconds);
    // A scene already running (its first frame done), for tests that only need a stage.
    Scene* stage();

    // Trace lines so far, and those whose "ev" is `ev`.
    const std::vector<std::string>& lines() const { return lines_; }
    std::vector<std::string> events(const std::string& ev) const;
    void clearTrace() { lines_.clear(); }
    // A fresh temporary directory for this test.
    std::string tempDir();

    std::vector<std::string> lines_;
    std::vector<std::string> dirs_;
};

// Content built by the build (QM_BUILD_DIR/content), or "" when it is not there.
std::string builtContent();

}  // namespace qm::test
