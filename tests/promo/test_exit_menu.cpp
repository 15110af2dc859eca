// The exit dialog on a plain screen, without a promotion server: the back key (both codes)
// opens and closes it, and scene touch comes back 0.5 s after a close unless it was opened
// again in between.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ContentPaths.h"
#include "app/Keys.h"
#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "engine/input/events.h"
#include "promo/exitMenu.h"
#include "tests/support/test_support.h"

using namespace qm;

namespace {

class ExitMenuTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* env = std::getenv("QM_CONTENT_DIR");
        const std::string content = env && *env ? env : test::builtContent();
        ASSERT_FALSE(content.empty()) << "the dialog needs the built content";
        files().setContentRoot(content);
        addContentSearchPaths();
        stage();
        auto host = Layer::create();
        runner().getRunningScene()->addChild(host);
        auto dialog = exitMenu::createExitMenu(nullptr, host.get());
        host->addChild(dialog, 100);
        dialog_ = dialog.get();
        frames(1);
    }
    void back(KeyCode k = KeyCode::Back) {
        dispatcher().keyPressed(k);
        dispatcher().keyReleased(k);
        frames(1);
    }
    bool touch() { return settings().getBoolForKey(keys::touchState, false); }
    exitMenu* dialog_ = nullptr;
};

TEST_F(ExitMenuTest, BackOpensAndClosesAndTouchComesBackHalfASecondLater) {
    for (KeyCode k : {KeyCode::Back, KeyCode::Escape}) {
        back(k);
        EXPECT_TRUE(dialog_->isOpen());
        EXPECT_FALSE(touch());
        back(k);
        EXPECT_FALSE(dialog_->isOpen());
        wait(0.4);
        EXPECT_FALSE(touch()) << "not before 0.5 s";
        wait(0.2);
        EXPECT_TRUE(touch());
    }
    EXPECT_FALSE(dialog_->dialog().promotion()) << "no exit sheet: yes and no only";
    EXPECT_TRUE(events("missing").empty()) << events("missing")[0];
}

TEST_F(ExitMenuTest, OpenedAgainBeforeTouchReturnsItStaysOff) {
    back();
    back();
    wait(0.2);
    back();
    EXPECT_TRUE(dialog_->isOpen());
    wait(1);
    EXPECT_FALSE(touch()) << "the close's pending return must not free the screen under the dialog";
}

TEST_F(ExitMenuTest, TheClosedDialogsButtonsAreOffTheScreen) {
    // They are tested by box whether the dialog is open or not.
    for (const char* name : {"yes", "no"}) {
        Node* n = runner().getRunningScene()->findNode(std::string("text/") + name);
        ASSERT_NE(n, nullptr);
        const Rect box = n->getWorldBoundingBox();
        EXPECT_GE(box.origin.y, 640) << name;
    }
}

// Staying is the inviting choice: "no" is the bigger button; the places stay, "yes" on the left.
TEST_F(ExitMenuTest, NoIsTheBiggerButton) {
    Node* yes = runner().getRunningScene()->findNode("text/yes");
    Node* no = runner().getRunningScene()->findNode("text/no");
    ASSERT_TRUE(yes && no);
    const Rect y = yes->getWorldBoundingBox(), n = no->getWorldBoundingBox();
    EXPECT_GT(n.size.width, y.size.width * 1.3f);
    EXPECT_GT(n.size.height, y.size.height * 1.3f);
    EXPECT_LT(y.midX(), n.midX());
}

}  // namespace
