/*
 * Implements the helpers that the drawing and automation tests share: they write one-colour
 * pictures, draw one-colour boxes, run a script frame by frame and read pixels back for comparison
 * with a tolerance. A typical test writes or draws a known colour, plays a script that takes a
 * shot, loads the shot into a Picture and checks points with near().
 */
#include "tests/automation/fixture.h"

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/runner.h"
#include "engine/core/texture.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/render/draw_list.h"

namespace qm::test {

std::shared_ptr<ColourBox> ColourBox::create(Size size, Color3B c) {
    auto b = std::make_shared<ColourBox>();
    b->setContentSize(size);
    b->setColor(c);
    return b;
}

void ColourBox::draw(DrawList& list, const Affine& world, uint8_t opacity) {
    const Color3B c = getColor();
    list.rect(world, getContentSize(), c.r, c.g, c.b, opacity);
}

std::string writePicture(const std::string& dir, const std::string& name, int w, int h, Color3B c,
                         uint8_t alpha) {
    installSdlImageCodec();
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = alpha;
    }
    const std::string path = dir + "/" + name + ".png";
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the path.
    EXPECT_TRUE(encodePng(path, px, w, h)) << path;
    return path;
}

automation::ScriptPlayer::Status play(const std::string& text, const std::string& shots,
                                      std::string* error, automation::ScriptPlayer::Hooks hooks) {
    automation::Script script;
    std::string parseError;
    EXPECT_TRUE(automation::parseScript(text, "test.txt", script, parseError)) << parseError;
    automation::ScriptPlayer player(std::move(script), shots, std::move(hooks));
    // The limit of 100000 frames keeps a script that never ends from hanging the test run.
    for (int guard = 0; guard < 100000 && !player.atEnd(); ++guard) {
        runner().beginFrame();
        const auto s = player.step();
        // The step that ends or fails the script leaves the loop before endFrame().
        if (s != automation::ScriptPlayer::Status::Running) break;
        runner().endFrame();
    }
    if (error) *error = player.error();
    return player.status();
}

bool Picture::load(const std::string& path) { return sdlDecodeImage(path, rgba, w, h); }

// Scales to the picture's size and flips y, since row 0 is the top. In a 1920 x 1280 picture the
// point (480, 160) is pixel (960, 960). The far edges land one past the end, as y = 0 gives row h,
// so both values are clamped. The picture must have been loaded.
Color3B Picture::atDesign(float x, float y) const {
    int px = int(x * w / 960.0f), py = int((640 - y) * h / 640.0f);
    px = px < 0 ? 0 : px >= w ? w - 1 : px;
    py = py < 0 ? 0 : py >= h ? h - 1 : py;
    const uint8_t* p = &rgba[(size_t(py) * w + px) * 4];
    return Color3B{p[0], p[1], p[2]};
}

::testing::AssertionResult near(Color3B got, Color3B want, int tol) {
    // The channels are widened to int before subtracting, so a negative difference does not wrap
    // around.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
        std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
           << "), expected (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

}  // namespace qm::test
