#include "levels/GamePlayScenceMakeUp/GamePlayScenceMakeUp.h"

#include <string>
#include <vector>

#include "levels/frame/CueGroup.h"

using namespace qm;

namespace {

// One row per make-up category, in button order: whose face, which slot of "faceBone", and
// where the picture sits in it. The lens row only swaps the picture.
struct MakeUpCategory {
    int girl;
    const char* target;
    bool lens;
    float scale;  // 0 keeps the slot's scale
    Vec2 at;
};
// clang-format off
constexpr std::array<MakeUpCategory, 6> kCategories = {{
    {0, "chickShade",    false, 0.95f, {34.63f, 3.77f}},
    {0, "eyelashesBack", false, 0,     {104.07f, 5.94f}},
    {0, "lip1",          false, 0,     {24.17f, 4.67f}},
    {1, "len",           true,  0,     {}},
    {1, "eyelashes",     false, 0,     {114.93f, 0.09f}},
    {1, "eyelashesBack", false, 0,     {125.03f, 0.54f}},
}};
// clang-format on

constexpr int kPages = 2;
constexpr int kSlots = 3;
constexpr std::array<Vec2, kSlots> kSlotAt = {{{68, 351}, {68, 231}, {68, 119}}};

// What a girl button does, by the girl it brings to the front: the girl timeline's rest frame
// and walk, the main timeline's rest frame and button change, and the buttons' loop after it.
struct GirlSwitch {
    int girlFrame;
    const char* girlWalk;
    int buttonsFrame;
    const char* buttonsChange;
    const char* buttonsLoop;
};
constexpr std::array<GirlSwitch, 2> kSwitches = {{
    {90, "ScondGirlCome", 180, "ScondButtonGoing", "FirstButtonAni"},
    {40, "firstGirlOut", 80, "FirtsButtonGoing", "FirstButtonAni2"},
}};
constexpr double kSwitchRearm = 1.2;

std::string applyFolder(int category) {
    return "MakeUp/Apply" + std::to_string(category + 1) + "/";
}

// What the child is told: the start's own line names the buttons first.
constexpr const char* kButtonsCue = "sounds/cues/level5/buttons.mp3";
constexpr const char* kPickCue = "sounds/cues/level5/pick.mp3";
constexpr const char* kFriendCue = "sounds/cues/level5/friend.mp3";
constexpr const char* kCameraCue = "sounds/cues/level5/camera.mp3";
// The praise and chime of an application, which the next line waits for.
constexpr double kApplyLength = 1.7;

}  // namespace

ScenePtr GamePlayScenceMakeUp::createScene() {
    return createLevelSceneOf<GamePlayScenceMakeUp>("GamePlayScenceMakeUp");
}

std::shared_ptr<GamePlayScenceMakeUp> GamePlayScenceMakeUp::create(PhysicsWorld* world) {
    return createLevelScreen<GamePlayScenceMakeUp>(world);
}

void GamePlayScenceMakeUp::buildLevel() {
    Node* scene = mainNode();
    girlBg_ = need(scene, "GirlBg");
    girlTimeline_ = runTimeline(girlBg_, "MakeUpGirl.csb");
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        girls_[i] = need(girlBg_, "girl" + n);
        girlTimelines_[i] = runTimeline(girls_[i], "Girl" + n + ".csb");
        addLens(girls_[i]);
        girlButtons_[i] = need(scene, "girlBtn" + n);
    }
    grid_ = need(girlBg_, "grid");
    gridPanel_ = grid_;
    for (int i = 0; i < 2; ++i) pageArrows_[i] = need(grid_, "girdbtn" + std::to_string(i + 1));
    for (int c = 0; c < 6; ++c) {
        categoryButtons_[c] = need(scene, "btn" + std::to_string(c + 1));
        const MakeUpCategory& row = kCategories[c];
        Node* face = need(need(girls_[row.girl], "Main"), "faceBone");
        if (row.lens) face = need(face, "lenBone");
        targets_[c] = need<Sprite>(face, row.target);
    }

    gridCategories_ = 6;
    gridPages_ = kPages;
    gridSlots_ = kSlots;
    for (int c = 0; c < gridCategories_; ++c)
        for (int p = 0; p < kPages; ++p)
            for (int s = 0; s < kSlots; ++s) {
                const int n = kSlots * p + s + 1;
                auto item = Sprite::create(applyFolder(c) + "Small/" + std::to_string(n) + ".png");
                item->setTag(n - 1);
                item->setPosition(kSlotAt[s]);
                item->setVisible(false);
                grid_->addChild(item, 2);
                gridItems_[gridIndex(c, p, s)] = item.get();
            }
}

void GamePlayScenceMakeUp::startLevel() {
    Timeline& buttons = *mainTimeline();
    Timeline& stage = *girlTimeline_;

    // clang-format off
    playEffect("sounds/MakeUpstr.mp3");
    chain(*this)
        .at(1.0, [&buttons, &stage] { buttons.play("FirstButtonComing", false); stage.play("firstGirlCome", false); })
        .at(2.5, [this, &buttons] {
            buttons.play("FirstButtonAni", true);
            girlButtonEnabled[1] = true;
            for (int c = 0; c < 3; ++c) categoryEnabled[c] = true;
            // "... Tap a make-up button!" is still being said.
            cueButtons(0, CueOptions().saidAlready().thenSay(kButtonsCue));
        });
    // clang-format on

    // Idle loops on the girls, until the screen goes.
    idleLoop(*girls_[0], *girlTimelines_[0], {{0.5, "Breath"}, {2.3, nullptr}, {4.0, nullptr}});
    idleLoop(*girls_[1], *girlTimelines_[1], {{1.0, "Breath"}, {2.3, "HeadAni"}, {5.2, nullptr}});
}

void GamePlayScenceMakeUp::levelTouchBegan(Vec2 p) {
    trailAt(p);
    for (int g = 0; g < 2; ++g)
        if (girlButtonEnabled[g] && hits(girlButtons_[g], p)) bringForward(g);

    // A category, a page arrow: the same touch goes on to the tests after it; a page arrow
    // leaves the touch unclaimed.
    for (int c = 0; c < 6; ++c) {
        Node* button = categoryButtons_[c];
        if (categoryEnabled[c] && button->isVisible() && hits(button, p)) {
            chooseCategory(c);
            break;
        }
    }
    if (hitsInGrid(pageArrows_[0], p)) {
        turnPage(+1);
        leaveTouchUnclaimed();
    } else if (hitsInGrid(pageArrows_[1], p)) {
        turnPage(-1);
        leaveTouchUnclaimed();
    }

    if (!gridOpen) return;
    for (int page = 0; page < kPages; ++page)
        for (int s = 0; s < kSlots; ++s)
            if (hitsInGrid(gridItem(gridCategory_, page, s), p)) {
                applyItem(gridCategory_, kSlots * page + s + 1);
                return;
            }
}

// Until a girl has some make-up on, her three buttons stand out.
void GamePlayScenceMakeUp::cueButtons(int girl, CueOptions options) {
    if (madeUp_[girl]) return;
    std::vector<Node*> hers;
    for (int c = 0; c < 6; ++c)
        if (kCategories[c].girl == girl) hers.push_back(categoryButtons_[c]);
    cueTogether(*this, hers, Gesture::Tap, kButtonsCue, options.sayAfter(lines_.wait()));
}

// After an application: her friend next while she has none, then the photo. The camera works
// from the first application on, so it glows along until then.
void GamePlayScenceMakeUp::cueNext(int girl) {
    const int other = 1 - girl;
    const CueOptions afterPraise = CueOptions().sayAfter(lines_.wait());
    if (!madeUp_[other]) {
        if (girlButtonEnabled[other])
            cue(girlButtons_[other], Gesture::Tap, kFriendCue, afterPraise);
        if (!photoTaken()) cue(cameraButton(), Gesture::Tap, "", CueOptions().levelHand());
    } else if (!photoTaken()) {
        cue(cameraButton(), Gesture::Tap, kCameraCue, afterPraise);
    }
    showNextAgain(*this);
}

void GamePlayScenceMakeUp::withdrawButtons() {
    withdrawTogether(*this, {categoryButtons_.begin(), categoryButtons_.end()});
}

// `girl` 0 or 1 comes to the front with her three buttons; the other girl's button is armed
// again once the change is over.
void GamePlayScenceMakeUp::bringForward(int girl) {
    withdrawCue(girlButtons_[girl]);
    withdrawCue(grid_);
    withdrawButtons();
    const GirlSwitch& to = kSwitches[girl];
    Timeline& buttons = *mainTimeline();
    girlButtonEnabled[girl] = false;
    playEffect("sounds/selection.mp3");
    girlTimeline_->stop();
    girlTimeline_->gotoFrameAndPause(to.girlFrame);
    girlTimeline_->play(to.girlWalk, false);
    buttons.stop();
    buttons.gotoFrameAndPause(to.buttonsFrame);
    buttons.play(to.buttonsChange, false);
    gridFunOut();
    for (int c = 0; c < 6; ++c) categoryEnabled[c] = kCategories[c].girl == girl;
    cueButtons(girl);
    chain(*this).after(kSwitchRearm, [this, girl] {
        mainTimeline()->play(kSwitches[girl].buttonsLoop, true);
        girlButtonEnabled[1 - girl] = true;
        if (madeUp_[girl] && !madeUp_[1 - girl])
            cue(girlButtons_[1 - girl], Gesture::Tap, kFriendCue,
                CueOptions().sayAfter(lines_.wait()));
    });
}

void GamePlayScenceMakeUp::chooseCategory(int category) {
    withdrawButtons();
    gridCategory_ = category;
    grid_->setVisible(true);
    gridFun();
    playEffect("selection.mp3");
    gridOpen = true;
    // After gridFun, which stops every sound.
    cue(grid_, Gesture::Tap, kPickCue, CueOptions().sayAfter(lines_.wait()));
}

void GamePlayScenceMakeUp::turnPage(int step) {
    gridPage_ = (gridPage_ + step + kPages) % kPages;
    gridFun();
}

void GamePlayScenceMakeUp::applyItem(int category, int number) {
    const MakeUpCategory& row = kCategories[category];
    Sprite* target = targets_[category];
    const std::string picture = applyFolder(category) + std::to_string(number) + ".png";
    withdrawCue(grid_);
    gridOpen = false;
    applied = true;
    playEffect("sounds/DressApply/" + std::to_string(category) + ".mp3");
    playEffect("MakeUpApply.mp3");
    lines_.said(kApplyLength);
    if (row.lens) {
        // The lens keeps following the finger from its rest position.
        target->setTexture(picture);
    } else {
        target->setVisible(true);
        changeTexture(target, picture);
        if (row.scale > 0) target->setScale(row.scale);
        target->setPosition(row.at);
    }
    gridFunOut();
    madeUp_[row.girl] = true;
    cueNext(row.girl);
}

// A node of the grid that is on screen and holds the point. Hidden with the grid counts as
// hidden: after the girls change places the grid is still open, yet its arrows must not turn
// pages nor its items go on the girl now away.
bool GamePlayScenceMakeUp::hitsInGrid(Node* node, Vec2 point) {
    for (Node* n = node; n && n != this; n = n->getParent())
        if (!n->isVisible()) return false;
    return getChildRect(grid_, node).containsPoint(point);
}

// One photo at a time: the camera is ready again when the capture has ended.
bool GamePlayScenceMakeUp::cameraGate() {
    if (!cameraReady || !applied) return false;
    withdrawCue(cameraButton());
    cameraReady = false;
    return true;
}

void GamePlayScenceMakeUp::onScreenShot(bool succeeded, const std::string& path) {
    LevelFrame::onScreenShot(succeeded, path);
    // Also after a failed capture: once the buttons come back, the camera must work again.
    cameraReady = true;
    if (succeeded)
        lines_.said(SpokenLines::kPhotoPraise);
    else
        cue(cameraButton(), Gesture::Tap, kCameraCue);
}

void GamePlayScenceMakeUp::setToolButtonsVisible(bool visible) {
    for (Node* b : girlButtons_) b->setVisible(visible);
    for (Node* b : categoryButtons_) b->setVisible(visible);
}
