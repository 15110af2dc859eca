// Helpers for the automation and drawing tests: plain-colour nodes, pictures written on the
// fly, a headless frame loop that plays a script as the program does, and pixel reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/automation/script.h"
#include "engine/automation/script_player.h"
#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "tests/support/test_support.h"

namespace qm::test {

// A rectangle of one colour over its content size.
class ColourBox : public Node {
public:
    static std::shared_ptr<ColourBox> create(Size size, Color3B c);
    const char* className() const override { return "ColourBox"; }
    void draw(DrawList& list, const Affine& world, uint8_t opacity) override;
};

// Writes a w x h PNG of one colour into `dir` and returns its path.
std::string writePicture(const std::string& dir, const std::string& name, int w, int h, Color3B c,
                         uint8_t alpha = 255);

// Parses `text` (a failure fails the test) and plays it the way the program's loop does:
// beginFrame, the script's part, endFrame, until the script ends or fails.
automation::ScriptPlayer::Status play(const std::string& text, const std::string& shots,
                                      std::string* error = nullptr,
                                      automation::ScriptPlayer::Hooks hooks = {});

struct Picture {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    bool load(const std::string& path);
    // The pixel under a design-space point (origin bottom-left, 960 x 640 stretched).
    Color3B atDesign(float x, float y) const;
};

// Colours within a few steps of each other (filtering and blending round).
::testing::AssertionResult near(Color3B got, Color3B want, int tolerance = 3);

}  // namespace qm::test
