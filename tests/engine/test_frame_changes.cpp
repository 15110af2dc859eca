// A frame counts as changed exactly when it would put other pixels on the screen: what a still
// screen skips drawing must be what nobody would see change.
#include <gtest/gtest.h>

#include "engine/actions/action.h"
#include "engine/core/runner.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/render/draw_list.h"
#include "tests/support/test_support.h"

namespace qm::test {
namespace {

class FrameChanges : public EngineTest {
protected:
    // Runs a frame and tells whether its picture differs from the last one.
    bool frameChanged() {
        frames(1);
        runner().render(list_);
        return tracker_.changed(list_);
    }
    std::shared_ptr<Texture> picture(const char* name) {
        return std::make_shared<Texture>(name, std::string("/nowhere/") + name, 8, 8);
    }
    DrawList list_;
    FrameChangeTracker tracker_;
};

TEST_F(FrameChanges, OnlyWhatMovesTheScreenCounts) {
    Scene* scene = stage();
    auto sprite = Sprite::create();
    auto first = picture("first");
    sprite->setTexture(first);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    EXPECT_TRUE(frameChanged());  // nothing kept yet
    EXPECT_FALSE(frameChanged());

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"moved", [&] { sprite->setPosition(101, 100); }},
        {"faded", [&] { sprite->setOpacity(128); }},
        {"tinted",
         [&] {
             sprite->setColor(Color3B{255, 0, 0});
         }},
        {"scaled", [&] { sprite->setScale(1.5f); }},
        {"hidden", [&] { sprite->setVisible(false); }},
        {"shown", [&] { sprite->setVisible(true); }},
        {"another picture of the same size", [&] { sprite->setTexture(picture("second")); }},
        {"a picture added",
         [&] {
             auto more = Sprite::create();
             more->setTexture(first);
             scene->addChild(more);
         }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(frameChanged()) << c.what;
        EXPECT_FALSE(frameChanged()) << "after " << c.what;
    }
    // Setting what is already there changes nothing.
    sprite->setPosition(sprite->getPosition());
    EXPECT_FALSE(frameChanged());

    // An action moves the picture on each of its frames, and not after.
    sprite->runAction(MoveBy::create(3 * runner().getAnimationInterval(), Vec2(30, 0)));
    int moving = 0;
    for (int i = 0; i < 8; ++i) moving += frameChanged();
    EXPECT_EQ(moving, 3);
    EXPECT_FALSE(frameChanged());

    // A window that lost its pixels draws the same frame again.
    tracker_.invalidate();
    EXPECT_TRUE(frameChanged());
    EXPECT_FALSE(frameChanged());

    // A fade to another scene changes every frame until it ends.
    runner().replaceScene(Scene::create(), 0.5f);
    int changed = 0;
    for (int i = 0; i < 30; ++i) changed += frameChanged();
    EXPECT_GE(changed, 29);
    for (int i = 0; i < 3; ++i) frameChanged();
    EXPECT_FALSE(frameChanged());
}

}  // namespace
}  // namespace qm::test
