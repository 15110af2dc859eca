// Buttons of scene files: touch callbacks, swallowing, and when they claim nothing.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/input/events.h"
#include "engine/timeline/widget.h"
#include "tests/timeline/scene_fixtures.h"

namespace qm {
namespace {

using test::ContentTest;
using Type = Widget::TouchEventType;

// Drives a button loaded from a scene file with simulated touches and checks which of them it
// reports and which pass through. Touches enter at the dispatcher; the button's callback records
// event types in got, and a second listener counts in belowBegan the touches the button didn't
// claim. The two together tell a swallowed touch from one that was ignored.
class WidgetTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        writePng("btn.png", 100, 50);
        // A button centred at (200, 100) inside a moved parent: its box is (150..250, 75..125).
        write("scenes/Map.csb",
              R"({"format": "quillmoor-scene", "version": 1, "root": {"children": [
            {"name": "bg", "pos": [100, 50], "children": [
              {"name": "btn1", "type": "button", "image": "btn.png", "pos": [100, 50]}]}]}})");
        // The picture and the scene file have to be written before this call reads them.
        map = SceneFile::createNode("Map.csb");
        stage()->addChild(map);
        // btn is a plain pointer into the tree that map keeps alive; it stays null if the node is
        // absent or isn't a Widget.
        btn = map->findNode("bg/btn1") ? dynamic_cast<Widget*>(map->findNode("bg/btn1")) : nullptr;
        // Everything the button lets through reaches the screen's own listener.
        below = TouchListener::create();
        below->onTouchBegan = [this](Touch*) {
            ++belowBegan;
            return true;
        };
        dispatcher().addEventListenerWithFixedPriority(below, 1);
    }
    // A move is sent even when both points are equal, so a claimed tap reports three events.
    void tap(Vec2 down, Vec2 up) {
        dispatcher().touchBegan(down);
        dispatcher().touchMoved(up);
        dispatcher().touchEnded(up);
    }

    NodePtr map;
    Widget* btn = nullptr;
    std::shared_ptr<TouchListener> below;
    int belowBegan = 0;
    std::vector<Type> got;
};

TEST_F(WidgetTest, ReportsTheTouchAndSwallowsIt) {
    ASSERT_NE(btn, nullptr);
    btn->addTouchEventListener([this](Widget* w, Type t) {
        EXPECT_EQ(w, btn);
        got.push_back(t);
    });
    tap({200, 100}, {210, 110});
    EXPECT_EQ(got, (std::vector<Type>{Type::Began, Type::Moved, Type::Ended}));
    EXPECT_EQ(belowBegan, 0);

    got.clear();
    // The press at (240, 120) is inside the box; the move is still reported out at (400, 400), but
    // the lift there gives Cancelled instead of Ended.
    tap({240, 120}, {400, 400});  // lifted outside
    EXPECT_EQ(got, (std::vector<Type>{Type::Began, Type::Moved, Type::Cancelled}));

    got.clear();
    // x = 260 is 10 past the box's right edge at 250.
    tap({260, 100}, {260, 100});  // outside: not claimed
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(belowBegan, 1);
}

TEST_F(WidgetTest, ClaimsNothingWithoutACallbackOrWhenHiddenOrOff) {
    tap({200, 100}, {200, 100});
    EXPECT_EQ(belowBegan, 1);  // no callback: the screen tests the box itself

    btn->addTouchEventListener([this](Widget*, Type t) { got.push_back(t); });
    // The parent is hidden, not the button itself, so this checks that visibility counts all the
    // way up.
    map->getChildByName("bg")->setVisible(false);
    tap({200, 100}, {200, 100});
    EXPECT_EQ(belowBegan, 2);
    map->getChildByName("bg")->setVisible(true);

    btn->setTouchEnabled(false);
    tap({200, 100}, {200, 100});
    EXPECT_EQ(belowBegan, 3);
    EXPECT_TRUE(got.empty());
}

TEST_F(WidgetTest, RemovingAllListenersSilencesItAtOnce) {
    btn->addTouchEventListener([this](Widget*, Type t) {
        got.push_back(t);
        // The listeners go while Began is still being handled, so the same tap's Moved and Ended
        // must not arrive, nor anything from the next tap.
        if (t == Type::Began) dispatcher().removeAllEventListeners();
    });
    tap({200, 100}, {200, 100});
    EXPECT_EQ(got, std::vector<Type>{Type::Began});
    tap({200, 100}, {200, 100});
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(WidgetTest, ListensOnlyWhileOnStage) {
    btn->addTouchEventListener([this](Widget*, Type t) { got.push_back(t); });
    auto keep = map;
    map->removeFromParent();
    tap({200, 100}, {200, 100});
    EXPECT_TRUE(got.empty());
    stage()->addChild(map);
    tap({200, 100}, {200, 100});
    // Began, Moved and Ended arrive again without the callback being added a second time.
    EXPECT_EQ(got.size(), 3u);
}

}  // namespace
}  // namespace qm
