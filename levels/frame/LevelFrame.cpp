#include "levels/frame/LevelFrame.h"

#include <algorithm>
#include <cmath>

#include "app/LevelOrder.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/runner.h"
#include "engine/core/texture.h"
#include "engine/core/trace.h"
#include "engine/timeline/scene_file.h"
#include "promo/NDKHelper.h"
#include "promo/exitMenu.h"
#include "screens/GamePlaySceneSelection.h"
#include "screens/LevelUp.h"

using namespace qm;

void reportMissingChild(const std::string& name) {
    trace().emit("missing", {{"what", "node"}, {"name", name}});
}

bool LevelFrame::init(PhysicsWorld* world) {
    // Each level starts with an empty texture cache.
    textures().removeAllTextures();
    setPhyWorld(world);

    auto contacts = PhysicsContactListener::create();
    contacts->onContactBegin = [this](PhysicsContact& c) { return onContactBegin(c); };
    contacts->onContactPreSolve = [this](PhysicsContact& c) { return onContactPreSolve(c); };
    contacts->onContactPostSolve = [this](PhysicsContact& c) { onContactPostSolve(c); };
    dispatcher().addEventListenerWithSceneGraphPriority(contacts, this);

    setAccelerometerEnabled(true);
    dispatcher().addEventListenerWithSceneGraphPriority(
        AccelerationListener::create([this](const Acceleration& a) { onAcceleration(a); }), this);

    addTouchListener();

    // The step flags are the level's members, all false until its steps arm them.
    auto mainNode = SceneFile::createNode(mainSceneFile());
    mainNode->setPosition(480, 320);
    mainNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(mainNode, 0);
    main_ = mainNode.get();
    mainTimeline_ = runTimeline(main_, mainSceneFile());

    buildLevel();

    // The first level loads its tick book with its own content; the others in LoadButton.
    if (!setup_.tickBookPicture) loadTickBook();

    playEffect("sounds/expressions/" + std::to_string(randomInt() % 8) + ".mp3", false);

    levelUpNode_ = SceneFile::createNode("levelUp.csb");
    levelUpTimeline_ = SceneFile::createTimeline("levelUp.csb");

    auto hand = Sprite::create("hand-XS.png");
    hand->setName("hand");
    hand->setPosition(setup_.handAt);
    hand->setRotation(setup_.handRotation);
    addChild(hand, 3);
    hand->setVisible(false);
    hand_ = hand.get();
    shakeNodeEase(hand_, setup_.handSwing.x, setup_.handSwing.y, 0.3f);

    LoadButton();

    // Lies just above the design area: it covers the space under a banner when the screen is
    // squeezed.
    auto strip = Sprite::create("black.png");
    strip->setName("blackStrip");
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setScale(9.8f, 10);
    strip->setPosition(0, 640);
    addChild(strip, 20);
    blackStrip_ = strip.get();
    return true;
}

void LevelFrame::addTouchListener() {
    auto touch = TouchListener::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    touch->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    touch->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    dispatcher().addEventListenerWithSceneGraphPriority(touch, this);
}

void LevelFrame::setPhyWorld(PhysicsWorld* world) {
    world_ = world;
    const Size v = runner().getVisibleSize();
    auto edge = Node::create();
    edge->setName("edgeBox");
    edge->setPosition(v.width / 2, v.height / 2);
    edge->setPhysicsBody(PhysicsBody::createEdgeBox(v, 3));
    addChild(edge);
}

void LevelFrame::loadTickBook() {
    auto book = SceneFile::createNode("Book.csb");
    book->setName("tickBook");
    book->setPosition(0, 0);
    book->setAnchorPoint(Vec2(0, 0));
    addChild(book, 10);
    tickBook_ = book.get();
    tickBookTimeline_ = runTimeline(tickBook_, "Book.csb");
    if (setup_.tickBookPicture) need<Sprite>(tickBook_, "book")->setTexture(setup_.tickBookPicture);
}

void LevelFrame::LoadButton() {
    if (setup_.tickBookPicture) loadTickBook();

    auto hudButton = [this](const char* picture, const char* name, float x) {
        auto s = Sprite::create(picture);
        s->setName(name);
        s->setPosition(x, kHudY);
        addChild(s, 1);
        return s.get();
    };
    if (setup_.cameraX > 0) camera_ = hudButton("camera.png", "camera", setup_.cameraX);
    if (setup_.nextX > 0) next_ = hudButton("next.png", "next", setup_.nextX);
    home_ = hudButton("home.png", "home", setup_.homeX);

    addSoundButton(setup_.soundX, kHudY, this);
    fitHudButtons();

    auto effect = [this](const char* file, const char* name, Vec2 at, int z) {
        auto p = ParticleSystem::create(file);
        p->setName(name);
        p->setPosition(at);
        addChild(p, z);
        p->stopSystem();
        return p.get();
    };
    burst_ = effect("particles/explosion.plist", "burst", Vec2(480, 320), 5);
    trail_ = effect("particles/tinyExp.plist", "trail", Vec2(480, 320), 6);
    dressBurst_ = effect("particles/dressExp.plist", "dressBurst", Vec2(510, 50), 6);

    auto frame = Sprite::create("frame.png");
    frame->setName("photoFrame");
    frame->setPosition(0, 0);
    frame->setAnchorPoint(Vec2(0, 0));
    frame->setVisible(false);
    addChild(frame, 20);
    photoFrame_ = frame.get();

    // The opening sequence runs underneath the loading overlay.
    loadInterAd(this, nullptr);
}

// The HUD buttons are one size on every level: the largest that fits the tightest row of all
// (60 points apart on levels 1, 2 and 5) with a small gap, so no two overlap and a tap on a
// drawn button always reaches that button.
void LevelFrame::fitHudButtons() {
    constexpr float kGap = 4;
    float spacing = tightestHudSpacing();
    const float own = tightestHudSpacing(setup_);
    if (own > 0 && own < spacing) spacing = own;
    if (spacing <= kGap) return;
    for (Node* b : {static_cast<Node*>(home_), static_cast<Node*>(next_),
                    static_cast<Node*>(camera_), static_cast<Node*>(soundItem())}) {
        const float width = b ? b->getContentSize().width : 0;
        if (width > 0 && spacing - kGap < width) b->setScale((spacing - kGap) / width);
    }
}

void LevelFrame::onEnter() {
    // The exit dialog (back key) of this screen, with no menu.
    if (auto dialog = exitMenu::createExitMenu(nullptr, this)) {
        addChild(dialog, 100);
        exitMenu_ = dialog.get();
    }
    loadAd::onEnter();
}

void LevelFrame::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    startLevel();
}

// ---- touch

bool LevelFrame::hits(const Node* node, Vec2 point) {
    return node && node->getBoundingBox().containsPoint(point);
}

bool LevelFrame::hitsButton(const Node* button, Vec2 point) {
    // A hidden HUD button (camera route, failed capture) cannot be pressed.
    return button && button->isVisible() && hits(button, point);
}

bool LevelFrame::onTouchBegan(Touch* touch) {
    // Not claimed: the rest of this gesture does not come here either.
    if (!isSceneTouchEnable()) return false;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    for (const Lens& l : lenses_) iMover(l.factor, l.node, l.rest, p);

    if (hitsButton(home_, p)) {
        homeTapped();
        return true;
    }
    if (hitsButton(next_, p)) {
        nextTapped();
        return true;
    }
    if (hitsButton(camera_, p)) {
        cameraTapped();
        return true;
    }
    touchUnclaimed_ = false;
    levelTouchBegan(p);
    // An unclaimed touch gets no end, so nothing else would put out the sparkle the level lit
    // under the finger.
    if (touchUnclaimed_ && trail_) trail_->stopSystem();
    return !touchUnclaimed_;
}

void LevelFrame::onTouchMoved(Touch* touch) {
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (trail_) trail_->setPosition(p);
    for (const Lens& l : lenses_) iMover(l.factor, l.node, l.rest, p);
    levelTouchMoved(p);
}

void LevelFrame::onTouchEnded(Touch* touch) {
    if (trail_) trail_->stopSystem();
    for (const Lens& l : lenses_) l.node->setPosition(l.rest);
    levelTouchEnded(convertToNodeSpace(touch->getLocation()));
}

void LevelFrame::homeTapped() {
    withdrawCues();
    disableSceneTouch();
    // Cancels every timed step still pending.
    stopAllActions();
    stopAllEffect();
    playEffect("sounds/selection.mp3");
    dispatcher().removeEventListenersForTarget(this, true);
    runWithInterScene(GamePlaySceneSelection::createScene());
}

void LevelFrame::nextTapped() {
    // A level that is not in this build yet: the button does nothing.
    if (!isLevelBuilt(setup_.level + 1)) return;
    withdrawCues();
    if (setup_.nextClicks) playEffect("sounds/selection.mp3");
    stopAllEffect();
    disableSceneTouch();
    dispatcher().removeEventListenersForTarget(this, true);
    runWithInterScene(createLevelScene(setup_.level + 1));
}

// ---- helpers for the levels

TimelinePtr LevelFrame::runTimeline(Node* node, const std::string& file) {
    auto tl = SceneFile::createTimeline(file);
    node->runAction(tl);
    tl->gotoFrameAndPause(0);
    return tl;
}

void LevelFrame::addLens(Node* character, float factor) {
    Node* lens = need(need(need(need(character, "Main"), "faceBone"), "lenBone"), "len");
    lenses_.push_back(Lens{lens, lens->getPosition(), factor});
}

void LevelFrame::burst() {
    if (burst_) burst_->resetSystem();
}

void LevelFrame::trailAt(Vec2 point) {
    if (!trail_) return;
    trail_->setPosition(point);
    trail_->resetSystem();
}

void LevelFrame::talk(Timeline& popUp, const std::string& voice, const std::string& lipAnimation) {
    playEffect(voice);
    popUp.play(lipAnimation, true);
}

void LevelFrame::endTalk(Timeline& popUp, int restFrame) {
    popUp.stop();
    popUp.gotoFrameAndPause(restFrame);
}

// ---- cues

void LevelFrame::cue(Node* target, Gesture gesture, const std::string& voice,
                     const CueOptions& options) {
    if (!target) return;
    withdrawCue(target);
    auto first = std::make_shared<bool>(true);
    auto node = std::make_shared<CueNode>(
        target, gesture, options, [this, voice, options, first](CueNode& c) {
            TraceFields f{{"node", c.target()->getName()}, {"gesture", gestureName(c.gesture())}};
            if (c.gesture() == Gesture::Drag) {
                const Vec2 end = c.dragEnd();
                f.push_back({"to", TraceValue::raw("[" + Trace::number(std::round(end.x)) + "," +
                                                   Trace::number(std::round(end.y)) + "]")});
            }
            trace().emit("hint", f);
            const std::string& line = *first || options.again.empty() ? voice : options.again;
            // A line the level said under the loading overlay asked for a touch that could not
            // work yet: the first showing after it says the cue's line after all.
            const bool saidBefore = *first && options.spoken && !c.waitedForOverlay();
            const bool speak = !line.empty() && !saidBefore;
            if (speak && *first && options.voiceDelay > 0) {
                // Run on the cue itself, so a step taken first leaves the line unsaid.
                chain(c).after(options.voiceDelay,
                               [this, &c, line] { c.voiceId = playEffect(line); });
            } else if (speak) {
                c.voiceId = playEffect(line);
            }
            *first = false;
        });
    // Nothing is shown or said while the loading overlay still covers the level.
    node->holdWhile([this] { return loadingOverlay() != nullptr; });
    // The newest cue with our hand shows it; an older one's hand waits until that one goes.
    CueNode* self = node.get();
    node->handWhile([this, self] {
        for (auto it = cues_.rbegin(); it != cues_.rend(); ++it)
            if ((*it)->wantsHand()) return *it == self;
        return false;
    });
    addChild(node, 15);
    cues_.push_back(node.get());
    // Shown on this very frame, so a child who acts at once was still shown first.
    if (options.after <= 0) node->update(0);
}

CueNode* LevelFrame::cueOn(const Node* target) const {
    for (CueNode* c : cues_)
        if (c->target() == target) return c;
    return nullptr;
}

void LevelFrame::withdrawCue(Node* target) {
    for (auto it = cues_.begin(); it != cues_.end(); ++it) {
        if ((*it)->target() != target) continue;
        CueNode* c = *it;
        cues_.erase(it);
        // The child has done it: the line telling them to stops.
        if (c->voiceId) stopEffect(c->voiceId);
        endCue(c);
        return;
    }
}

void LevelFrame::withdrawCues() {
    auto cues = std::move(cues_);
    cues_.clear();
    for (CueNode* c : cues) endCue(c);
}

void LevelFrame::endCue(CueNode* c) {
    if (Node* target = c->target()) trace().emit("hint-end", {{"node", target->getName()}});
    c->release();
    c->removeFromParent();
}

// ---- tick book and level end

void LevelFrame::playTickBook() {
    if (tickBookTimeline_) tickBookTimeline_->play("TickAni", false);
    playEffect("sounds/tick-sound.mp3", true);
}

void LevelFrame::levelEnd() {
    withdrawCues();
    // Also ends the looped tick sound.
    stopAllEffect();
    if (home_) home_->setScale(0);
    if (next_) next_->setScale(0);
    if (auto overlay = LevelUp::createLevelUp(nullptr, this, int(setup_.level))) {
        addChild(overlay, 20);
        overlay->showLevel();
        cueLevelUp(*overlay);
    }
}

// A child who cannot read does not know which of the panel's buttons goes on: when none has
// been pressed for a while, the next button (home after the last level) is shown like a step.
void LevelFrame::cueLevelUp(LevelUp& overlay) {
    constexpr double kAfter = 5;
    Node* panel = overlay.panel();
    Node* next = panel ? panel->findNode("bg/next") : nullptr;
    Node* home = panel ? panel->findNode("bg/home") : nullptr;
    const bool onward = next && next->getScaleX() > 0 && isLevelBuilt(setup_.level + 1);
    Node* target = onward ? next : home;
    if (!target) return;
    cue(target, Gesture::Tap, onward ? "sounds/cues/next-level.mp3" : "",
        CueOptions().pause(kAfter));
    // Above the overlay, which lies above the level's own cues.
    if (CueNode* c = cueOn(target)) c->setLocalZOrder(overlay.getLocalZOrder() + 1);
}

// ---- item grid

void LevelFrame::gridFun() {
    for (int c = 0; c < gridCategories_; ++c)
        for (int p = 0; p < gridPages_; ++p)
            for (int s = 0; s < gridSlots_; ++s)
                if (Node* item = gridItems_[gridIndex(c, p, s)]) item->setVisible(false);
    for (int s = 0; s < gridSlots_; ++s) {
        stopAllEffect();
        if (Node* item = gridItems_[gridIndex(gridCategory_, gridPage_, s)]) item->setVisible(true);
    }
}

void LevelFrame::gridFunOut() {
    for (int c = 0; c < gridCategories_; ++c)
        for (int p = 0; p < gridPages_; ++p)
            for (int s = 0; s < gridSlots_; ++s)
                if (Node* item = gridItems_[gridIndex(c, p, s)]) item->setVisible(false);
    if (gridPanel_) gridPanel_->setVisible(false);
}

// ---- camera route

void LevelFrame::setHudVisible(bool visible) {
    for (Node* b : {static_cast<Node*>(home_), static_cast<Node*>(next_),
                    static_cast<Node*>(camera_), static_cast<Node*>(soundMenu())})
        if (b) b->setVisible(visible);
    setToolButtonsVisible(visible);
}

// The camera's flash, after the picture so it is not in it.
void LevelFrame::flash() {
    auto white = Sprite::create("flash.png");
    white->setName("flash");
    white->setAnchorPoint(Vec2(0, 0));
    white->setPosition(0, 0);
    const Size s = white->getContentSize();
    if (s.width > 0 && s.height > 0) white->setScale(960 / s.width, 640 / s.height);
    white->setOpacity(230);
    addChild(white, 19);
    Sprite* w = white.get();
    w->runAction(
        Sequence::create(FadeOut::create(0.4), CallFunc::create([w] { w->removeFromParent(); })));
}

// A photo that ends the level: a burst, the girls' praise, and the next arrow (or the show's
// end) made the thing to tap.
void LevelFrame::celebratePhoto() {
    burst();
    if (setup_.end == LevelEnd::CameraRoute && next_ && next_->isVisible()) {
        // The level is done: the arrow is the one thing left to show (a cue still standing,
        // her friend's button, would put a second hand and a second line beside it).
        withdrawCues();
        cue(next_, Gesture::Tap, "sounds/cues/photo-done.mp3",
            CueOptions().thenSay("sounds/cues/next-level.mp3"));
    } else if (setup_.end == LevelEnd::Snapshot) {
        playEffect("sounds/cues/show-done.mp3");
    }
}

void LevelFrame::forwardButtonTapped() {
    playEffect("sounds/camera.mp3");
    for (CueNode* c : cues_) c->setHidden(true);
    setHudVisible(false);
    if (gridPanel_) gridPanel_->setVisible(false);
    if (photoFrame_) photoFrame_->setVisible(true);
    // A photo taken while the loading overlay is still up shows the level, not the overlay.
    if (Sprite* overlay = loadingOverlay()) overlay->setVisible(false);
    // The screen may be gone when the capture ends.
    std::weak_ptr<Node> self = weak();
    captureScreen("GalleryImageName.png", [self, this](bool ok, const std::string& path) {
        if (!self.lock()) return;
        if (ok) flash();
        onScreenShot(ok, path);
        if (ok) celebratePhoto();
    });
}

void LevelFrame::onScreenShot(bool succeeded, const std::string&) {
    // A failed capture gives the child the buttons back (rather than a screen without any)
    // and keeps the gallery out of it.
    setHudVisible(true);
    for (CueNode* c : cues_) c->setHidden(false);
    if (photoFrame_) photoFrame_->setVisible(false);
    if (gridPanel_) gridPanel_->setVisible(false);
    if (Sprite* overlay = loadingOverlay()) overlay->setVisible(true);
    if (!succeeded) return;
    photoTaken_ = true;
    SendMessageWithParams("savePhoto", nullptr);
}
