#include "levels/GamePlayScenceInvitationCard/GamePlayScenceInvitationCard.h"

#include <algorithm>
#include <string>

#include "engine/actions/action.h"
#include "engine/timeline/scene_file.h"
#include "levels/frame/CueGroup.h"

using namespace qm;

namespace {

// One row per shopping item, in the order the child drags them into the trolley: the shopping
// timeline's rest frame while the item is held, its place on the shelf, what the girl says once
// it has landed, and the line that tells the child to drag it.
struct ShopItem {
    int restFrame;
    Vec2 home;
    const char* voice;
    const char* cue;
};
// clang-format off
constexpr std::array<ShopItem, GamePlayScenceInvitationCard::kItems> kShop = {{
    {30,  {109.56f, 544.56f}, "sounds/girlspeaking/1.mp3", "sounds/invishoppingstr.mp3"},
    {70,  {100.54f, 434.02f}, "sounds/girlspeaking/2.mp3", "sounds/cues/level3/hat.mp3"},
    {110, {123.42f, 349.02f}, "sounds/girlspeaking/3.mp3", "sounds/cues/level3/cupcake.mp3"},
    {150, {159.39f, 247.66f}, "sounds/girlspeaking/7.mp3", "sounds/cues/level3/gift.mp3"},
    {190, {370.95f, 251.43f}, "sounds/girlspeaking/8.mp3", "sounds/cues/level3/jar.mp3"},
}};
// clang-format on
// How long the praise for the thing before lasts (the longest): the next thing's line waits.
constexpr double kPraiseLength = 2.5;
// The chime and burst of a decoration put on the card.
constexpr double kApplyLength = 1.0;
// A thing touched out of its turn blushes while it shakes its head; the line naming the one
// asked for follows the "no".
constexpr Color3B kRefused{255, 150, 150};
constexpr Color3B kPlain{255, 255, 255};
constexpr int kRefusalTag = 31;
constexpr double kAfterNo = 0.6;

constexpr const char* kCardCue = "sounds/cues/level3/card.mp3";
constexpr const char* kPencilCue = "sounds/cues/level3/pencil.mp3";
constexpr const char* kKindsCue = "sounds/cues/level3/kinds.mp3";
constexpr const char* kMoreCue = "sounds/cues/level3/more.mp3";
constexpr const char* kPickCue = "sounds/cues/level3/pick.mp3";
constexpr const char* kCameraCue = "sounds/cues/level3/camera.mp3";

// The card's four text lines, revealed from their left edges as the pencil writes them: where
// each bar sits, when it starts (from the pencil's first stroke) and how long it takes.
struct CardLine {
    Vec2 at;
    double start, duration;
};
constexpr std::array<CardLine, 4> kCardLines = {{
    {{411.46f, 330.53f}, 0, 1},
    {{525.11f, 285.85f}, 1.6666, 2},
    {{586.15f, 242.77f}, 4.3333, 2},
    {{650.77f, 186.52f}, 6.6666, 1},
}};

// The item grid's slots in the grid panel, top to bottom.
constexpr std::array<Vec2, GamePlayScenceInvitationCard::kSlots> kSlotAt = {{
    {69, 345},
    {69, 225},
    {69, 128},
}};

std::string applyFolder(int category) {
    return "Invitation/applyitem" + std::to_string(category + 1) + "/";
}

}  // namespace

ScenePtr GamePlayScenceInvitationCard::createScene() {
    return createLevelSceneOf<GamePlayScenceInvitationCard>("GamePlayScenceInvitationCard");
}

std::shared_ptr<GamePlayScenceInvitationCard> GamePlayScenceInvitationCard::create(
    PhysicsWorld* world) {
    return createLevelScreen<GamePlayScenceInvitationCard>(world);
}

void GamePlayScenceInvitationCard::buildLevel() {
    Node* scene = mainNode();
    cardButton_ = need(scene, "PhoneButton");
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        girls_[i] = need(scene, "girl" + n);
        girlTimelines_[i] = runTimeline(girls_[i], "Girl" + n + ".csb");
        addLens(girls_[i]);
        popUpTimelines_[i] =
            runTimeline(need(scene, "girlpop" + n), "invitationPopUp" + n + ".csb");
    }

    cardDeco_ = need(scene, "CardDeco");
    cardTimeline_ = runTimeline(cardDeco_, "invitationCardDeco.csb");
    cardDeco_->runAction(FadeOut::create(0));
    gridPanel_ = need(cardDeco_, "gird");
    for (int i = 0; i < 2; ++i)
        pageArrows_[i] = need(gridPanel_, "girdbtn" + std::to_string(i + 1));
    pencilButton_ = need(cardDeco_, "PencilButton");
    cardExplosion_ = need<ParticleSystem>(cardDeco_, "CardExplosion");
    for (int c = 0; c < kCategories; ++c) {
        const std::string n = std::to_string(c + 1);
        categoryButtons_[c] = need(cardDeco_, "btn" + n);
        applyItems_[c] = need<Sprite>(cardDeco_, "applyitem" + n);
    }

    shopping_ = need(scene, "Shoppingbg");
    shoppingTimeline_ = runTimeline(shopping_, "InvitationShopping.csb");
    shopping_->runAction(FadeOut::create(0));
    for (int i = 0; i < kItems; ++i) items_[i] = need(shopping_, "item" + std::to_string(i + 1));
    trolley_ = need(shopping_, "troylee");
    trolleyTimeline_ = runTimeline(trolley_, "InvitaionShoppingTrolle.csb");
    trolleyGirl_ = need(trolley_, "girl");
    trolleyGirlTimeline_ = runTimeline(trolleyGirl_, "Girl1.csb");
    trolleyGirl_->setVisible(false);

    auto pencil = SceneFile::createNode("InviationPencil.csb");
    pencil->setPosition(0, 0);
    pencil->setAnchorPoint(Vec2(0, 0));
    addChild(pencil, 7);
    pencil_ = pencil.get();
    pencilTimeline_ = runTimeline(pencil_, "InviationPencil.csb");

    for (size_t n = 0; n < kCardLines.size(); ++n) {
        const std::string line = std::to_string(n + 1);
        auto bar = ProgressBar::create(Sprite::create("Invitation/CardText/" + line + ".png"));
        bar->setName("cardText" + line);
        bar->setMidpoint(Vec2(0, 0.5f));
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setPercentage(0);
        bar->setPosition(kCardLines[n].at);
        addChild(bar, 6);
        cardText_[n] = bar.get();
    }

    buildGrid();
}

// 3 kinds x 3 pages x 3 slots; the thumbnails are numbered 1 to 9 within each kind.
void GamePlayScenceInvitationCard::buildGrid() {
    gridCategories_ = kCategories;
    gridPages_ = kPages;
    gridSlots_ = kSlots;
    for (int c = 0; c < kCategories; ++c)
        for (int p = 0; p < kPages; ++p)
            for (int s = 0; s < kSlots; ++s) {
                const int n = kSlots * p + s + 1;
                auto item = Sprite::create(applyFolder(c) + "Small/" + std::to_string(n) + ".png");
                item->setPosition(kSlotAt[s]);
                gridPanel_->addChild(item, 2, n - 1);
                gridItems_[gridIndex(c, p, s)] = item.get();
            }
}

void GamePlayScenceInvitationCard::startLevel() {
    Timeline& scene = *mainTimeline();
    Timeline& pop1 = *popUpTimelines_[0];
    Timeline& pop2 = *popUpTimelines_[1];

    // clang-format off
    playEffect("sounds/invitstart.mp3");
    chain(*this)
        .at(2.0,  [&scene] { scene.play("girlComing", false); })
        .at(3.5,  [&scene] { scene.play("ComingPop1", false); })
        .at(5.0,  [this, &pop1] { talk(pop1, "sounds/invipop1.mp3", "lipAni"); })
        .at(10.0, [this, &pop1, &scene] { endTalk(pop1, 60); burst(); scene.play("OutPop1", false); })
        .at(11.5, [&scene] { scene.play("ComingPop2", false); })
        .at(12.8, [this, &pop2] { talk(pop2, "sounds/invipop2.mp3", "lipAni"); })
        .at(14.8, [this, &pop2, &scene] { endTalk(pop2, 60); burst(); scene.play("OutPop2", false); })
        .at(16.3, [this] { shopping_->runAction(FadeIn::create(1.0)); })
        .at(17.6, [this] {
            playEffect("sounds/invishoppingstr.mp3");
            trolleyGirl_->setVisible(true);
            shoppingTimeline_->play("ItemAni1", true);
            itemEnabled[0] = true;
            cueItem(0, CueOptions().saidAlready());
        });
    // clang-format on

    // Idle loops on the girls, until the screen goes (the trolley girl's until the shopping
    // is done).
    idleLoop(*girls_[0], *girlTimelines_[0], kGirl1Idle);
    idleLoop(*girls_[1], *girlTimelines_[1], kGirl2Idle);
    idleLoop(*trolleyGirl_, *trolleyGirlTimeline_, kGirl1Idle);
}

// ---- touch

bool GamePlayScenceInvitationCard::shown(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node != nullptr;
}

void GamePlayScenceInvitationCard::levelTouchBegan(Vec2 p) {
    trailAt(p);
    if (pickItem(p)) return;
    if (cardButtonEnabled && hits(cardButton_, p)) {
        openCard();
        return;
    }
    if (pencilButtonEnabled && hits(pencilButton_, p)) {
        writeCard();
        return;
    }
    for (int c = 0; c < kCategories; ++c) {
        if (categoryEnabled[c] && shown(categoryButtons_[c]) && hits(categoryButtons_[c], p)) {
            openCategory(c);
            leaveTouchUnclaimed();  // no drag and no release handling for this touch
            return;
        }
    }
    // The arrows and the thumbnails are tested in the grid panel's parent space, which is the
    // screen's.
    for (int i = 0; i < 2; ++i) {
        if (shown(pageArrows_[i]) && getChildRect(gridPanel_, pageArrows_[i]).containsPoint(p)) {
            turnGridPage(i == 0 ? 1 : -1);
            leaveTouchUnclaimed();
            return;
        }
    }
    if (gridOpen) applyItemAt(p);
}

void GamePlayScenceInvitationCard::cueItem(int i, CueOptions options) {
    cue(items_[i], Gesture::Drag, kShop[i].cue, options.dragOntoNode(trolley_));
}

// Shopping: the first armed item under the finger is taken.
bool GamePlayScenceInvitationCard::pickItem(Vec2 p) {
    for (int i = 0; i < kItems; ++i) {
        if (!itemEnabled[i] || !hits(items_[i], p)) continue;
        withdrawCue(items_[i]);
        // A release just before may still be carrying it home, or a refusal still shaking it:
        // the finger has it now.
        items_[i]->stopAllActions();
        items_[i]->setColor(kPlain);
        items_[i]->setLocalZOrder(1);
        playEffect("sounds/selection.mp3");
        shoppingTimeline_->stop();
        shoppingTimeline_->gotoFrameAndPause(kShop[i].restFrame);
        handHint()->setVisible(true);
        itemDragged[i] = true;
        return true;
    }
    // A thing that is not its turn yet is refused clearly, and the one that is shows itself
    // again and is named.
    for (int i = 0; i < kItems; ++i) {
        if (!itemEnabled[i] || !shown(items_[i])) continue;
        for (Node* other : items_) {
            if (other == items_[i] || !shown(other) || !hits(other, p)) continue;
            refuse(other);
            cueItem(i, CueOptions().sayAfter(std::max(kAfterNo, lines_.wait())));
            return false;
        }
    }
    return false;
}

// It shakes its head (side to side: the shopping timeline turns and scales the things).
void GamePlayScenceInvitationCard::refuse(Node* item) {
    if (item->getActionByTag(kRefusalTag)) return;
    playEffect("sounds/cues/level2/not-that.mp3");
    item->setColor(kRefused);
    auto shake =
        Sequence::create(MoveBy::create(0.08, Vec2(-8, 0)), MoveBy::create(0.16, Vec2(16, 0)),
                         MoveBy::create(0.16, Vec2(-16, 0)), MoveBy::create(0.08, Vec2(8, 0)),
                         CallFunc::create([item] { item->setColor(kPlain); }));
    shake->setTag(kRefusalTag);
    item->runAction(shake);
}

void GamePlayScenceInvitationCard::levelTouchMoved(Vec2 p) {
    for (int i = 0; i < kItems; ++i) {
        if (!itemDragged[i]) continue;
        items_[i]->setPosition(p);
        if (items_[i]->getBoundingBox().intersectsRect(trolley_->getBoundingBox())) dropItem(i);
    }
}

void GamePlayScenceInvitationCard::levelTouchEnded(Vec2) {
    for (int i = 0; i < kItems; ++i) {
        if (!itemDragged[i]) continue;
        itemDragged[i] = false;
        handHint()->setVisible(false);
        sendHome(i);
        const std::string hint = "ItemAni" + std::to_string(i + 1);
        // Taken again within the half second, the item must not start bobbing in the finger.
        chain(*this).after(0.5, [this, i, hint] {
            if (!itemEnabled[i] || itemDragged[i]) return;
            shoppingTimeline_->play(hint, true);
            cueItem(i, CueOptions().sayAfter(lines_.wait()));
        });
    }
}

void GamePlayScenceInvitationCard::sendHome(int i) {
    items_[i]->runAction(MoveTo::create(0.3, kShop[i].home));
}

void GamePlayScenceInvitationCard::dropItem(int i) {
    handHint()->setVisible(false);
    itemEnabled[i] = false;
    itemDragged[i] = false;
    items_[i]->setVisible(false);
    playEffect("sounds/shoppingdrop.mp3");
    trolleyTimeline_->play("Drop" + std::to_string(i + 1), false);
    if (i + 1 == kItems) {
        finishShopping();
        return;
    }
    chain(*this).after(1.0, [this, i] {
        playEffect(kShop[i].voice);
        lines_.said(kPraiseLength);
        burst();
        itemEnabled[i + 1] = true;
        shoppingTimeline_->play("ItemAni" + std::to_string(i + 2), true);
        cueItem(i + 1, CueOptions().sayAfter(lines_.wait()));
    });
}

// Times from the last item's drop.
void GamePlayScenceInvitationCard::finishShopping() {
    Timeline& scene = *mainTimeline();
    // clang-format off
    chain(*this)
        .at(1.0, [this] { playEffect(kShop[kItems - 1].voice); burst(); trolleyGirl_->stopAllActions(); })
        .at(3.0, [this] { shopping_->runAction(FadeOut::create(1.0)); trolleyGirl_->setVisible(false); })
        .at(4.0, [&scene] { scene.play("CardButtonComeing", false); })
        .at(5.0, [this, &scene] { scene.play("CardButtonAni", true); cardButtonEnabled = true; cue(cardButton_, Gesture::Tap, kCardCue); });
    // clang-format on
}

// The card button: times from the tap.
void GamePlayScenceInvitationCard::openCard() {
    cardButtonEnabled = false;
    withdrawCue(cardButton_);
    playEffect("sounds/selection.mp3");
    Timeline& scene = *mainTimeline();
    scene.stop();
    scene.gotoFrameAndPause(290);
    scene.play("CardButtonOut", false);
    cardDeco_->runAction(FadeIn::create(1.0));
    Timeline& card = *cardTimeline_;
    // clang-format off
    chain(*this)
        .at(1.0, [this, &card] { playEffect("sounds/card-making-start.mp3"); card.play("PencilButtonComing", false); })
        .at(2.3, [this, &card] {
            card.play("PencilButtonAni", true);
            pencilButtonEnabled = true;
            // "... Tap the pencil!" has just been said as it came in.
            cue(pencilButton_, Gesture::Tap, kPencilCue, CueOptions().saidAlready());
        });
    // clang-format on
}

// The pencil: times from the tap.
void GamePlayScenceInvitationCard::writeCard() {
    pencilButtonEnabled = false;
    withdrawCue(pencilButton_);
    playEffect("sounds/selection.mp3");
    pencilButton_->setVisible(false);
    Timeline& card = *cardTimeline_;
    card.stop();
    card.gotoFrameAndPause(70);
    // clang-format off
    chain(*this)
        .at(0.1,  [this] {
            playEffect("sounds/Pencilrub.mp3", true);
            pencilTimeline_->play("PencilAni", false);
            for (size_t n = 0; n < kCardLines.size(); ++n)
                cardText_[n]->runAction(Sequence::create(DelayTime::create(kCardLines[n].start),
                                                         ProgressFromTo::create(kCardLines[n].duration, 0, 100)));
        })
        .at(7.6,  [this, &card] { stopAllEffect(); pencilButton_->setVisible(true); card.play("PencilButtonOut", false); })
        .at(8.9,  [&card] { card.play("CardDecoButtonCome", false); })
        .at(10.1, [this, &card] { card.play("CardButtonAni", true); categoryEnabled.fill(true); cueKinds(); });
    // clang-format on
}

// The kinds not used yet glow together, our hand on the first; once every kind is on the card,
// the camera.
void GamePlayScenceInvitationCard::cueKinds() {
    std::vector<Node*> unused;
    for (int c = 0; c < kCategories; ++c)
        if (!used_[c]) unused.push_back(categoryButtons_[c]);
    // After a decoration, its chime first.
    const CueOptions options = CueOptions().sayAfter(lines_.wait());
    cueTogether(*this, unused, Gesture::Tap, applied ? kMoreCue : kKindsCue, options);
    showNextAgain(*this);
    // The camera works as soon as something is on the card: it glows along, and is named once
    // every kind is on.
    if (!applied || photoTaken()) return;
    if (unused.empty())
        cue(cameraButton(), Gesture::Tap, kCameraCue, options);
    else if (!cueOn(cameraButton()))
        cue(cameraButton(), Gesture::Tap, "", CueOptions().levelHand());
}

void GamePlayScenceInvitationCard::withdrawKinds() {
    withdrawTogether(*this, {categoryButtons_.begin(), categoryButtons_.end()});
}

// The grid shows the current page of the chosen kind; the page is kept across kinds.
void GamePlayScenceInvitationCard::openCategory(int c) {
    withdrawKinds();
    gridCategory_ = c;
    gridPanel_->setVisible(true);
    gridFun();
    playEffect("selection.mp3");
    gridOpen = true;
    // After gridFun, which stops every sound.
    cue(gridPanel_, Gesture::Tap, kPickCue, CueOptions().sayAfter(lines_.wait()));
}

void GamePlayScenceInvitationCard::turnGridPage(int step) {
    gridPage_ = (gridPage_ + step + kPages) % kPages;
    gridFun();
}

// The first shown thumbnail of the current kind under the finger, page by page, slot by slot.
bool GamePlayScenceInvitationCard::applyItemAt(Vec2 p) {
    for (int pg = 0; pg < kPages; ++pg)
        for (int s = 0; s < kSlots; ++s) {
            Node* item = gridItems_[gridIndex(gridCategory_, pg, s)];
            if (!shown(item) || !getChildRect(gridPanel_, item).containsPoint(p)) continue;
            withdrawCue(gridPanel_);
            playEffect("card-design-apply.mp3");
            lines_.said(kApplyLength);
            Sprite* onCard = applyItems_[gridCategory_];
            onCard->setVisible(true);
            changeTexture(onCard,
                          applyFolder(gridCategory_) + std::to_string(item->getTag() + 1) + ".png");
            gridFunOut();
            applied = true;
            used_[gridCategory_] = true;
            cueKinds();
            if (cardExplosion_) cardExplosion_->resetSystem();
            return true;
        }
    return false;
}

// ---- photo

// Only once something is on the card, and one capture at a time.
bool GamePlayScenceInvitationCard::cameraGate() {
    if (!cameraReady || !applied) return false;
    withdrawCue(cameraButton());
    playEffect("sounds/selection.mp3");
    cameraReady = false;
    return true;
}

void GamePlayScenceInvitationCard::setToolButtonsVisible(bool visible) {
    for (Node* b : categoryButtons_) b->setVisible(visible);
}

void GamePlayScenceInvitationCard::onScreenShot(bool succeeded, const std::string& path) {
    LevelFrame::onScreenShot(succeeded, path);
    // After a failed capture the buttons come back too, so the child may try again.
    cameraReady = true;
    if (succeeded)
        lines_.said(SpokenLines::kPhotoPraise);
    else
        cue(cameraButton(), Gesture::Tap, kCameraCue);
}
