#include "levels/GamePlayScenceDressUp/GamePlayScenceDressUp.h"

#include <string>

#include "engine/core/engine.h"
#include "levels/frame/CueGroup.h"

using namespace qm;

namespace {

// Where each category's picture goes and how it is placed there (position in the target's
// parent, for the rows that move it). Categories 1 to 3 dress girl 1, 4 to 6 girl 2.
struct ApplyTarget {
    int girl;
    const char* slot;
    float scale;
    bool moves;
    Vec2 at;
};
// clang-format off
constexpr std::array<ApplyTarget, GamePlayScenceDressUp::kCategories> kApply = {{
    // girl  slot       scale  moves  position
    {0,      "dress",   1.7f,  true,  {516.04f, 21.16f}},
    {0,      "earring", 1.7f,  false, {}},
    {0,      "Neckle",  1.5f,  false, {}},
    {1,      "dress",   1.7f,  true,  {428.55f, 38.5f}},
    {1,      "earring", 1.77f, false, {}},
    {1,      "Neckle",  1.21f, true,  {906.07f, 7.4f}},
}};
// clang-format on

// The grid's three slots, the same on both pages (in the grid's space).
constexpr std::array<Vec2, GamePlayScenceDressUp::kSlots> kSlotAt = {
    {{68, 351}, {68, 231}, {68, 119}}};

// The girls' stage rests on frame 40 with girl 1 in place and on 90 with girl 2 in place.
constexpr int kGirl1InPlace = 40, kGirl2InPlace = 90;
// After a switch, the other girl's button comes back this much later.
constexpr double kGirlButtonRearm = 1.2;

std::string applyFolder(int category) {
    return "DressUp/Apply" + std::to_string(category + 1) + "/";
}

// What the child is told at each step.
constexpr const char* kButtonsCue = "sounds/cues/level6/buttons.mp3";
constexpr const char* kPickCue = "sounds/cues/level6/pick.mp3";
constexpr const char* kFriendCue = "sounds/cues/level6/friend.mp3";
constexpr const char* kCameraCue = "sounds/cues/level6/camera.mp3";
// The praise and chime of an application, which the next line waits for.
constexpr double kApplyLength = 1.7;

}  // namespace

ScenePtr GamePlayScenceDressUp::createScene() {
    return createLevelSceneOf<GamePlayScenceDressUp>("GamePlayScenceDressUp");
}

std::shared_ptr<GamePlayScenceDressUp> GamePlayScenceDressUp::create(PhysicsWorld* world) {
    return createLevelScreen<GamePlayScenceDressUp>(world);
}

void GamePlayScenceDressUp::buildLevel() {
    Node* scene = mainNode();
    popUp_ = need(scene, "popUp");
    popUpTimeline_ = runTimeline(popUp_, "DressUpPop.csb");
    girlBg_ = need(scene, "GirlBg");
    girlTimeline_ = runTimeline(girlBg_, "DressUpGirl.csb");
    grid_ = need(girlBg_, "grid");
    gridPanel_ = grid_;
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        pageArrows_[i] = need(grid_, "girdbtn" + n);
        girls_[i] = need(girlBg_, "girl" + n);
        girlTimelines_[i] = runTimeline(girls_[i], "Girl" + n + ".csb");
        addLens(girls_[i]);
        girlButtons_[i] = need(scene, "girlBtn" + n);
    }
    for (int c = 0; c < kCategories; ++c) {
        categoryButtons_[c] = need(scene, "btn" + std::to_string(c + 1));
        const ApplyTarget& a = kApply[c];
        Node* main = need(girls_[a.girl], "Main");
        Node* parent = std::string(a.slot) == "earring" ? need(main, "faceBone") : main;
        targets_[c] = need<Sprite>(parent, a.slot);
    }
    makeGridCells();
}

// Cell n of a category (from 1, page by page, slot by slot) shows its "Small/" picture.
void GamePlayScenceDressUp::makeGridCells() {
    gridCategories_ = kCategories;
    gridPages_ = kPages;
    gridSlots_ = kSlots;
    for (int c = 0; c < kCategories; ++c)
        for (int p = 0; p < kPages; ++p)
            for (int s = 0; s < kSlots; ++s) {
                const int n = p * kSlots + s + 1;
                auto cell = Sprite::create(applyFolder(c) + "Small/" + std::to_string(n) + ".png");
                cell->setName("cell" + std::to_string(c + 1) + "_" + std::to_string(n));
                cell->setPosition(kSlotAt[s]);
                cell->setVisible(false);
                grid_->addChild(cell, 2);
                cell->setTag(n - 1);
                gridItems_[gridIndex(c, p, s)] = cell.get();
            }
}

void GamePlayScenceDressUp::startLevel() {
    Timeline& scene = *mainTimeline();
    Timeline& pop = *popUpTimeline_;
    Timeline& stage = *girlTimeline_;

    // clang-format off
    playEffect("sounds/dressstart.mp3");
    chain(*this)
        .at(1.5,  [&scene] { scene.play("PopupCome", false); })
        .at(6.0,  [this, &pop, &scene] { endTalk(pop, 60); burst(); scene.play("PopUpOut", false); })
        .at(7.5,  [&scene] { scene.play("FirstButtonComing", false); })
        .at(9.0,  [&stage] { stage.play("firstGirlCome", false); })
        .at(11.0, [this, &scene] {
            scene.play("AniButton", true);
            for (int c = 0; c < 3; ++c) categoryReady[c] = true;
            girlButton2Ready = true;
            // The pop-up's request, said when its buttons can be touched.
            cueButtons(0, "sounds/dressUppop.mp3");
        });
    // clang-format on

    // Idle loops on the girls, until the screen goes.
    idleLoop(*girls_[0], *girlTimelines_[0], {{0.5, "Breath"}, {2.3, "HeadAni"}, {4.0, nullptr}});
    idleLoop(*girls_[1], *girlTimelines_[1], {{1.0, "Breath"}, {2.3, "HeadAni"}, {5.2, nullptr}});
}

void GamePlayScenceDressUp::levelTouchBegan(Vec2 p) {
    trailAt(p);
    if (girlButton1Ready && hits(girlButtons_[0], p)) showGirl1();
    if (girlButton2Ready && hits(girlButtons_[1], p)) showGirl2();
    // Category buttons and page arrows leave the touch unclaimed.
    if (tapCategoryButton(p) || tapPageArrow(p)) {
        leaveTouchUnclaimed();
        return;
    }
    if (gridOpen) tapCell(p);
}

// ---- cues

// Until a girl wears something from the grid, her three buttons stand out.
void GamePlayScenceDressUp::cueButtons(int girl, const char* firstLine) {
    if (dressed_[girl]) return;
    cueTogether(*this,
                {categoryButtons_.begin() + 3 * girl, categoryButtons_.begin() + 3 * girl + 3},
                Gesture::Tap, firstLine ? firstLine : kButtonsCue,
                CueOptions().sayAfter(lines_.wait()).thenSay(kButtonsCue));
}

// After a piece is put on: her friend next while she has nothing on, then the photo. The
// camera works from the first piece on, so it glows along until then.
void GamePlayScenceDressUp::cueNext(int girl) {
    const int other = 1 - girl;
    const bool otherReady = other == 0 ? girlButton1Ready : girlButton2Ready;
    const CueOptions afterPraise = CueOptions().sayAfter(lines_.wait());
    if (!dressed_[other]) {
        if (otherReady) cue(girlButtons_[other], Gesture::Tap, kFriendCue, afterPraise);
        if (!photoTaken()) cue(cameraButton(), Gesture::Tap, "", CueOptions().levelHand());
    } else if (!photoTaken()) {
        cue(cameraButton(), Gesture::Tap, kCameraCue, afterPraise);
    }
    showNextAgain(*this);
}

// The girl `girl` has come to the front: her buttons, and once the other girl's button is back,
// that one while the other girl has nothing on.
void GamePlayScenceDressUp::girlSwitched(int girl) {
    withdrawCue(girlButtons_[girl]);
    withdrawCue(grid_);
    withdrawTogether(*this, {categoryButtons_.begin(), categoryButtons_.end()});
    cueButtons(girl);
}

void GamePlayScenceDressUp::cueFriendAgain(int girl) {
    if (dressed_[girl] && !dressed_[1 - girl])
        cue(girlButtons_[1 - girl], Gesture::Tap, kFriendCue, CueOptions().sayAfter(lines_.wait()));
}

// ---- girl switching: the two girl buttons take turns

void GamePlayScenceDressUp::showGirl2() {
    girlButton2Ready = false;
    playEffect("sounds/selection.mp3");
    girlTimeline_->stop();
    girlTimeline_->gotoFrameAndPause(kGirl1InPlace);
    girlTimeline_->play("firstGirlOut", false);
    gridFunOut();
    showCategoryButtons(0, false);
    showCategoryButtons(3, true);
    girlSwitched(1);
    chain(*this).after(kGirlButtonRearm, [this] {
        girlButton1Ready = true;
        cueFriendAgain(1);
    });
}

void GamePlayScenceDressUp::showGirl1() {
    girlButton1Ready = false;
    playEffect("sounds/selection.mp3");
    girlTimeline_->stop();
    girlTimeline_->gotoFrameAndPause(kGirl2InPlace);
    girlTimeline_->play("ScondGirlCome", false);
    gridFunOut();
    showCategoryButtons(0, true);
    showCategoryButtons(3, false);
    girlSwitched(0);
    chain(*this).after(kGirlButtonRearm, [this] {
        girlButton2Ready = true;
        cueFriendAgain(0);
    });
}

// The three category buttons of one girl, from index `first`: shown and enabled, or hidden and
// disabled.
void GamePlayScenceDressUp::showCategoryButtons(int first, bool shown) {
    for (int c = first; c < first + 3; ++c) {
        categoryButtons_[c]->setVisible(shown);
        categoryReady[c] = shown;
    }
}

// ---- the item grid

bool GamePlayScenceDressUp::tapCategoryButton(Vec2 p) {
    for (int c = 0; c < kCategories; ++c) {
        Node* button = categoryButtons_[c];
        if (!categoryReady[c] || !button->isVisible() || !hits(button, p)) continue;
        withdrawTogether(*this, {categoryButtons_.begin(), categoryButtons_.end()});
        gridCategory_ = c;
        grid_->setVisible(true);
        gridFun();
        playEffect("selection.mp3");
        gridOpen = true;
        // After gridFun, which stops every sound.
        cue(grid_, Gesture::Tap, kPickCue, CueOptions().sayAfter(lines_.wait()));
        return true;
    }
    return false;
}

// The arrows turn the page even while the grid is closed; the next opening shows that page.
bool GamePlayScenceDressUp::tapPageArrow(Vec2 p) {
    for (int i = 0; i < 2; ++i) {
        Node* arrow = pageArrows_[i];
        if (!arrow->isVisible() || !getChildRect(grid_, arrow).containsPoint(p)) continue;
        gridPage_ = i == 0 ? (gridPage_ + 1) % kPages : (gridPage_ + kPages - 1) % kPages;
        gridFun();
        return true;
    }
    return false;
}

void GamePlayScenceDressUp::tapCell(Vec2 p) {
    // Cells of a hidden grid cannot be picked: after a girl switch or a photo the grid-open
    // flag is still set while nothing shows, and an arrow may have made cells visible again.
    if (!grid_->isVisible()) return;
    for (int page = 0; page < kPages; ++page)
        for (int s = 0; s < kSlots; ++s) {
            Node* c = cell(gridCategory_, page, s);
            if (!c->isVisible() || !getChildRect(grid_, c).containsPoint(p)) continue;
            withdrawCue(grid_);
            gridOpen = false;
            itemApplied = true;
            applyItem(gridCategory_, page * kSlots + s + 1);
            lines_.said(kApplyLength);
            gridFunOut();
            dressed_[kApply[gridCategory_].girl] = true;
            cueNext(kApply[gridCategory_].girl);
            return;
        }
}

// Picture n of the category on its target, scaled and placed as the table says; applying
// again in the same category replaces the picture.
void GamePlayScenceDressUp::applyItem(int category, int n) {
    playEffect("sounds/DressApply/" + std::to_string(category) + ".mp3");
    playEffect("dressapply-items.mp3");
    const ApplyTarget& a = kApply[category];
    Sprite* t = targets_[category];
    t->setVisible(true);
    changeTexture(t, applyFolder(category) + std::to_string(n) + ".png");
    t->setScale(a.scale);
    if (a.moves) t->setPosition(a.at);
}

// ---- the photo

bool GamePlayScenceDressUp::cameraGate() {
    if (!cameraReady || !itemApplied) return false;
    withdrawCue(cameraButton());
    // Cleared before the capture starts, so a capture ending at once finds it to set again.
    cameraReady = false;
    return true;
}

void GamePlayScenceDressUp::setToolButtonsVisible(bool visible) {
    for (Node* b : girlButtons_) b->setVisible(visible);
    for (Node* b : categoryButtons_) b->setVisible(visible);
}

// The enabled flags are kept: after a photo all six category buttons show, the current
// girl's three react.
void GamePlayScenceDressUp::onScreenShot(bool succeeded, const std::string& path) {
    LevelFrame::onScreenShot(succeeded, path);
    // Also after a failed capture, so the camera works whenever its button shows again.
    cameraReady = true;
    if (succeeded)
        lines_.said(SpokenLines::kPhotoPraise);
    else
        cue(cameraButton(), Gesture::Tap, kCameraCue);
}
