// Every way into a level opens the right one: the map's ten buttons, each level's next, and the
// level-up overlay's refresh and next, on every level of the order.
#include <string>

#include "app/LevelOrder.h"
#include "engine/core/engine.h"
#include "engine/input/events.h"
#include "levels/frame/LevelFrame.h"
#include "screens/GamePlaySceneSelection.h"
#include "screens/LevelUp.h"
#include "tests/levels/level_fixture.h"

namespace qm::test {
namespace {

class LevelOrderTest : public LevelTest {
protected:
    // The level on stage once the scene change asked for has ended its fade, or 0.
    unsigned levelOnStage() {
        wait(0.6);
        auto* level = screen<LevelFrame>();
        return level ? level->setup().level : 0;
    }
    LevelFrame* startLevel(unsigned n) {
        runner().reset();
        start(createLevelScene(n));
        wait(0.5);
        return screen<LevelFrame>();
    }
    // The level-up overlay on level n, its buttons working.
    LevelUp* levelUpOn(unsigned n) {
        LevelFrame* level = startLevel(n);
        if (!level) return nullptr;
        level->levelEnd();
        frames(3);
        for (auto& c : level->getChildren())
            if (auto* o = dynamic_cast<LevelUp*>(c.get())) return o;
        return nullptr;
    }
};

TEST_F(LevelOrderTest, EveryWayIntoALevelOpensTheRightOne) {
    for (unsigned n = 1; n <= 10; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        ASSERT_TRUE(isLevelBuilt(n));

        runner().reset();
        start(GamePlaySceneSelection::createScene());
        wait(3.5);  // the map's buttons have come in
        Node* button = runner().getRunningScene()->findNode("btn" + std::to_string(n));
        ASSERT_TRUE(button);
        tap(button);
        EXPECT_EQ(levelOnStage(), n) << "map button " << n;

        LevelFrame* level = startLevel(n);
        ASSERT_TRUE(level);
        EXPECT_EQ(level->className(), std::string(levelEntry(n)->className));
        if (n < 10) {
            tap(level->nextButton());
            EXPECT_EQ(levelOnStage(), n + 1) << "next on level " << n;
        } else {
            EXPECT_EQ(level->nextButton(), nullptr);
        }

        LevelUp* overlay = levelUpOn(n);
        ASSERT_TRUE(overlay);
        tap(overlay->panel()->findNode("bg/refresh"));
        EXPECT_EQ(levelOnStage(), n) << "refresh on level " << n;
        if (n < 10) {
            overlay = levelUpOn(n);
            ASSERT_TRUE(overlay);
            tap(overlay->panel()->findNode("bg/next"));
            EXPECT_EQ(levelOnStage(), n + 1) << "the overlay's next on level " << n;
        }
    }
}

}  // namespace
}  // namespace qm::test
