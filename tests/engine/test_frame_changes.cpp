// A frame counts as changed exactly when it would put other pixels on the screen: what a still
// screen skips drawing must be what nobody would see change.
#include <gtest/gtest.h>

#include "engine/actions/action.h"
#include "engine/core/runner.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/render/damage.h"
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

// The redrawn areas stay as small as what changed: one sprite moved on a busy screen costs its
// old and new place, a sprite added among many shifts the rest of the list without damaging
// them, and a screen where everything moves is drawn whole.
TEST_F(FrameChanges, DamageCoversWhatChangedAndLittleMore) {
    Scene* scene = stage();
    const auto tex = std::make_shared<Texture>("tile", "/nowhere/tile", 40, 40);
    std::vector<std::shared_ptr<Sprite>> tiles;
    for (int i = 0; i < 60; ++i) {
        auto s = Sprite::create();
        s->setTexture(tex);
        s->setPosition(40 + (i % 10) * 90, 40 + (i / 10) * 100);
        scene->addChild(s);
        tiles.push_back(s);
    }
    const OutputMapping map{1, 1, 640, 960, 640};
    FrameDamage damage;
    std::vector<PixelArea> areas;
    const auto next = [&] {
        frames(1);
        runner().render(list_);
        return damage.compare(list_, map, areas);
    };
    const auto total = [&] {
        long long t = 0;
        for (const PixelArea& a : areas) t += a.area();
        return t;
    };
    EXPECT_FALSE(next());  // nothing to compare with yet
    ASSERT_TRUE(next());
    EXPECT_TRUE(areas.empty());

    tiles[15]->setPosition(tiles[15]->getPosition() + Vec2(3, 0));
    ASSERT_TRUE(next());
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_LE(total(), 46 * 43);  // 40 x 40, moved 3, a pixel of slack each side

    // Added in the middle of the list: the tiles after it match again.
    auto extra = Sprite::create();
    extra->setTexture(tex);
    extra->setPosition(500, 300);
    scene->addChild(extra);
    extra->setLocalZOrder(0);
    tiles[20]->setLocalZOrder(1);  // the new one lands among the others, not at the end
    ASSERT_TRUE(next());
    EXPECT_LE(total(), 2 * 43 * 43);

    // Two far corners: two boxes, not one around the whole screen.
    tiles[0]->setPosition(tiles[0]->getPosition() + Vec2(0, 2));
    tiles[59]->setPosition(tiles[59]->getPosition() + Vec2(0, 2));
    ASSERT_TRUE(next());
    EXPECT_EQ(areas.size(), 2u);

    for (auto& t : tiles) t->setScale(3);
    EXPECT_FALSE(next());  // most of the screen: drawn whole
    EXPECT_TRUE(areas.empty());

    // Another output size: nothing kept fits it.
    ASSERT_FALSE(damage.compare(list_, OutputMapping{2, 2, 640, 1920, 1280}, areas));
}

}  // namespace
}  // namespace qm::test
