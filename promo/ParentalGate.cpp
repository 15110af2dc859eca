// The parental gate: a panel over the running screen asking to tap a number written in words.
// Reading the words is what a grown-up can do and a small child cannot; one try, then the
// panel goes.
#include <memory>

#include "app/Keys.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/sprite.h"
#include "engine/core/trace.h"
#include "engine/input/events.h"
#include "promo/Outside.h"

using namespace qm;

namespace promo {

namespace {

struct Question {
    const char* picture;  // the question in words
    int answer;
    int choices[4];
};

const Question kQuestions[] = {
    {"gate/q47.png", 47, {74, 47, 17, 40}},
    {"gate/q28.png", 28, {28, 82, 20, 18}},
    {"gate/q63.png", 63, {36, 13, 63, 60}},
};

class GateLayer : public Layer {
public:
    const char* className() const override { return "parentalGate"; }

    void ask(const std::string& url, UrlOpener open) {
        url_ = url;
        open_ = std::move(open);
        const Question& q = kQuestions[randomInt() % 3];
        answer_ = q.answer;
        auto shade = Sprite::create("black.png");
        shade->setAnchorPoint(Vec2(0, 0));
        shade->setScale(960.0f / std::max(1.0f, shade->getContentSize().width),
                        640.0f / std::max(1.0f, shade->getContentSize().height));
        shade->setOpacity(170);
        addChild(shade, 0);
        auto panel = Sprite::create("gate/panel.png");
        panel->setPosition(480, 320);
        addChild(panel, 1, "gate");
        auto question = Sprite::create(q.picture);
        question->setPosition(480, 390);
        addChild(question, 2, "question");
        for (int i = 0; i < 4; ++i) {
            const std::string name = "n" + std::to_string(q.choices[i]);
            auto b = Sprite::create("gate/" + name + ".png");
            b->setPosition(255 + 150.0f * i, 250);
            addChild(b, 2, name);
            choices_[i] = {b.get(), q.choices[i]};
        }
        auto cross = Sprite::create("gate/cross.png");
        cross->setPosition(760, 470);
        addChild(cross, 2, "cross");
        cross_ = cross.get();

        // Swallowing and top-most: nothing under the panel hears a touch while it is up.
        auto touch = TouchListener::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](Touch* t) { return onTouch(t->getLocation()); };
        dispatcher().addEventListenerWithSceneGraphPriority(touch, this);
        trace().emit("gate", {{"url", url_}, {"do", "ask"}});
    }

private:
    bool onTouch(Vec2 p) {
        if (done_) return true;
        if (cross_->getBoundingBox().containsPoint(p)) {
            finish(false);
            return true;
        }
        for (auto& [node, value] : choices_) {
            if (node->getBoundingBox().containsPoint(p)) {
                finish(value == answer_);
                return true;
            }
        }
        return true;
    }

    void finish(bool passed) {
        done_ = true;
        trace().emit("gate", {{"url", url_}, {"do", passed ? "open" : "refuse"}});
        if (passed && open_) open_(url_);
        // Removed after this touch has been handled.
        std::weak_ptr<Node> self = weak();
        runner().postToMainThread([self] {
            if (auto n = self.lock()) n->removeFromParent();
        });
    }

    std::string url_;
    UrlOpener open_;
    int answer_ = 0;
    std::pair<Node*, int> choices_[4];
    Node* cross_ = nullptr;
    bool done_ = false;
};

std::weak_ptr<Node>& openGate() {
    static std::weak_ptr<Node> g;
    return g;
}

}  // namespace

void installParentalGate() {
    UrlOpener platform = engine().urlOpener;
    engine().urlOpener = [platform](const std::string& url) {
        if (!settings().getBoolForKey(keys::parentalGate, false)) {
            if (platform) platform(url);
            return;
        }
        Scene* scene = runner().getRunningScene();
        // One question at a time; with no screen to ask on, nothing leaves the game.
        if (!scene || !openGate().expired()) {
            trace().emit("gate", {{"url", url}, {"do", "refuse"}});
            return;
        }
        auto gate = std::make_shared<GateLayer>();
        scene->addChild(gate, 10000);
        gate->setGlobalZOrder(1000);
        gate->ask(url, platform);
        openGate() = gate;
    };
}

}  // namespace promo
