#include "levels/GamePlayScenceDesigning/GamePlayScenceDesigning.h"

#include "engine/actions/action.h"
#include "engine/core/engine.h"
#include "engine/timeline/scene_file.h"

using namespace qm;

namespace {

using Level = GamePlayScenceDesigning;

// One row per shop item, in the order the child buys them: the shop timeline's rest frame
// while it is dragged, its place on the shelf, and what the girl says 1 s after it lands.
struct ShopItem {
    int restFrame;
    Vec2 home;
    const char* praise;  // null: the last item starts the talk instead
};
constexpr std::array<ShopItem, Level::kItems> kShop = {{
    {30, {89.45f, 545.81f}, "sounds/girlspeaking/1.mp3"},
    {70, {119.39f, 440.31f}, "sounds/girlspeaking/4.mp3"},
    {110, {123.42f, 349.02f}, "sounds/girlspeaking/3.mp3"},
    {150, {159.39f, 247.66f}, "sounds/girlspeaking/4.mp3"},
    {190, {370.95f, 251.43f}, nullptr},
}};

// The book: page 1, page 2, tick 1, tick 2. Each step lifts a node above the ones it must
// cover and arms the next step 1.1 s later. Nodes by their place in the book's node table.
enum BookNode { kPage1, kPage2, kPage3, kTick1, kTick2, kNone = -1 };
constexpr const char* kBookNodes[] = {"page1", "page2", "page3", "tick1", "tick2"};
struct BookStep {
    bool Level::*ready;
    BookNode touched;  // its box takes the touch
    const char* sound;
    const char* anim;
    BookNode lifted;  // raised to local z `liftTo`
    int liftTo;
    bool moveHand;
    Vec2 handTo;
    bool Level::*next;  // null: the last step
};
// clang-format off
const std::array<BookStep, 4> kBook = {{
    {&Level::page1Ready, kPage1, "sounds/page-turn.mp3",     "PageAni1", kPage1, 1, false, {},                 &Level::page2Ready},
    {&Level::page2Ready, kPage2, "sounds/page-turn.mp3",     "PageAni2", kPage2, 2, true,  {325.21f, 339.27f}, &Level::tick1Ready},
    {&Level::tick1Ready, kPage2, "sounds/touch-on-tick.mp3", "tick1",    kTick1, 3, true,  {619, 339.27f},     &Level::tick2Ready},
    {&Level::tick2Ready, kPage3, "sounds/touch-on-tick.mp3", "tick2",    kNone,  0, false, {},                 nullptr},
}};
// clang-format on

// The grid: three slots a page, both pages in the same places (in the grid's own space).
constexpr std::array<Vec2, Level::kSlots> kSlotAt = {{{68, 351}, {68, 231}, {68, 119}}};
const std::array<const char*, Level::kCategories> kApplyFolders = {
    "Designing/Apply1/", "Designing/Apply2/", "Designing/Apply3/",
    "Designing/Apply4/", "Designing/Apply5/", "Designing/Apply6/"};

constexpr Vec2 kHandAtBook{619, 346};

// What the child is told at each step.
const std::array<const char*, Level::kItems> kItemCues = {
    "sounds/cues/level7/item1.mp3", "sounds/cues/level7/item2.mp3", "sounds/cues/level7/item3.mp3",
    "sounds/cues/level7/item4.mp3", "sounds/cues/level7/item5.mp3"};
// The book steps' lines, in kBook's order.
const std::array<const char*, 4> kBookCues = {
    "sounds/cues/level7/page1.mp3", "sounds/cues/level7/page2.mp3", "sounds/cues/level7/tick1.mp3",
    "sounds/cues/level7/tick2.mp3"};
constexpr const char* kScissorsLine = "sounds/scissor-cutting.mp3";  // says "Tap the scissors!"
constexpr const char* kScissorsCue = "sounds/cues/level7/scissors.mp3";
constexpr const char* kCategoryCue = "sounds/cues/level7/category.mp3";
constexpr const char* kPatternCue = "sounds/cues/level7/pattern.mp3";
constexpr const char* kDressTickCue = "sounds/cues/level7/dressTick.mp3";
constexpr const char* kPentTickCue = "sounds/cues/level7/pentTick.mp3";
// The girl's praise after an item lands ends before the next item's line (at most 3 s).
constexpr double kAfterPraise = 3.1;
// The first item is armed under the loading overlay: its cue waits until the overlay is gone.
constexpr double kAfterOverlay = 5.0;

}  // namespace

ScenePtr GamePlayScenceDesigning::createScene() {
    return createLevelSceneOf<GamePlayScenceDesigning>("GamePlayScenceDesigning");
}

std::shared_ptr<GamePlayScenceDesigning> GamePlayScenceDesigning::create(PhysicsWorld* world) {
    return createLevelScreen<GamePlayScenceDesigning>(world);
}

void GamePlayScenceDesigning::buildLevel() {
    Node* scene = mainNode();
    // The shop is on stage first; the studio comes when the shopping is done.
    scene->setVisible(false);
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        girls_[i] = need(scene, "girl" + n);
        girlTimelines_[i] = runTimeline(girls_[i], "Girl" + n + ".csb");
        addLens(girls_[i]);
        popUpTimelines_[i] = runTimeline(need(scene, "Popup" + n), "DesigPopUp" + n + ".csb");
    }

    auto shop = SceneFile::createNode("DesigShopping.csb");
    shop->setPosition(0, 0);
    shop->setAnchorPoint(Vec2(0, 0));
    addChild(shop, 1);
    shop_ = shop.get();
    shopTimeline_ = runTimeline(shop_, "DesigShopping.csb");
    for (int i = 0; i < kItems; ++i) items_[i] = need(shop_, "item" + std::to_string(i + 1));
    trolley_ = need(shop_, "troylee");
    trolleyTimeline_ = runTimeline(trolley_, "DesShoppingTrolle.csb");
    trolleyGirl_ = need(trolley_, "girl");
    trolleyGirlTimeline_ = runTimeline(trolleyGirl_, "Girl1.csb");
    auto idle = Node::create();
    idle->setName("trolleyGirlIdle");
    addChild(idle);
    trolleyGirlIdle_ = idle.get();

    book_ = need(scene, "Book");
    bookTimeline_ = runTimeline(book_, "DesigBook.csb");
    for (size_t i = 0; i < bookNodes_.size(); ++i) bookNodes_[i] = need(book_, kBookNodes[i]);

    dressBg_ = need(scene, "DressBg");
    dressTimeline_ = runTimeline(dressBg_, "DesigDressCutting.csb");
    dressScissors_ = need(dressBg_, "Scissor1");
    pentBg_ = need(scene, "PentBg");
    pentTimeline_ = runTimeline(pentBg_, "DesigPentCutting.csb");
    pentScissors_ = need(pentBg_, "Scissor");

    tickButton_ = need(scene, "tickbtn");
    for (int c = 0; c < kCategories; ++c) buttons_[c] = need(scene, "btn" + std::to_string(c + 1));
    Node* dress = need(scene, "dumy");
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        targets_[k] = need<Sprite>(dress, "ShirtApplyitem" + n);
        targets_[k + 3] = need<Sprite>(pentBg_, "ApplyItem" + n);
    }
    buildGrid();
}

// Cell n of a category (counted from 1 across pages and slots) shows "Small/n.png" and is
// tagged n - 1.
void GamePlayScenceDesigning::buildGrid() {
    gridCategories_ = kCategories;
    gridPages_ = kPages;
    gridSlots_ = kSlots;
    gridPanel_ = need(mainNode(), "grid");
    gridArrows_[0] = need(gridPanel_, "girdbtn1");
    gridArrows_[1] = need(gridPanel_, "girdbtn2");
    for (int c = 0; c < kCategories; ++c)
        for (int p = 0; p < kPages; ++p)
            for (int s = 0; s < kSlots; ++s) {
                const int n = kSlots * p + s + 1;
                auto cell = Sprite::create(std::string(kApplyFolders[c]) + "Small/" +
                                           std::to_string(n) + ".png");
                cell->setName("cell" + std::to_string(c + 1) + std::to_string(n));
                cell->setPosition(kSlotAt[s]);
                cell->setVisible(false);
                gridPanel_->addChild(cell, 2, n - 1);
                gridItems_[gridIndex(c, p, s)] = cell.get();
            }
}

void GamePlayScenceDesigning::startLevel() {
    playEffect("sounds/desingPurchasestr.mp3");
    chain(*this).at(1.0, [this] {
        shopTimeline_->play("ItemAni1", true);
        itemEnabled[0] = true;
        // The opening line said it under the overlay: the cue says it again.
        cueItem(0, CueOptions().pause(kAfterOverlay));
        startIdleLoops();
    });
}

// Idle loops, until the screen goes (the trolley girl's until the talk).
void GamePlayScenceDesigning::startIdleLoops() {
    idleLoop(*girls_[0], *girlTimelines_[0], kGirl1Idle);
    idleLoop(*girls_[1], *girlTimelines_[1], kGirl2Idle);
    idleLoop(*trolleyGirlIdle_, *trolleyGirlTimeline_, kGirl1Idle);
}

// ---- touch

void GamePlayScenceDesigning::levelTouchBegan(Vec2 p) {
    trailAt(p);
    if (pickItem(p)) return;
    turnBookPages(p);
    if (dressScissorsReady && hits(dressScissors_, p)) cutDress();
    if (dressTickReady && hits(tickButton_, p))
        finishDress();
    else if (pentTickReady && hits(tickButton_, p))
        finishPent();
    // A category button or a page arrow ends the handling and leaves the touch unclaimed: the
    // rest of its gesture does nothing, not even the finger's release.
    if (const int c = findCategory(p); c >= 0) {
        chooseCategory(c);
        leaveTouchUnclaimed();
        return;
    }
    if (const int a = gridOpen ? findArrow(p) : -1; a >= 0) {
        turnGridPage(a);
        leaveTouchUnclaimed();
        return;
    }
    if (gridOpen) applyCell(p);
    if (pentScissorsReady && hits(pentScissors_, p)) cutPent();
}

void GamePlayScenceDesigning::levelTouchMoved(Vec2 p) {
    for (int i = 0; i < kItems; ++i) {
        if (!itemDragged[i]) continue;
        items_[i]->setPosition(p);
        if (items_[i]->getBoundingBox().intersectsRect(trolley_->getBoundingBox())) dropItem(i);
    }
}

// Let go before the trolley: the item goes back to its shelf and starts glowing again.
void GamePlayScenceDesigning::levelTouchEnded(Vec2) {
    for (int i = 0; i < kItems; ++i) {
        if (!itemDragged[i]) continue;
        handHint()->setVisible(false);
        itemDragged[i] = false;
        items_[i]->runAction(MoveTo::create(0.3, kShop[i].home));
        chain(*this).after(
            0.5, [this, i] { shopTimeline_->play("ItemAni" + std::to_string(i + 1), true); });
        cueItem(i, CueOptions().saidAlready());
    }
}

// The item to drag into the trolley bobs and glows, and our hand drags it there.
void GamePlayScenceDesigning::cueItem(int i, CueOptions options) {
    options.dragOntoNode(trolley_).thenSay(kItemCues[i]);
    cue(items_[i], Gesture::Drag, kItemCues[i], options);
}

// ---- phase 1: the shop

bool GamePlayScenceDesigning::pickItem(Vec2 p) {
    for (int i = 0; i < kItems; ++i) {
        if (!itemEnabled[i] || !hits(items_[i], p)) continue;
        // An item grabbed again on its way back to the shelf follows the finger only.
        items_[i]->stopAllActions();
        items_[i]->setLocalZOrder(1);
        playEffect("sounds/selection.mp3");
        shopTimeline_->stop();
        shopTimeline_->gotoFrameAndPause(kShop[i].restFrame);
        handHint()->setVisible(true);
        itemDragged[i] = true;
        withdrawCue(items_[i]);
        return true;
    }
    return false;
}

void GamePlayScenceDesigning::dropItem(int i) {
    Sprite* hand = handHint();
    hand->setVisible(false);
    itemEnabled[i] = false;
    itemDragged[i] = false;
    items_[i]->setVisible(false);
    playEffect("sounds/dropthinginnasker.mp3");
    trolleyTimeline_->play("Drop" + std::to_string(i + 1), false);
    if (i + 1 == kItems) {
        hand->setPosition(kHandAtBook);
        talkAndOpenBook();
        return;
    }
    chain(*this).after(1.0, [this, i] {
        burst();
        itemEnabled[i + 1] = true;
        shopTimeline_->play("ItemAni" + std::to_string(i + 2), true);
        // A child quicker than the girl's praise: the new praise takes over from the last.
        if (praise_) stopEffect(praise_);
        praise_ = playEffect(kShop[i].praise);
        // Shown at once, said once the praise is over.
        cueItem(i + 1, CueOptions().saidAlready());
    });
    chain(*this).after(1.0 + kAfterPraise, [this, i] {
        if (itemEnabled[i + 1] && !itemDragged[i + 1]) cueItem(i + 1);
    });
}

// ---- phase 2: the talk, from the drop of the last item

void GamePlayScenceDesigning::talkAndOpenBook() {
    Timeline& scene = *mainTimeline();
    Timeline& pop1 = *popUpTimelines_[0];
    Sprite* hand = handHint();
    // clang-format off
    chain(*this)
        .at(1.0,  [this] { if (praise_) stopEffect(praise_); playEffect("sounds/girlspeaking/5.mp3"); burst(); trolleyGirlTimeline_->gotoFrameAndPause(0); trolleyGirlIdle_->stopAllActions(); })
        .at(3.0,  [this] { shop_->runAction(FadeOut::create(1.0)); trolleyGirl_->setVisible(false); mainNode()->setVisible(true); })
        .at(5.0,  [this, &scene] { playEffect("sounds/desigstart.mp3"); shop_->setVisible(false); scene.play("GirlComing", false); })
        .at(8.2,  [&scene] { scene.play("PopUpComing", false); })
        .at(9.2,  [this, &pop1] { talk(pop1, "sounds/dressdespop1.mp3", "lipAni"); })
        .at(15.2, [this, &pop1, &scene] { endTalk(pop1, 60); burst(); scene.play("PopUpOut", false); })
        .at(16.4, [&scene] { scene.play("SelectionBookComing", false); })
        .at(17.4, [this, hand] { hand->setVisible(true); page1Ready = true; cueBook(0); });
    // clang-format on
}

// ---- phase 3: the book

void GamePlayScenceDesigning::turnBookPages(Vec2 p) {
    Sprite* hand = handHint();
    for (size_t k = 0; k < kBook.size(); ++k) {
        const BookStep& step = kBook[k];
        if (!(this->*step.ready) || !hits(bookNodes_[step.touched], p)) continue;
        hand->setVisible(false);
        this->*step.ready = false;
        withdrawCue(bookNodes_[step.touched]);
        if (step.moveHand) hand->setPosition(step.handTo);
        if (step.lifted != kNone) bookNodes_[step.lifted]->setLocalZOrder(step.liftTo);
        playEffect(step.sound);
        bookTimeline_->play(step.anim, false);
        if (step.next) {
            bool Level::*next = step.next;
            chain(*this).after(1.1, [this, hand, next, k] {
                hand->setVisible(true);
                this->*next = true;
                cueBook(k + 1);
            });
        } else {
            bringDressCutting();
        }
    }
}

// Book step k: the page or tick box to tap. The level's own hand points at all but the last.
void GamePlayScenceDesigning::cueBook(size_t k) {
    CueOptions options;
    if (k + 1 < kBook.size()) options.levelHand();
    cue(bookNodes_[kBook[k].touched], Gesture::Tap, kBookCues[k], options);
}

// From tick 2.
void GamePlayScenceDesigning::bringDressCutting() {
    Timeline& scene = *mainTimeline();
    Timeline& dress = *dressTimeline_;
    // clang-format off
    chain(*this)
        .at(1.5, [this, &scene] { burst(); scene.play("SelectionBookOut", false); })
        .at(3.5, [&scene] { scene.play("DressCuttingComing", false); })
        .at(4.7, [&dress] { dress.play("ScissorComing", false); })
        .at(5.8, [this, &dress] { cueScissors(dressScissors_); dress.play("ScissorAni", true); dressScissorsReady = true; });
    // clang-format on
}

// ---- phase 4 and 5: the dress

void GamePlayScenceDesigning::cutDress() {
    Timeline& scene = *mainTimeline();
    Timeline& dress = *dressTimeline_;
    withdrawCue(dressScissors_);
    playEffect("sounds/selection.mp3");
    dress.stop();
    dress.gotoFrameAndPause(80);
    playEffect("sounds/scissor-loop.mp3", true);
    dress.play("ScissorCutting", false);
    dressScissorsReady = false;
    // The scissors snip until the cut is done.
    chain(*this).at(8.6666, [this] { stopAllEffect(); });
    // clang-format off
    chain(*this)
        .at(11.0, [this, &scene] { burst(); scene.play("DressBgOut", false); })
        .at(12.5, [&scene] { scene.play("DressButtonComing", false); })
        .at(13.6, [this, &scene] { scene.play("ButtonAni", true); for (int c = 0; c < 3; ++c) categoryEnabled[c] = true; dressTickReady = true; cueDesign(); });
    // clang-format on
}

void GamePlayScenceDesigning::finishDress() {
    closeGrid();
    Timeline& scene = *mainTimeline();
    Timeline& pop2 = *popUpTimelines_[1];
    Timeline& pent = *pentTimeline_;
    playEffect("sounds/selection.mp3");
    playEffect("sounds/touch-on-tick.mp3");
    cameraReady = false;
    scene.stop();
    scene.gotoFrameAndPause(470);
    scene.play("ButtonOut", false);
    dressTickReady = false;
    // clang-format off
    chain(*this)
        .at(1.1, [&scene] { scene.play("PopUpComingAgain", false); })
        .at(2.1, [this, &pop2] { talk(pop2, "sounds/dressdespop2.mp3", "lipAni"); })
        .at(4.1, [&pop2, &scene] { endTalk(pop2, 60); scene.play("PopUpOut1", false); })
        .at(5.2, [&scene] { scene.play("PentBgComing", false); })
        .at(6.3, [&pent] { pent.play("ScissorComing", false); })
        .at(7.4, [this, &pent] { pent.play("ScissorAni", true); cueScissors(pentScissors_); pentScissorsReady = true; });
    // clang-format on
}

// ---- phase 6 and 7: the trousers

void GamePlayScenceDesigning::cutPent() {
    Timeline& scene = *mainTimeline();
    Timeline& pent = *pentTimeline_;
    withdrawCue(pentScissors_);
    pent.stop();
    pent.gotoFrameAndPause(70);
    pent.play("ScissorCutting", false);
    playEffect("sounds/scissor-loop.mp3", true);
    pentScissorsReady = false;
    chain(*this).at(8.6666, [this] { stopAllEffect(); });
    // clang-format off
    chain(*this)
        .at(11.0, [this, &scene] { burst(); scene.play("PentButtonComing", false); })
        .at(12.2, [this, &scene] { scene.play("PentButtonAni", true); for (int c = 3; c < 6; ++c) categoryEnabled[c] = true; cameraReady = true; pentTickReady = true; cueDesign(); });
    // clang-format on
}

void GamePlayScenceDesigning::finishPent() {
    closeGrid();
    Timeline& scene = *mainTimeline();
    playEffect("sounds/selection.mp3");
    playEffect("sounds/touch-on-tick.mp3");
    cameraReady = false;
    scene.stop();
    scene.gotoFrameAndPause(780);
    scene.play("RemovePentBg", false);
    pentTickReady = false;
    // clang-format off
    chain(*this)
        .at(2.2, [this] { playTickBook(); })
        .at(6.3, [this] { levelEnd(); });
    // clang-format on
}

// ---- the item grid

// A tick pressed while the list is open: the list goes first, so its cells cannot decorate the
// finished piece.
void GamePlayScenceDesigning::closeGrid() {
    gridOpen = false;
    gridFunOut();
    withdrawCue(tickButton_);  // and its line
    withdrawCues();
}

// The scissors' sound ("Tap the scissors!") comes with their cue, so a tap cuts it short.
void GamePlayScenceDesigning::cueScissors(Node* scissors) {
    cue(scissors, Gesture::Tap, kScissorsLine, CueOptions().thenSay(kScissorsCue));
}

// While a piece is designed: the next category not used yet, then the tick. Only the first
// button's cue speaks at once; later ones speak if the child waits.
void GamePlayScenceDesigning::cueDesign() {
    const int first = dressTickReady ? 0 : 3;
    for (int c = first; c < first + 3; ++c) {
        if (decorated_[c]) continue;
        CueOptions options;
        if (c != first) options.saidAlready().thenSay(kCategoryCue);
        cue(buttons_[c], Gesture::Tap, kCategoryCue, options);
        return;
    }
    cue(tickButton_, Gesture::Tap, dressTickReady ? kDressTickCue : kPentTickCue);
}

// The trousers' buttons stand where the dress's were: a button shrunk to nothing is not there.
bool GamePlayScenceDesigning::isShown(const Node* node) {
    const Rect box = node->getBoundingBox();
    return node->isVisible() && box.size.width > 0 && box.size.height > 0;
}

// Only a grid on screen takes touches: a photo hides the panel without closing it.
bool GamePlayScenceDesigning::gridShows(Node* node, Vec2 p) {
    return gridPanel_->isVisible() && node->isVisible() &&
           getChildRect(gridPanel_, node).containsPoint(p);
}

// The first armed category button under the finger, or -1.
int GamePlayScenceDesigning::findCategory(Vec2 p) const {
    for (int c = 0; c < kCategories; ++c)
        if (categoryEnabled[c] && isShown(buttons_[c]) && hits(buttons_[c], p)) return c;
    return -1;
}

void GamePlayScenceDesigning::chooseCategory(int c) {
    for (Node* b : buttons_) withdrawCue(b);
    withdrawCue(tickButton_);
    gridCategory_ = c;  // the page stays where it was
    gridPanel_->setVisible(true);
    gridFun();
    playEffect("selection.mp3");
    gridOpen = true;
    // The list itself glows: any of its patterns will do.
    cue(gridPanel_, Gesture::Tap, kPatternCue);
}

// The next-page arrow (0) before the previous-page arrow (1), or -1.
int GamePlayScenceDesigning::findArrow(Vec2 p) {
    for (int a = 0; a < 2; ++a)
        if (gridShows(gridArrows_[a], p)) return a;
    return -1;
}

void GamePlayScenceDesigning::turnGridPage(int arrow) {
    if (arrow == 0)
        gridPage_ = (gridPage_ + 1) % kPages;
    else
        gridPage_ = gridPage_ == 0 ? kPages - 1 : gridPage_ - 1;
    gridFun();
}

void GamePlayScenceDesigning::applyCell(Vec2 p) {
    const int c = gridCategory_;
    for (int page = 0; page < kPages; ++page)
        for (int s = 0; s < kSlots; ++s) {
            Node* cell = gridItems_[gridIndex(c, page, s)];
            if (!gridShows(cell, p)) continue;
            const int n = kSlots * page + s + 1;
            gridOpen = false;
            applied = true;
            decorated_[c] = true;
            playEffect("dressapply-items.mp3");
            // From the cell where it is drawn, before the list stops bobbing.
            updateTexture(c, std::string(kApplyFolders[c]) + std::to_string(n) + ".png", cell,
                          targets_[c]);
            withdrawCue(gridPanel_);
            gridFunOut();
            cueDesign();
            return;
        }
}

void GamePlayScenceDesigning::updateTexture(int, const std::string& picture, Node* cell,
                                            Sprite* target) {
    const Vec2 from =
        convertToNodeSpace(cell->getParent()->convertToWorldSpace(cell->getPosition()));
    const Vec2 to =
        convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition()));
    auto flyer = Sprite::create(picture);
    flyer->setName("flyingApplyItem");
    flyer->setPosition(from);
    flyer->setScale(0.2f);
    addChild(flyer, 5);
    Sprite* f = flyer.get();
    f->runAction(Sequence::create(EaseCubicActionInOut::create(Spawn::create(
                                      MoveTo::create(0.7, to), ScaleTo::create(0.7, 1.0f))),
                                  CallFunc::create([f, target, picture] {
                                      target->setTexture(picture);
                                      target->setVisible(true);
                                      f->removeFromParent();
                                  })));
}

// ---- the photo

bool GamePlayScenceDesigning::cameraGate() {
    if (!cameraReady || !applied) return false;
    // Not ready again until the picture is taken.
    cameraReady = false;
    return true;
}

void GamePlayScenceDesigning::setToolButtonsVisible(bool visible) {
    tickButton_->setVisible(visible);
    for (Node* b : buttons_) b->setVisible(visible);
}

void GamePlayScenceDesigning::onScreenShot(bool succeeded, const std::string& path) {
    LevelFrame::onScreenShot(succeeded, path);
    if (succeeded) cameraReady = true;
}
