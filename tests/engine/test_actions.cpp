#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/action.h"
#include "engine/core/progress_bar.h"
#include "tests/support/test_support.h"

namespace qm {
namespace {

using test::EngineTest;

struct EaseCase {
    EaseKind kind;
    const char* name;
    double at0, atHalf, at1;
};

TEST(Eases, TextbookValuesAtZeroHalfAndOne) {
    const EaseCase cases[] = {
        {EaseKind::BounceInOut, "bounce in-out", 0, 0.5, 1},
        {EaseKind::ExponentialInOut, "exponential in-out", 0, 0.5, 1},
        {EaseKind::CubicInOut, "cubic in-out", 0, 0.5, 1},
        {EaseKind::CubicOut, "cubic out", 0, 0.875, 1},
        {EaseKind::ElasticInOut, "elastic in-out", 0, 0.5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(easeValue(c.kind, 0), c.at0, 1e-9);
        EXPECT_NEAR(easeValue(c.kind, 0.5), c.atHalf, 1e-9);
        EXPECT_NEAR(easeValue(c.kind, 1), c.at1, 1e-9);
    }
    // A few interior points that tell the curves apart.
    EXPECT_NEAR(easeValue(EaseKind::CubicInOut, 0.25), 0.0625, 1e-9);
    EXPECT_NEAR(easeValue(EaseKind::ExponentialInOut, 0.25), 0.015625, 1e-9);
    EXPECT_NEAR(easeValue(EaseKind::BounceInOut, 0.25), 0.1171875, 1e-9);
    EXPECT_LT(easeValue(EaseKind::ElasticInOut, 0.1), 0.01);  // winds up near the start
    EXPECT_GT(easeValue(EaseKind::ElasticInOut, 0.6), 1.0);   // overshoots after the middle
}

class Actions : public EngineTest {
protected:
    // An action started between frames belongs to the frame just run; callbacks see the
    // number of the frame they run on.
    uint64_t lastFrame() {
        node();  // puts the stage up first, which runs a frame
        return runner().frameCount() - 1;
    }
    Node* node() {
        if (!n_) {
            n_ = Node::create();
            stage()->addChild(n_);
        }
        return n_.get();
    }
    std::shared_ptr<Node> n_;
};

TEST_F(Actions, SequenceStepsFireOnTheirFrames) {
    std::vector<uint64_t> at;
    const uint64_t start = lastFrame();
    auto mark = [&] { at.push_back(runner().frameCount() - start); };
    node()->runAction(Sequence::create(DelayTime::create(1.5), CallFunc::create(mark),
                                       DelayTime::create(0.5), CallFunc::create(mark),
                                       CallFunc::create(mark)));
    frames(200);
    // Started on frame 0 of the count: 1.5 s is 90 frames later, 0.5 s 30 more; the last
    // callback runs on the same frame as the one before it.
    EXPECT_EQ(at, (std::vector<uint64_t>{90, 120, 120}));
}

TEST_F(Actions, LeftoverTimeCarriesIntoTheNextStep) {
    // Three thirds of a second add up to exactly one second: no frame is lost between steps.
    int calls = 0;
    uint64_t doneAt = 0;
    const uint64_t start = lastFrame();
    node()->runAction(Sequence::create(DelayTime::create(1.0 / 3), DelayTime::create(1.0 / 3),
                                       DelayTime::create(1.0 / 3), CallFunc::create([&] {
                                           ++calls;
                                           doneAt = runner().frameCount() - start;
                                       })));
    frames(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(doneAt, 60u);
}

TEST_F(Actions, ZeroLengthDelayLetsTheNextStepRunOnALaterFrame) {
    std::vector<uint64_t> at;
    const uint64_t start = lastFrame();
    auto mark = [&] { at.push_back(runner().frameCount() - start); };
    node()->runAction(Sequence::create(CallFunc::create(mark), DelayTime::create(0),
                                       CallFunc::create(mark), DelayTime::create(0),
                                       DelayTime::create(0), CallFunc::create(mark)));
    frames(10);
    EXPECT_EQ(at, (std::vector<uint64_t>{1, 2, 4}));
}

TEST_F(Actions, SpawnLastsAsLongAsItsLongestPart) {
    node()->setPosition(0, 0);
    uint64_t doneAt = 0;
    const uint64_t start = lastFrame();
    node()->runAction(
        Sequence::create(Spawn::create(MoveBy::create(1, {60, 0}), ScaleTo::create(0.5, 2),
                                       RotateBy::create(0.25, 90)),
                         CallFunc::create([&] { doneAt = runner().frameCount() - start; })));
    frames(15);
    EXPECT_FLOAT_EQ(node()->getRotation(), 90);
    EXPECT_NEAR(node()->getPositionX(), 15, 1e-3);
    frames(45);
    EXPECT_EQ(doneAt, 60u);
    EXPECT_NEAR(node()->getPositionX(), 60, 1e-3);
    EXPECT_FLOAT_EQ(node()->getScaleX(), 2);
}

TEST_F(Actions, IntervalsEndExactlyOnTheirTarget) {
    node()->setPosition(10, 10);
    node()->setOpacity(0);
    node()->runAction(MoveTo::create(0.7, {123.5f, -4}));
    node()->runAction(FadeIn::create(0.3));
    node()->runAction(TintBy::create(0.2, -255, -100, 0));
    frames(42);
    EXPECT_EQ(node()->getPosition(), Vec2(123.5f, -4));
    EXPECT_EQ(node()->getOpacity(), 255);
    EXPECT_EQ(node()->getColor(), (Color3B{0, 155, 255}));
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
    // A start and end where from + (to - from) misses the end by a rounding step.
    node()->setPosition(-731.271484375f, 0);
    node()->runAction(MoveTo::create(0.3, {694.8674926757812f, 5}));
    frames(18);
    EXPECT_EQ(node()->getPosition(), Vec2(694.8674926757812f, 5));
}

TEST_F(Actions, RelativeMovesCombine) {
    node()->setPosition(0, 0);
    node()->runAction(MoveBy::create(1, {0, 10}));
    node()->runAction(MoveBy::create(2, {5, 0}));
    frames(120);
    EXPECT_NEAR(node()->getPositionX(), 5, 1e-3);
    EXPECT_NEAR(node()->getPositionY(), 10, 1e-3);
}

TEST_F(Actions, ProgressFromToFillsABar) {
    auto bar = ProgressBar::create(Sprite::create());
    stage()->addChild(bar);
    bar->runAction(ProgressFromTo::create(5, 0, 100));
    frames(150);
    EXPECT_NEAR(bar->getPercentage(), 50, 1e-3);
    frames(150);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

TEST_F(Actions, StopAllCancelsPendingSteps) {
    int fired = 0;
    node()->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([&] { ++fired; })));
    node()->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++fired; }))));
    frames(30);
    const int before = fired;
    EXPECT_EQ(before, 5);  // the repeating step at 6, 12, 18, 24, 30 frames
    node()->stopAllActions();
    frames(120);
    EXPECT_EQ(fired, before);
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, ACallbackMayStopItsOwnNode) {
    int after = 0;
    node()->runAction(Sequence::create(CallFunc::create([this] { node()->stopAllActions(); }),
                                       CallFunc::create([&] { ++after; })));
    frames(3);
    EXPECT_EQ(after, 0);
}

TEST_F(Actions, ACallbackMayDestroyItsOwnNode) {
    int after = 0;
    Node* raw = node();
    raw->runAction(Sequence::create(CallFunc::create([this] {
                                        n_->removeFromParent();
                                        n_.reset();
                                    }),
                                    CallFunc::create([&] { ++after; })));
    frames(3);
    EXPECT_EQ(after, 0);
}

TEST_F(Actions, ActionsWaitUntilTheirNodeIsOnStage) {
    auto n = Node::create();
    n->runAction(MoveBy::create(0.5, {30, 0}));
    frames(60);
    EXPECT_EQ(n->getPositionX(), 0);  // not in the running scene: nothing moves
    stage()->addChild(n);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

TEST_F(Actions, RepeatForeverCarriesLeftoverAcrossRounds) {
    int rounds = 0;
    node()->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25), CallFunc::create([&] { ++rounds; }))));
    frames(600);  // 10 s at 4 rounds a second
    EXPECT_EQ(rounds, 40);
}

TEST_F(Actions, EasedSequenceReachesItsEndStateEachRound) {
    // The scale pulse used on buttons: an eased sequence repeated for ever.
    node()->setScale(1);
    const double t = 0.2;
    node()->runAction(RepeatForever::create(
        EaseBounceInOut::create(Sequence::create(DelayTime::create(t), ScaleTo::create(t, 1.2f),
                                                 DelayTime::create(t), ScaleTo::create(t, 1.0f)))));
    float maxScale = 0;
    for (int i = 0; i < 48; ++i) {
        frames(1);
        maxScale = std::max(maxScale, node()->getScaleX());
    }
    EXPECT_NEAR(maxScale, 1.2f, 1e-3);
    EXPECT_NEAR(node()->getScaleX(), 1.0f, 1e-3);  // 48 frames is exactly one round
}

TEST_F(Actions, EasedShakeReturnsHome) {
    node()->setPosition(100, 100);
    node()->runAction(RepeatForever::create(EaseExponentialInOut::create(
        Sequence::create(MoveBy::create(0.3, {0, 5}), MoveBy::create(0.3, {0, -5})))));
    frames(18);
    EXPECT_NEAR(node()->getPositionY(), 105, 1e-3);
    frames(18);
    EXPECT_NEAR(node()->getPositionY(), 100, 1e-3);
}

TEST(NodeMap, FindsWhatIsSetThroughDropsAndGrowth) {
    // Keys are only compared, never followed: addresses 16 bytes apart, as nodes lie.
    const auto key = [](size_t i) {
        return reinterpret_cast<const Node*>(uintptr_t(4096 + 16 * i));
    };
    NodeMap<size_t> map;
    EXPECT_EQ(map.find(key(1)), nullptr);
    for (size_t round = 0; round < 3; ++round) {
        for (size_t i = 0; i < 5000; ++i) map.set(key(i), i + round);
        for (size_t i = 0; i < 5000; i += 2) map.erase(key(i));
        map.erase(key(1 << 20));  // never there
        EXPECT_EQ(map.size(), 2500u);
        for (size_t i = 0; i < 5000; ++i) {
            const size_t* v = map.find(key(i));
            if (i % 2) {
                ASSERT_NE(v, nullptr) << i;
                EXPECT_EQ(*v, i + round);
            } else {
                EXPECT_EQ(v, nullptr) << i;
            }
        }
        map.set(key(3), 7);  // changed in place, not added
        EXPECT_EQ(*map.find(key(3)), 7u);
        EXPECT_EQ(map.size(), 2500u);
    }
    map.clear();
    EXPECT_EQ(map.find(key(3)), nullptr);
    EXPECT_EQ(map.size(), 0u);
}

TEST_F(Actions, ManyNodesComeAndGoAndTheRestKeepTheirOrder) {
    // Nodes leave in bulk, some from inside callbacks, and new ones arrive (maybe at a dead
    // node's address): every survivor still runs its own actions once a frame, in the order
    // the nodes got them, and a new node starts with nothing.
    std::vector<int> order;
    std::vector<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < 300; ++i) {
        auto n = Node::create();
        stage()->addChild(n);
        n->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(1.0 / 60), CallFunc::create([&order, i] { order.push_back(i); }))));
        nodes.push_back(n);
    }
    // Node 7's callback removes node 8 on the first frame.
    nodes[7]->runAction(CallFunc::create([&] {
        nodes[8]->removeFromParent();
        nodes[8].reset();
    }));
    frames(1);
    for (int i = 0; i < 300; i += 3) {
        if (!nodes[size_t(i)]) continue;
        nodes[size_t(i)]->removeFromParent();
        nodes[size_t(i)].reset();
    }
    std::vector<std::shared_ptr<Node>> arrivals;
    for (int i = 0; i < 50; ++i) {
        arrivals.push_back(Node::create());
        stage()->addChild(arrivals.back());
        EXPECT_EQ(arrivals.back()->getNumberOfRunningActions(), 0u);
    }
    order.clear();
    frames(2);
    std::vector<int> want;
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0 && i != 8) want.push_back(i);
    std::vector<int> twice = want;
    twice.insert(twice.end(), want.begin(), want.end());
    EXPECT_EQ(order, twice);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i]) continue;
        EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), 1u) << i;
    }
    // The arrivals get the departed nodes' swept-out entries: each runs its own action only.
    int ticks = 0;
    for (auto& a : arrivals)
        a->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(1.0 / 60), CallFunc::create([&ticks] { ++ticks; }))));
    order.clear();
    frames(3);
    EXPECT_EQ(ticks, 3 * 50);
    EXPECT_EQ(order.size(), 3 * want.size());
    for (auto& a : arrivals) EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
}

TEST(ActionsAcrossEngines, ANodeThatOutlivesItsEngineStartsAfreshInTheNext) {
    // A node keeps a pointer to its entry in the action manager; the manager that goes must
    // take it back, or the next engine's manager would follow it into freed memory.
    initEngine();
    auto kept = Node::create();
    runner().runWithScene(Scene::create());
    runner().getRunningScene()->addChild(kept);
    runner().frame();
    kept->runAction(RepeatForever::create(RotateBy::create(1.0, 90)));
    ASSERT_EQ(kept->getNumberOfRunningActions(), 1u);
    kept->removeFromParent();
    shutdownEngine();

    initEngine();
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0u);
    runner().runWithScene(Scene::create());
    runner().getRunningScene()->addChild(kept);
    runner().frame();
    const float before = kept->getRotation();
    kept->runAction(RotateBy::create(0.5, 30));
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    for (int i = 0; i < 40; ++i) runner().frame();
    EXPECT_FLOAT_EQ(kept->getRotation(), before + 30);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0u);
    kept.reset();
    shutdownEngine();
}

}  // namespace
}  // namespace qm
