/*
 * Runs a level in which the child taps two dress forms, has a contract signed and stamped, packs
 * six dresses, mends a shoe from five pieces and decorates it from a paged list of pictures.
 * buildLevel must come first, because startLevel and the tap handlers use the nodes and timelines
 * it stores. After that, ready flags carry control: a timed chain plays an animation, sets the
 * next target's flag and cues it, then levelTouchBegan finds the flagged target under the finger
 * and its handler clears the flag and starts the next chain. In the decorating part the child
 * chooses the order, and the tick ends it.
 */
#include "levels/GamePlayScenceShoesDesigning/GamePlayScenceShoesDesigning.h"

#include <string>

#include "engine/actions/action.h"
#include "engine/core/sprite.h"
#include "engine/timeline/scene_file.h"

using namespace qm;

namespace {

// The packing timeline rests on these frames before dress 1 ... 6 drops.
constexpr std::array<int, 6> kDressFrames = {100, 200, 300, 450, 550, 650};

// The item grid: categories 1 to 3 decorate "Applyitem" + 1 ... 3 on the shoe.
constexpr int kCategories = 3, kPages = 2, kSlotsPerPage = 3;
// Folder c holds the pictures that go on the shoe, 1.png to 6.png, and its "Small/" subfolder
// holds the list's pictures under the same numbers. buildGrid and touchGrid rely on that match.
constexpr std::array<const char*, 3> kApplyFolders = {
    "ShoesDesigning/Apply1/", "ShoesDesigning/Apply2/", "ShoesDesigning/Apply3/"};
// Both pages use the same three places in "grid".
constexpr std::array<Vec2, 3> kSlots = {{{68, 351}, {68, 231}, {68, 119}}};

// The two names on the contract, in the space of "page".
constexpr std::array<Vec2, 2> kNamesAt = {{{123.57f, 266.84f}, {285.23f, 266.72f}}};

// The three girls' idle rounds.
const std::array<IdleLoop, 3> kIdle = {
    kGirl1Idle, kGirl2Idle,
    IdleLoop{{1.5, "Breath"}, {2.3, "HeadAni"}, {3.2, "HandAni"}, {5.0, nullptr}}};

// The hint hand is moved here by tapDummy while it is hidden, so it reappears at the second dress
// form without being seen to jump.
const Vec2 kHandAtDummy2{518, 411};

std::string numbered(const char* name, int n) { return name + std::to_string(n); }

// What the child is told at each step.
std::string cueLine(const char* name) { return std::string("sounds/cues/level8/") + name + ".mp3"; }
// cueLine("dress", 4) gives "sounds/cues/level8/dress4.mp3". The temporary behind c_str() lives
// until the return statement ends, by which time the other overload has copied it into its own
// string.
std::string cueLine(const char* name, int n) { return cueLine((name + std::to_string(n)).c_str()); }
constexpr const char* kStampLine = "sounds/stampstr.mp3";         // "Now tap the stamp!"
constexpr const char* kPackingLine = "sounds/packing-start.mp3";  // "Tap the dresses ..."

}  // namespace

ScenePtr GamePlayScenceShoesDesigning::createScene() {
    return createLevelSceneOf<GamePlayScenceShoesDesigning>("GamePlayScenceShoesDesigning");
}

std::shared_ptr<GamePlayScenceShoesDesigning> GamePlayScenceShoesDesigning::create(
    PhysicsWorld* world) {
    return createLevelScreen<GamePlayScenceShoesDesigning>(world);
}

void GamePlayScenceShoesDesigning::buildLevel() {
    Node* scene = mainNode();
    for (int i = 0; i < 2; ++i) {
        dummies_[i] = need(scene, numbered("dummy", i + 1));
        Node* pop = need(scene, numbered("Pop", i + 1));
        popTimelines_[i] = runTimeline(pop, "ShoesDesiPop" + std::to_string(i + 1) + ".csb");
    }
    for (int i = 0; i < 3; ++i) {
        girls_[i] = need(scene, numbered("girl", i + 1));
        // The girls idle from the start: their timelines are not paused.
        girlTimelines_[i] = SceneFile::createTimeline(numbered("Girl", i + 1) + ".csb");
        girls_[i]->runAction(girlTimelines_[i]);
        addLens(girls_[i]);
        toolButtons_[i] = need(scene, numbered("btn", i + 1));
    }

    cardBg_ = need(scene, "CardBg");
    contractTimeline_ = runTimeline(cardBg_, "ShoesDesiContract.csb");
    cardBg_->setOpacity(0);  // faded in when the card button is tapped
    Node* page = need(cardBg_, "page");
    for (int i = 0; i < 2; ++i) {
        // Revealed from the left edge as the pencil writes.
        auto bar = ProgressBar::create(
            Sprite::create("ShoesDesigning/Name/" + std::to_string(i + 1) + ".png"));
        bar->setName(numbered("name", i + 1));
        bar->setMidpoint(Vec2(0, 0));
        // A rate of (1, 0) lets the percentage change the width alone; the name keeps its full
        // height while it is uncovered.
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setPercentage(0);
        bar->setPosition(kNamesAt[i]);
        page->addChild(bar, 6);
        // A plain pointer is enough here: the page holds the bar as its child after the local
        // handle is gone.
        nameBars_[i] = bar.get();
    }

    Node* pack = need(scene, "DressPack");
    packTimeline_ = runTimeline(pack, "ShoesDressPackFully.csb");
    boxBack_ = need(pack, "boxback");
    for (int d = 0; d < 6; ++d) dresses_[d] = need(boxBack_, numbered("dress", d + 1));

    shoesMaking_ = need(scene, "ShoesMaking");
    shoeTimeline_ = runTimeline(shoesMaking_, "ShoesMaking.csb");
    for (int k = 0; k < 5; ++k) pieces_[k] = need(shoesMaking_, numbered("item", k + 1));
    for (int c = 0; c < 3; ++c) {
        categoryButtons_[c] = need(shoesMaking_, numbered("btn", c + 1));
        // Fetched as Sprite rather than Node because updateTexture swaps the picture on it with
        // setTexture.
        applyTargets_[c] = need<Sprite>(shoesMaking_, numbered("Applyitem", c + 1));
    }
    tickButton_ = need(shoesMaking_, "tickButton");
    buildGrid();
}

// Creates all 3 x 2 x 3 = 18 cells up front. The two pages lie on top of each other in the same
// three places, so paging is a matter of which cells are visible.
void GamePlayScenceShoesDesigning::buildGrid() {
    gridPanel_ = need(shoesMaking_, "grid");
    pageArrows_[0] = need(gridPanel_, "girdbtn1");
    pageArrows_[1] = need(gridPanel_, "girdbtn2");
    gridCategories_ = kCategories;
    gridPages_ = kPages;
    gridSlots_ = kSlotsPerPage;
    for (int c = 0; c < kCategories; ++c)
        for (int p = 0; p < kPages; ++p)
            for (int s = 0; s < kSlotsPerPage; ++s) {
                // Numbers run on across the pages: page 0 has 1 to 3 and page 1 has 4 to 6. Slot 1
                // of page 1 gives 3 * 1 + 1 + 1 = 5, with tag 4.
                const int n = kSlotsPerPage * p + s + 1;
                auto cell = Sprite::create(std::string(kApplyFolders[c]) + "Small/" +
                                           std::to_string(n) + ".png");
                cell->setName("cell" + std::to_string(c + 1) + "_" + std::to_string(n));
                cell->setTag(n - 1);
                cell->setPosition(kSlots[s]);
                // Cells start hidden, and touchGrid skips hidden cells, so a touch on a shared
                // place can't pick from the wrong page.
                cell->setVisible(false);
                gridPanel_->addChild(cell, 2);
                gridItems_[gridIndex(c, p, s)] = cell.get();
            }
}

void GamePlayScenceShoesDesigning::startLevel() {
    Timeline& scene = *mainTimeline();
    Timeline& pop1 = *popTimelines_[0];
    Sprite* hand = handHint();

    // clang-format off
    playEffect("sounds/ShoesDesistart.mp3");
    // Times given to at() count from the start of the chain, not from the step before. Dummy 1
    // becomes ready at 7.2 s, after the opening talk has ended at 6.1 s.
    chain(*this)
        .at(1.0, [&scene] { scene.play("girlComing", false); })
        .at(2.1, [&scene] { scene.play("PopComing1", false); })
        .at(6.1, [this, &pop1, &scene] { endTalk(pop1, 60); burst(); scene.play("PopOut1", false); })
        .at(7.2, [this, &pop1, hand] { pop1.play("ShowNextText", false); hand->setVisible(true); dummyReady[0] = true; cue(dummies_[0], Gesture::Tap, "sounds/shoesdesigpop1.mp3", CueOptions().levelHand().thenSay(cueLine("dummy1"))); });
    // clang-format on

    for (int i = 0; i < 3; ++i) idleLoop(*girls_[i], *girlTimelines_[i], kIdle[i]);
}

// The first match wins: each branch returns, so one touch sets off one handler at most. The list
// is tried last, which means that a tap on a category button while the list is open switches
// category instead of picking a picture.
void GamePlayScenceShoesDesigning::levelTouchBegan(Vec2 p) {
    trailAt(p);
    for (int i = 0; i < 2; ++i)
        if (dummyReady[i] && hits(dummies_[i], p)) return tapDummy(i);
    if (cardReady && hits(toolButtons_[0], p)) return tapCard();
    if (pencilReady && hits(toolButtons_[1], p)) return tapPencil();
    if (stampReady && hits(toolButtons_[2], p)) return tapStamp();
    for (int d = 0; d < 6; ++d)
        if (dressReady[d] && getChildRect(boxBack_, dresses_[d]).containsPoint(p))
            return packDress(d);
    for (int k = 0; k < 5; ++k)
        if (pieceReady[k] && hits(pieces_[k], p)) return fixPiece(k);
    if (tickReady && hits(tickButton_, p)) return tapTick();
    for (int c = 0; c < 3; ++c) {
        Node* button = categoryButtons_[c];
        if (categoryReady[c] && button->isVisible() && hits(button, p)) {
            // The child may tap a different button from the one cueDesign is pointing at, so the
            // cues of all three are taken back, and the tick's too, which is the one cued when
            // every category has been decorated.
            for (Node* b : categoryButtons_) withdrawCue(b);
            withdrawCue(tickButton_);
            // If category 1 was left on its second page, category 2 opens on its second page as
            // well.
            gridCategory_ = c;  // the page stays where it was
            gridPanel_->setVisible(true);
            gridFun();
            playEffect("selection.mp3");
            // The list itself glows: any of its pictures will do.
            cue(gridPanel_, Gesture::Tap, cueLine("pattern"));
            // Sends later touches to touchGrid. This one returns below, so it can't also pick a
            // cell that lies under the button.
            gridOpen = true;
            leaveTouchUnclaimed();  // no release handling for this touch
            return;
        }
    }
    if (gridOpen) touchGrid(p);
}

// ---- dress forms

void GamePlayScenceShoesDesigning::tapDummy(int i) {
    // Cleared before anything else, so a second touch during the animation can't start the same
    // chain again. The other step handlers do likewise.
    dummyReady[i] = false;
    withdrawCue(dummies_[i]);
    Sprite* hand = handHint();
    playEffect("sounds/selection.mp3");
    hand->setVisible(false);
    hand->setPosition(kHandAtDummy2);
    playEffect("sounds/dress-zoom-in.mp3");
    Timeline& scene = *mainTimeline();
    Timeline& pop1 = *popTimelines_[0];
    if (i == 0) {
        scene.play("DummyComing1", false);
        // Dummy 2 isn't ready until 1.1 s after the first tap, which gives "DummyComing1" time to
        // play before the same timeline is used for the next form.
        chain(*this).after(1.1, [this, hand] {
            burst();
            hand->setVisible(true);
            dummyReady[1] = true;
            cue(dummies_[1], Gesture::Tap, cueLine("dummy2"), CueOptions().levelHand());
        });
        return;
    }
    // The hand hint stays hidden from here on. The second talk follows.
    scene.play("DummyComing2", false);
    // clang-format off
    chain(*this)
        .at(1.0, [this] { burst(); })
        .at(2.0, [&scene] { scene.play("PopComingAgain1", false); })
        .at(3.0, [this, &pop1] { talk(pop1, "sounds/shoesdesigpop2.mp3", "lipAni1"); })
        .at(7.0, [&pop1, &scene] { endTalk(pop1, 160); scene.play("PopOutAgain1", false); })
        .at(8.5, [this, &scene] { burst(); scene.play("CardButtonComing", false); })
        .at(9.6, [this, &scene] { scene.play("CardButtonAni", true); cardReady = true; cue(toolButtons_[0], Gesture::Tap, cueLine("card")); });
    // clang-format on
}

// ---- contract

void GamePlayScenceShoesDesigning::tapCard() {
    cardReady = false;
    withdrawCue(toolButtons_[0]);
    Timeline& scene = *mainTimeline();
    playEffect("sounds/selection.mp3");
    // It asks for the pencil, and stops when the pencil is tapped.
    contractLine_ = playEffect("sounds/contractsign.mp3");
    scene.stop();
    // The button's animation was looping and the tap may catch it anywhere. Resting on a fixed
    // frame first gives "CardButtonOut" the same starting pose each time.
    scene.gotoFrameAndPause(420);
    cardBg_->runAction(FadeIn::create(0.5));
    scene.play("CardButtonOut", false);
    chain(*this).after(1.1, [this, &scene] {
        scene.play("PencilButtonAni", true);
        pencilReady = true;
        // The contract line is still asking for the pencil, so this cue starts silent; its own
        // line is kept for a child who waits.
        cue(toolButtons_[1], Gesture::Tap, "",
            CueOptions().saidAlready().thenSay(cueLine("pencil")));
    });
}

void GamePlayScenceShoesDesigning::tapPencil() {
    pencilReady = false;
    withdrawCue(toolButtons_[1]);
    stopEffect(contractLine_);
    Timeline& scene = *mainTimeline();
    Timeline& contract = *contractTimeline_;
    playEffect("sounds/selection.mp3");
    scene.stop();
    scene.gotoFrameAndPause(530);
    // This sound loops, so it has to be stopped by hand: the chains below do so at 1.3333 s for
    // the first name and at 3.5 s for the second.
    playEffect("sounds/PencilSounds.mp3", true);
    contract.play("PenCilAni1", false);
    // Uncovers name 1 from 0 to 100 percent in 1.3333 s, the time after which the scratching is
    // stopped. Change one and the other must follow.
    nameBars_[0]->runAction(
        Sequence::create(DelayTime::create(0.01), ProgressFromTo::create(1.3333, 0, 100)));
    // Ends the pencil's scratching.
    chain(*this).after(1.3333, [this] { stopAllEffect(); });
    // clang-format off
    chain(*this)
        .at(2.0, [this, &contract] {
            contract.play("PenCilAni2", false);
            playEffect("sounds/PencilSounds.mp3", true);
            // Starts at 2.0 s and takes 1.5 s, so it ends at 3.5 s, just when the chain's next
            // step silences the pencil.
            nameBars_[1]->runAction(ProgressFromTo::create(1.5, 0, 100));
        })
        .at(3.5, [this] { stopAllEffect(); })
        .at(5.0, [&scene] { scene.play("PencilButtonOut", false); })
        .at(7.0, [this, &scene] { scene.play("StamButtonAni", true); cue(toolButtons_[2], Gesture::Tap, kStampLine); stampReady = true; });
    // clang-format on
}

void GamePlayScenceShoesDesigning::tapStamp() {
    // The stamp ends the contract part. The card is removed at 3.1 s, girl 3 is hidden as the box
    // and dresses come at 4.3 s, and dress 1 can be tapped from 6.3 s.
    stampReady = false;
    withdrawCue(toolButtons_[2]);
    Timeline& scene = *mainTimeline();
    Timeline& contract = *contractTimeline_;
    Timeline& pack = *packTimeline_;
    playEffect("sounds/selection.mp3");
    toolButtons_[2]->setVisible(false);
    scene.stop();
    scene.gotoFrameAndPause(640);
    contract.play("StampApply", false);
    // A chain of its own, running beside the one below, puts the sound 1.6666 s into "StampApply",
    // well before "Removecard" plays.
    chain(*this).after(1.6666, [this] { playEffect("sounds/stamp-apply.mp3"); });
    // clang-format off
    chain(*this)
        .at(3.1, [&contract] { contract.play("Removecard", false); })
        .at(4.3, [this, &pack] { girls_[2]->setVisible(false); pack.play("BoxAndDressComing", false); })
        .at(6.3, [this, &pack] { cue(dresses_[0], Gesture::Tap, kPackingLine, CueOptions().thenSay(cueLine("dress", 1))); pack.play("DressAni1", true); dressReady[0] = true; });
    // clang-format on
}

// ---- packing

void GamePlayScenceShoesDesigning::packDress(int d) {
    dressReady[d] = false;
    withdrawCue(dresses_[d]);
    Timeline& pack = *packTimeline_;
    playEffect("sounds/selection.mp3");
    pack.stop();
    // Ends the looping "DressAni" at this dress's own rest frame before it drops: for d = 3, the
    // fourth dress, that is frame 450.
    pack.gotoFrameAndPause(kDressFrames[d]);
    pack.play(numbered("DropDress", d + 1), false);
    chain(*this).after(1.0, [this] { playEffect("sounds/dress-put-in-box.mp3"); });
    // d and next count from 0, while the animation and sound names count from 1. After d = 0, next
    // is 1, so "DressAni2" plays and dressReady[1] is set.
    const int next = d + 1;
    if (d == 5) {
        packingDoneTalk();
    } else if (d == 2) {
        // The rail is empty: three more dresses come first.
        chain(*this)
            .at(2.0, [&pack] { pack.play("DressComingAgain", false); })
            .at(3.5, [this, &pack] {
                burst();
                pack.play("DressAni4", true);
                // Dress 4 is made ready 1.5 s after "DressComingAgain" starts, not at the usual
                // 2.0 s, because the new dresses must arrive first.
                dressReady[3] = true;
                cue(dresses_[3], Gesture::Tap, cueLine("dress", 4));
            });
    } else {
        chain(*this).at(2.0, [this, &pack, next] {
            pack.play(numbered("DressAni", next + 1), true);
            dressReady[next] = true;
            cue(dresses_[next], Gesture::Tap, cueLine("dress", next + 1));
        });
    }
}

// After the sixth dress: the box goes, the girls talk and the broken shoe comes.
void GamePlayScenceShoesDesigning::packingDoneTalk() {
    // Called straight from packDress, so these times count from the tap on the sixth dress. Both
    // talks use the same pop-up: its text is changed at 7.2 s, between its leaving at 6.1 s and
    // its return at 8.3 s. The last step hands over to fixPiece by making piece 1 ready.
    Timeline& scene = *mainTimeline();
    Timeline& pop2 = *popTimelines_[1];
    Timeline& pack = *packTimeline_;
    Timeline& shoe = *shoeTimeline_;
    // clang-format off
    chain(*this)
        .at(2.1,  [this] { burst(); })
        .at(3.1,  [&scene] { scene.play("PopupComing2", false); })
        .at(4.1,  [this, &pop2] { talk(pop2, "sounds/shoesdesigpop3.mp3", "lipAni"); })
        .at(6.1,  [&pop2, &scene] { endTalk(pop2, 60); scene.play("PopupOut2", false); })
        .at(7.2,  [&pop2, &pack] { pop2.play("ChangeText", false); pack.play("RemoveBox", false); })
        .at(8.3,  [&scene] { scene.play("PopUpComingAgain", false); })
        .at(9.3,  [this, &pop2] { talk(pop2, "sounds/shoesdesigpop4.mp3", "lipAni1"); })
        .at(11.3, [&pop2, &scene] { endTalk(pop2, 160); scene.play("PopUpOut2Again", false); })
        .at(12.8, [&scene] { scene.play("ShoesComing", false); })
        .at(13.8, [this, &shoe] { shoeLine_ = playEffect("sounds/startshoesmaking.mp3"); shoe.play("ShoesBroken", false); })
        .at(15.0, [this, &shoe] { shoe.play("Shoes1", true); pieceReady[0] = true; cue(pieces_[0], Gesture::Tap, "", CueOptions().saidAlready().thenSay(cueLine("piece", 1))); });
    // clang-format on
}

// ---- the shoe

void GamePlayScenceShoesDesigning::fixPiece(int k) {
    pieceReady[k] = false;
    withdrawCue(pieces_[k]);
    // The line about the broken shoe has done its work.
    if (k == 0) stopEffect(shoeLine_);
    Timeline& shoe = *shoeTimeline_;
    playEffect("sounds/selection.mp3");
    shoe.stop();
    // The rest frames lie 80 apart: piece 1 (k = 0) rests at frame 80 and piece 5 (k = 4) at frame
    // 400.
    shoe.gotoFrameAndPause(80 * (k + 1));
    shoe.play(numbered("ShoeMove", k + 1), false);
    chain(*this).after(1.0, [this] { playEffect("sounds/shoes-pieces.mp3"); });
    if (k < 4) {
        const int next = k + 1;
        // The wait of 1.2 s lets "ShoeMove" and the sound at 1.0 s come first, since the next loop
        // takes over the same timeline. The fifth piece has no successor and opens the designing
        // instead, where the three categories and the tick become ready together; the child may
        // tick without decorating anything.
        chain(*this).after(1.2, [this, &shoe, next] {
            shoe.play(numbered("Shoes", next + 1), true);
            pieceReady[next] = true;
            cue(pieces_[next], Gesture::Tap, cueLine("piece", next + 1));
        });
        return;
    }
    // clang-format off
    chain(*this)
        .at(1.2, [this] { burst(); })
        .at(2.2, [&shoe] { shoe.play("ButtonComing", false); })
        .at(3.4, [this, &shoe] { shoe.play("ButtonAni", true); categoryReady = {true, true, true}; tickReady = true; cueDesign(); });
    // clang-format on
}

void GamePlayScenceShoesDesigning::touchGrid(Vec2 p) {
    // Adding kPages before the remainder keeps "previous" from going negative: from page 0 it
    // gives (0 + 2 - 1) % 2 = 1, where -1 % 2 would be -1 in C++. Turning the page leaves the list
    // open.
    for (int a = 0; a < 2; ++a) {
        Node* arrow = pageArrows_[a];
        if (arrow->isVisible() && getChildRect(gridPanel_, arrow).containsPoint(p)) {
            // Next and previous: with two pages both switch to the other one.
            gridPage_ = a == 0 ? (gridPage_ + 1) % kPages : (gridPage_ + kPages - 1) % kPages;
            gridFun();
            leaveTouchUnclaimed();
            return;
        }
    }
    const int c = gridCategory_;
    for (int page = 0; page < kPages; ++page)
        for (int s = 0; s < kSlotsPerPage; ++s) {
            Node* cell = gridItems_[gridIndex(c, page, s)];
            // Cells of both pages are tried, and visibility tells apart the two that share a
            // place. A touch that hits no cell changes nothing, and the list stays open.
            if (!cell->isVisible() || !getChildRect(gridPanel_, cell).containsPoint(p)) continue;
            // One picture for each opening: to change it, the child taps the category button
            // again, which stays ready.
            gridOpen = false;
            decorated_[c] = true;
            playEffect("dressapply-items.mp3");
            // The same sum as in buildGrid, so the cell leads to its own large picture: page 1,
            // slot 2 gives 6 and "6.png".
            const int n = kSlotsPerPage * page + s + 1;
            // From the cell where it is drawn, before the list stops bobbing.
            updateTexture(c, std::string(kApplyFolders[c]) + std::to_string(n) + ".png", cell,
                          applyTargets_[c]);
            withdrawCue(gridPanel_);
            gridFunOut();
            cueDesign();
            return;
        }
}

// Flies a temporary sprite from the cell to the shoe in 0.7 s while it grows from a fifth to full
// size. The target keeps its former look until the sprite lands.
void GamePlayScenceShoesDesigning::updateTexture(int, const std::string& picture, Node* cell,
                                                 Sprite* target) {
    // Both ends in this screen's space (the screen may be squeezed under a banner).
    const Vec2 from =
        convertToNodeSpace(cell->getParent()->convertToWorldSpace(cell->getPosition()));
    const Vec2 to =
        convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition()));
    auto flying = Sprite::create(picture);
    flying->setName("flyingItem");
    flying->setPosition(from);
    flying->setScale(0.2f);
    addChild(flying, 5);
    // The callback gets a plain pointer. Holding the shared one would make the sprite own an
    // action that owns the sprite, and it would not be freed by dropping its other owners.
    Sprite* sprite = flying.get();
    // The picture name is captured by value, since the caller's string is a temporary that is gone
    // long before the callback runs. Removing the sprite comes last, after the target shows the
    // new picture, so there is no gap between the two.
    flying->runAction(Sequence::create(EaseCubicActionInOut::create(Spawn::create(
                                           MoveTo::create(0.7, to), ScaleTo::create(0.7, 1.0f))),
                                       CallFunc::create([target, picture, sprite] {
                                           target->setTexture(picture);
                                           target->setVisible(true);
                                           sprite->removeFromParent();
                                       })));
}

// ---- the end

// While the shoe is designed: the next category not used yet, then the tick. Only the first
// button's cue speaks at once; later ones speak if the child waits.
void GamePlayScenceShoesDesigning::cueDesign() {
    // Goes by button order, not by what was tapped last: with categories 1 and 3 decorated, button
    // 2 is cued. If the child did category 2 first, button 1 is cued again and speaks at once.
    for (int c = 0; c < kCategories; ++c) {
        if (decorated_[c]) continue;
        CueOptions options;
        if (c > 0) options.saidAlready().thenSay(cueLine("category"));
        cue(categoryButtons_[c], Gesture::Tap, cueLine("category"), options);
        return;
    }
    cue(tickButton_, Gesture::Tap, cueLine("tick"));
}

void GamePlayScenceShoesDesigning::tapTick() {
    tickReady = false;
    // A tick with the list open: the list goes first.
    gridOpen = false;
    gridFunOut();
    withdrawCue(tickButton_);  // and its line
    // The cue showing may belong to a category button or to the open list rather than the tick, as
    // the tick can be tapped at any point of the designing.
    withdrawCues();
    Timeline& shoe = *shoeTimeline_;
    shoe.stop();
    shoe.gotoFrameAndPause(560);
    shoe.play("ButtonOut", false);
    playEffect("sounds/when-shoes-making-done.mp3");
    // The tick book gets 4.1 s, from 2.0 to 6.1, before the level ends.
    chain(*this).at(2.0, [this] { playTickBook(); }).at(6.1, [this] { levelEnd(); });
}
