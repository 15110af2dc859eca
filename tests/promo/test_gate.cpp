// The parental gate in front of the platform's address opener: nothing leaves the game until a
// grown-up has answered; a wrong answer or the cross opens nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ContentPaths.h"
#include "app/Keys.h"
#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/input/events.h"
#include "promo/Outside.h"
#include "tests/support/test_support.h"

using namespace qm;

namespace {

// The fixture swaps the engine's address opener for one that appends to opened_, so a test can
// tell exactly which addresses got past the gate. Each test calls openURL, looks for the gate
// among the running scene's children, and answers it with taps sent through the dispatcher at
// world positions. The outcome is read from opened_ and from the "gate" trace events, whose "do"
// field says open or refuse.
class Gate : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* env = std::getenv("QM_CONTENT_DIR");
        const std::string content = env && *env ? env : test::builtContent();
        ASSERT_FALSE(content.empty()) << "the gate needs the built content";
        files().setContentRoot(content);
        addContentSearchPaths();
        engine().urlOpener = [this](const std::string& url) { opened_.push_back(url); };
        promo::installParentalGate();
        settings().setBoolForKey(keys::parentalGate, true);
        stage();
    }
    // Searches the scene's direct children only. Null means no gate is up, which is how the tests
    // see that it has closed; a pointer from before an answer must not be used after it.
    Node* gate() {
        for (auto& c : runner().getRunningScene()->getChildren())
            if (std::string(c->className()) == "parentalGate") return c.get();
        return nullptr;
    }
    void tap(Vec2 p) {
        dispatcher().touchBegan(p);
        frames(1);
        dispatcher().touchEnded(p);
        frames(1);
    }
    // Taps the centre: box origin plus half the content size. A 100 by 40 node at (200, 300) is
    // tapped at (250, 320). The sum holds for unscaled nodes.
    void tapNode(Node* n) {
        tap(n->getWorldBoundingBox().origin +
            Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    }
    // The answer is the number in the question's picture name ("gate/q47.png").
    std::string answerOf(Node* g) {
        auto* q = dynamic_cast<Sprite*>(g->getChildByName("question"));
        // For "gate/q47.png" the first 'q' is at index 5, so two characters from index 6 give
        // "47". With no question picture the name is empty, find's npos plus one wraps to 0, and
        // the answer is empty.
        const std::string name = q && q->getTexture() ? q->getTexture()->name() : "";
        return name.substr(name.find('q') + 1, 2);
    }
    std::vector<std::string> opened_;
};

TEST_F(Gate, OpensOnlyAfterTheRightAnswer) {
    openURL("market://details?id=net.a.One");
    Node* g = gate();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(opened_.empty()) << "nothing opens while the question is up";
    // A second address while the gate is up is refused outright.
    openURL("market://details?id=net.a.Two");
    EXPECT_EQ(events("gate").size(), 2u);
    EXPECT_NE(events("gate")[1].find("\"do\":\"refuse\""), std::string::npos);

    // A touch beside the panel's buttons stays with the gate.
    bool below = false;
    // This listener sits on the scene itself, beneath the gate, so it would set below if the gate
    // let the touch through.
    auto under = TouchListener::create();
    under->onTouchBegan = [&below](Touch*) { return below = true; };
    dispatcher().addEventListenerWithSceneGraphPriority(under, runner().getRunningScene());
    tap(Vec2(60, 60));
    EXPECT_FALSE(below);
    EXPECT_TRUE(opened_.empty());

    tapNode(g->getChildByName("n" + answerOf(g)));
    EXPECT_EQ(opened_, std::vector<std::string>{"market://details?id=net.a.One"});
    frames(2);
    EXPECT_EQ(gate(), nullptr) << "the panel goes once answered";
    EXPECT_NE(events("gate").back().find("\"do\":\"open\""), std::string::npos);
    EXPECT_TRUE(events("missing").empty()) << events("missing")[0];
}

TEST_F(Gate, AWrongAnswerOrTheCrossOpensNothing) {
    for (int round = 0; round < 2; ++round) {
        openURL("https://example.test/privacy.html");
        Node* g = gate();
        ASSERT_NE(g, nullptr);
        Node* press = nullptr;
        if (round == 0) {
            // Number buttons are named 'n' plus two digits, so the size check passes over "cross"
            // and "question". Any wrong number will do; the last one found is pressed.
            for (auto& c : g->getChildren())
                if (c->getName().size() == 3 && c->getName()[0] == 'n' &&
                    c->getName() != "n" + answerOf(g))
                    press = c.get();
        } else {
            press = g->getChildByName("cross");
        }
        ASSERT_NE(press, nullptr);
        tapNode(press);
        // The gate must be gone before the next round, since an address asked for while one is up
        // is refused without a new question.
        frames(2);
        EXPECT_EQ(gate(), nullptr);
    }
    EXPECT_TRUE(opened_.empty());
    EXPECT_NE(events("gate").back().find("\"do\":\"refuse\""), std::string::npos);
}

TEST_F(Gate, OffItOpensAtOnce) {
    // SetUp has already installed the gate with the setting on, so this also shows that the
    // setting is read when an address is opened, not at installation.
    settings().setBoolForKey(keys::parentalGate, false);
    openURL("market://search?q=pub:Tarn+Works");
    EXPECT_EQ(opened_, std::vector<std::string>{"market://search?q=pub:Tarn+Works"});
    EXPECT_EQ(gate(), nullptr);
    EXPECT_TRUE(events("gate").empty());
}

}  // namespace
