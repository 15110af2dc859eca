#include "levels/GamePlayScenceConstruction/GamePlayScenceConstruction.h"

#include <algorithm>
#include <string>

#include "engine/actions/action.h"
#include "engine/timeline/scene_file.h"

using namespace qm;

namespace {

// Where the talk pop-up shows, and where it waits below the screen.
constexpr Vec2 kPopUpShown{653.49f, 100.03f};
constexpr Vec2 kPopUpHidden{653.49f, -242.03f};
// The hand hint points at the trolley while a shop item is held.
constexpr Vec2 kHandAtTrolley{761.09f, 339.87f};

// One row per shop item, in the order the child buys them: the shopping timeline's frame
// while the item is held, the shelf place it goes back to, the girl's praise when it lands,
// the girl (1 or 2, 0 for none) who slides in and speaks before the next item, and the line
// that asks for the item.
struct ShopItem {
    int restFrame;
    Vec2 shelf;
    const char* praise;
    int girl;
    float slide;
    const char* girlLine;
    const char* askFor;
};
// clang-format off
constexpr std::array<ShopItem, GamePlayScenceConstruction::kItems> kShop = {{
    {30,  {145.02f, 367.72f}, "sounds/girlspeaking/1.mp3", 0,    0, nullptr,                     "sounds/pickingConstruction.mp3"},
    {70,  {182.84f, 123.58f}, "sounds/girlspeaking/2.mp3", 2, -200, "sounds/girlspeaking/1.mp3", "sounds/cues/level2/cement.mp3"},
    {110, {364.51f, 217.95f}, "sounds/girlspeaking/3.mp3", 0,    0, nullptr,                     "sounds/cues/level2/paint.mp3"},
    {150, {339.94f, 325.22f}, "sounds/girlspeaking/4.mp3", 1,  200, "sounds/girlspeaking/2.mp3", "sounds/cues/level2/planks.mp3"},
    {190, {609.98f, 387.36f}, "sounds/girlspeaking/5.mp3", 0,    0, nullptr,                     "sounds/cues/level2/window.mp3"},
    {230, {708.19f, 306.04f}, "sounds/girlspeaking/6.mp3", 2, -200, "sounds/girlspeaking/3.mp3", "sounds/cues/level2/tiles.mp3"},
    {270, {890.76f, 349.0f},  "sounds/girlspeaking/7.mp3", 0,    0, nullptr,                     "sounds/cues/level2/tools.mp3"},
}};
// clang-format on
// The line for each building piece, in the order they are tapped.
constexpr std::array<const char*, GamePlayScenceConstruction::kPieces> kPieceCues = {{
    "sounds/ConBuildstr.mp3",
    "sounds/cues/level2/walls.mp3",
    "sounds/cues/level2/door.mp3",
    "sounds/cues/level2/windows.mp3",
    "sounds/cues/level2/roof.mp3",
    "sounds/cues/level2/awning.mp3",
    "sounds/cues/level2/sign.mp3",
}};
// A refused item blushes while it shakes.
constexpr Color3B kRefused{255, 150, 150};
constexpr Color3B kPlain{255, 255, 255};
// A praise line is still playing when the next item is asked for.
constexpr double kAfterPraise = 1.6;

// The two digs: the digger's animation and when its mud lands in the truck.
struct Dig {
    const char* anim;
    double mudLands;
};
constexpr std::array<Dig, 2> kDigs = {{{"DugMovAni1", 1.5}, {"DugMovAni2", 2.0}}};

std::string numbered(const char* text, int i) { return text + std::to_string(i + 1); }

}  // namespace

ScenePtr GamePlayScenceConstruction::createScene() {
    return createLevelSceneOf<GamePlayScenceConstruction>("GamePlayScenceConstruction");
}

std::shared_ptr<GamePlayScenceConstruction> GamePlayScenceConstruction::create(
    PhysicsWorld* world) {
    return createLevelScreen<GamePlayScenceConstruction>(world);
}

void GamePlayScenceConstruction::buildLevel() {
    Node* scene = mainNode();
    button_ = need(scene, "Button");
    grid_ = need(scene, "grid");
    truckBg_ = need(scene, "TruckBg");
    truckTimeline_ = runTimeline(truckBg_, "ConstructionTruck.csb");
    truck_ = need(truckBg_, "Truck");
    digger_ = need(truckBg_, "DugBrush");
    popUp_ = need(scene, "PopUp");
    popUpTimeline_ = runTimeline(popUp_, "ConStructionPopUp.csb");

    auto shopping = SceneFile::createNode("ConstructionShopping.csb");
    shopping->setAnchorPoint(Vec2(0, 0));
    shopping->setPosition(0, 0);
    addChild(shopping, 0);
    shopping_ = shopping.get();
    shopping_->runAction(FadeOut::create(0));
    shoppingTimeline_ = runTimeline(shopping_, "ConstructionShopping.csb");
    trolley_ = need(shopping_, "Troylee");
    trolleyTimeline_ = runTimeline(trolley_, "ConstructionTroylee.csb");
    for (int g = 0; g < 2; ++g) {
        girls_[size_t(g)] = need(shopping_, numbered("girl", g));
        girlTimelines_[size_t(g)] = runTimeline(girls_[size_t(g)], numbered("Girl", g) + ".csb");
        addLens(girls_[size_t(g)]);
    }

    for (int i = 0; i < kItems; ++i) items_[size_t(i)] = need(shopping_, numbered("Item", i));
    for (int i = 0; i < kPieces; ++i) pieces_[size_t(i)] = need(grid_, numbered("GridItem", i));
}

void GamePlayScenceConstruction::startLevel() {
    Timeline& scene = *mainTimeline();
    playEffect("sounds/Constructionstart.mp3");
    chain(*this)
        .after(1.0, [&scene] { scene.play("ButtonComing", false); })
        .after(1.5, [this, &scene] {
            scene.play("ButtonAni", true);
            buttonReady = true;
            // The opening jingle's last words are still playing.
            cue(button_, Gesture::Tap, "sounds/cues/level2/start.mp3", CueOptions().sayAfter(0.8));
        });
}

void GamePlayScenceConstruction::levelTouchBegan(Vec2 p) {
    trailAt(p);
    Timeline& scene = *mainTimeline();
    Timeline& truck = *truckTimeline_;

    if (buttonReady && hits(button_, p)) {
        buttonReady = false;
        withdrawCue(button_);
        playEffect("sounds/selection.mp3");
        button_->setVisible(false);
        scene.stop();
        scene.gotoFrameAndPause(60);
        truck.play("ThingComing", false);
        chain(*this).after(1.5, [this, &truck] {
            burst();
            firstDigReady = true;
            truck.play("AniBrush1", true);
            cue(digger_, Gesture::Tap, "sounds/digingstr.mp3");
        });
    }
    if (firstDigReady && hits(digger_, p)) {
        firstDigReady = false;
        dig(0);
    }
    if (secondDigReady && hits(digger_, p)) {
        secondDigReady = false;
        dig(1);
    }
    if (truckReady && hits(truck_, p)) {
        truckReady = false;
        tapTruck();
    }

    // Only one item is ever armed; the one picked up ends this touch.
    for (int i = 0; i < kItems; ++i) {
        if (itemReady[size_t(i)] && hits(items_[size_t(i)], p)) {
            pickItem(i);
            return;
        }
    }
    // While an item is asked for, a touch on another one on the shelf is refused clearly.
    if (std::find(itemReady.begin(), itemReady.end(), true) != itemReady.end()) {
        for (int i = 0; i < kItems; ++i) {
            if (!itemReady[size_t(i)] && items_[size_t(i)]->isVisible() &&
                hits(items_[size_t(i)], p)) {
                refuseItem(i);
                return;
            }
        }
    }
    for (int i = 0; i < kPieces; ++i) {
        if (gridPieceReady[size_t(i)] && getChildRect(grid_, pieces_[size_t(i)]).containsPoint(p)) {
            gridPieceReady[size_t(i)] = false;
            placePiece(i);
        }
    }
}

// One dig of the digger: it scoops, the mud lands in the truck (which cuts the digging sound),
// and 5 s after the tap it is armed again, or after the second dig the truck is.
void GamePlayScenceConstruction::dig(int round) {
    const Dig& d = kDigs[size_t(round)];
    Timeline& truck = *truckTimeline_;
    withdrawCue(digger_);
    playEffect("sounds/selection.mp3");
    truck.play(d.anim, false);
    // clang-format off
    chain(*this)
        .after(0.1,        [this] { playEffect("sounds/digging.mp3"); })
        .after(d.mudLands, [this] { stopAllEffect(); playEffect("sounds/mud-drop.mp3"); });
    chain(*this)
        .after(5.0, [this, round, &truck] {
            burst();
            if (round == 0) {
                secondDigReady = true;
                truck.play("AniBrush2", true);
                cue(digger_, Gesture::Tap, "sounds/cues/level2/dig-again.mp3");
            } else {
                handHint()->setVisible(true);
                truckReady = true;
                cue(truck_, Gesture::Tap, "sounds/cues/level2/truck.mp3", CueOptions().levelHand());
            }
        });
    // clang-format on
}

// The truck drives off with the mud; the builder talks, and the shop opens.
void GamePlayScenceConstruction::tapTruck() {
    Sprite* hand = handHint();
    Timeline& pop = *popUpTimeline_;
    withdrawCue(truck_);
    playEffect("sounds/selection.mp3");
    hand->setVisible(false);
    hand->setPosition(kHandAtTrolley);
    truckTimeline_->play("TruckAni", false);
    playEffect("sounds/tractor-horn-sound.mp3");
    // clang-format off
    chain(*this)
        .after(2.0, [this] { popUp_->runAction(MoveTo::create(1.0, kPopUpShown)); })
        .after(1.3, [this, &pop] { talk(pop, "sounds/conpop1.mp3", "lipAni"); })
        .after(4.0, [this, &pop] { endTalk(pop, 60); burst(); })
        .after(0.5, [this] { popUp_->runAction(MoveTo::create(1.0, kPopUpHidden)); })
        .after(2.5, [this, &pop] {
            pop.play("ChangeText", false);
            truckBg_->runAction(FadeOut::create(1.0));
            shopping_->runAction(FadeIn::create(1.0));
        })
        .after(1.0, [this] { armItem(0); });
    // clang-format on
}

void GamePlayScenceConstruction::pickItem(int i) {
    Node* item = items_[size_t(i)];
    withdrawCue(item);
    item->setColor(kPlain);
    playEffect("sounds/selection.mp3");
    // A release just before may still be carrying it back to the shelf, or about to start
    // its wiggle again.
    item->stopAllActions();
    item->setLocalZOrder(1);
    shoppingTimeline_->stop();
    shoppingTimeline_->gotoFrameAndPause(kShop[size_t(i)].restFrame);
    handHint()->setVisible(true);
    itemDragged[size_t(i)] = true;
}

void GamePlayScenceConstruction::armItem(int i, double sayAfter) {
    shoppingTimeline_->play(numbered("ItemAni", i), true);
    itemReady[size_t(i)] = true;
    cueItem(i, sayAfter);
}

void GamePlayScenceConstruction::cueItem(int i, double sayAfter) {
    cue(items_[size_t(i)], Gesture::Drag, kShop[size_t(i)].askFor,
        CueOptions().dragOntoNode(trolley_).sayAfter(sayAfter));
}

// A touch on an item that is not the one asked for: it shakes its head, and the right one is
// shown again with its line.
void GamePlayScenceConstruction::refuseItem(int i) {
    Node* item = items_[size_t(i)];
    if (item->getActionByTag(kRefusalTag)) return;
    playEffect("sounds/cues/level2/not-that.mp3");
    item->setColor(kRefused);
    auto shake = Sequence::create(RotateBy::create(0.08, -12), RotateBy::create(0.16, 24),
                                  RotateBy::create(0.16, -24), RotateBy::create(0.08, 12),
                                  CallFunc::create([item] { item->setColor(kPlain); }));
    shake->setTag(kRefusalTag);
    item->runAction(shake);
    for (int k = 0; k < kItems; ++k)
        if (itemReady[size_t(k)]) cueItem(k, 0.6);
}

void GamePlayScenceConstruction::levelTouchMoved(Vec2 p) {
    for (int i = 0; i < kItems; ++i) {
        if (!itemDragged[size_t(i)]) continue;
        Node* item = items_[size_t(i)];
        item->setPosition(p);
        if (item->getBoundingBox().intersectsRect(trolley_->getBoundingBox())) {
            handHint()->setVisible(false);
            item->setVisible(false);
            itemReady[size_t(i)] = false;
            itemDragged[size_t(i)] = false;
            playEffect("sounds/Condropitem.mp3");
            trolleyTimeline_->play(numbered("Drop", i), false);
            dropItem(i);
        }
    }
}

void GamePlayScenceConstruction::levelTouchEnded(Vec2) {
    // Released outside the trolley: back to its own shelf place, still to be bought.
    for (int i = 0; i < kItems; ++i) {
        if (!itemDragged[size_t(i)]) continue;
        handHint()->setVisible(false);
        itemDragged[size_t(i)] = false;
        Node* item = items_[size_t(i)];
        item->runAction(MoveTo::create(0.3, kShop[size_t(i)].shelf));
        // On the item, so that grabbing it again first cancels the wiggle's restart.
        chain(*item).after(0.5, [this, i] {
            shoppingTimeline_->play(numbered("ItemAni", i), true);
            cueItem(i, 0);
        });
    }
}

// The drop chain of item i, from the moment it lands in the trolley. After items 2, 4 and 6
// a girl slides in, says her line with a nod and slides back before the next item is armed.
void GamePlayScenceConstruction::dropItem(int i) {
    if (i == kItems - 1) {
        closeShopping();
        return;
    }
    const ShopItem& item = kShop[size_t(i)];
    if (!item.girl) {
        chain(*this).after(1.3, [this, i, item] {
            playEffect(item.praise);
            burst();
            armItem(i + 1, kAfterPraise);
        });
        return;
    }
    Node* girl = girls_[size_t(item.girl - 1)];
    Timeline& head = *girlTimelines_[size_t(item.girl - 1)];
    // clang-format off
    chain(*this)
        .after(1.3, [this, item, girl] { playEffect(item.praise); burst(); girl->runAction(MoveBy::create(1.0, Vec2(item.slide, 0))); })
        .after(1.0, [this, item, &head] { playEffect(item.girlLine); head.play("HeadAni", false); })
        .after(3.0, [item, girl] { girl->runAction(MoveBy::create(1.0, Vec2(-item.slide, 0))); })
        .after(1.0, [this, i] { armItem(i + 1); });
    // clang-format on
}

// After the seventh item: the shop goes, the builder talks, and the building grid comes in.
void GamePlayScenceConstruction::closeShopping() {
    Timeline& scene = *mainTimeline();
    Timeline& pop = *popUpTimeline_;
    // clang-format off
    chain(*this)
        .after(1.3, [this] { playEffect(kShop.back().praise); burst(); })
        .after(2.0, [this] { shopping_->runAction(FadeOut::create(1.0)); })
        .after(1.5, [this] { burst(); popUp_->runAction(MoveTo::create(1.0, kPopUpShown)); })
        .after(1.0, [this, &pop] { talk(pop, "sounds/conpop2.mp3", "LipAni1"); })
        .after(2.0, [this, &pop, &scene] {
            endTalk(pop, 160);
            popUp_->runAction(MoveTo::create(1.0, kPopUpHidden));
            scene.play("GridComing", false);
        })
        .after(2.3, [this, &scene] {
            scene.play("GridAni1", true);
            gridPieceReady[0] = true;
            cue(pieces_[0], Gesture::Tap, kPieceCues[0],
                CueOptions().thenSay("sounds/cues/level2/floor.mp3"));
        });
    // clang-format on
}

// Grid piece i moves into the building; the next one is armed 1.3 s later. The upper pieces
// come into the grid after the fourth, and the last one finishes the building.
void GamePlayScenceConstruction::placePiece(int i) {
    Timeline& scene = *mainTimeline();
    withdrawCue(pieces_[size_t(i)]);
    scene.stop();
    playEffect("sounds/construcMove.mp3");
    scene.play(numbered("GridItemMove", i), false);
    auto armNext = [this, &scene, i] {
        scene.play(numbered("GridAni", i + 1), true);
        gridPieceReady[size_t(i + 1)] = true;
        cue(pieces_[size_t(i + 1)], Gesture::Tap, kPieceCues[size_t(i + 1)]);
    };
    // clang-format off
    if (i == 3) {
        chain(*this)
            .after(1.3, [&scene] { scene.play("NewItemComing", false); })
            .after(1.3, armNext);
    } else if (i == kPieces - 1) {
        chain(*this)
            .after(1.3, [this, &scene] { burst(); scene.play("RemoveGrid", false); })
            .after(1.3, [this] { playTickBook(); })
            .after(4.1, [this] { levelEnd(); });
    } else {
        chain(*this).after(1.3, armNext);
    }
    // clang-format on
}
