/*
 * Checks the geometry of nodes (boxes, rotation, conversion between spaces), the opacity they
 * inherit, how they are looked up, the order they draw in and what happens when the tree changes
 * while it is being walked. Many of the trees are never put on the stage, since transforms, lookup
 * and drawing can be asked of a detached tree directly. The removal test does need the stage,
 * because its walk happens when running nodes leave it. Angles are in degrees, clockwise, with y
 * pointing up.
 */
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/render/draw_list.h"
#include "tests/support/test_support.h"

namespace qm {
namespace {

using test::EngineTest;

// Compares corner and size with a small tolerance, as turned boxes go through sines and cosines
// and rarely land on exact floats.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.minX(), x, 1e-3);
    EXPECT_NEAR(r.minY(), y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

struct BoxCase;
void PrintTo(const BoxCase& c, std::ostream* os);

// One row of the bounding box table: the node's settings and the box they should give in the
// parent's space, as left, bottom, width and height.
struct BoxCase {
    const char* what;
    Vec2 pos, anchor;
    Size size;
    float sx, sy, rot;
    Rect box;
};

// gtest finds this function by the argument's type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.what; }

class BoundingBox : public EngineTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBox, InParentSpace) {
    const BoxCase& c = GetParam();
    auto n = Node::create();
    n->setContentSize(c.size);
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.pos);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rot);
    SCOPED_TRACE(c.what);
    expectRect(n->getBoundingBox(), c.box.minX(), c.box.minY(), c.box.size.width,
               c.box.size.height);
}

// The anchor lands on the position, so the centred case starts at 480 - 50 = 430 and 320 - 25 =
// 295. At 45 degrees a side of 100 grows to 100 * sqrt(2) = 141.42. The last case fixes the order
// of steps: scaled first, the 10 x 10 square is 30 x 10, and the turn makes it 10 wide and 30
// high; turning first would leave it 30 wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBox,
    ::testing::Values(
        BoxCase{"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {10, 20, 100, 50}},
        BoxCase{
            "centred anchor", {480, 320}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {430, 295, 100, 50}},
        BoxCase{"unequal scale about anchor",
                {100, 100},
                {0.5f, 0.5f},
                {100, 50},
                2,
                0.5f,
                0,
                {0, 87.5f, 200, 25}},
        BoxCase{"negative scale flips in place",
                {100, 100},
                {0, 0},
                {10, 10},
                -1,
                1,
                0,
                {90, 100, 10, 10}},
        BoxCase{"quarter turn clockwise", {0, 0}, {0, 0}, {100, 50}, 1, 1, 90, {0, -100, 50, 100}},
        BoxCase{"45 degrees about centre",
                {0, 0},
                {0.5f, 0.5f},
                {100, 100},
                1,
                1,
                45,
                {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
        BoxCase{
            "rotation after unequal scale", {0, 0}, {0, 0}, {10, 10}, 3, 1, 90, {0, -30, 10, 30}}));

TEST_F(EngineTest, RotationIsClockwiseOnScreen) {
    auto parent = Node::create();
    parent->setRotation(90);
    auto child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    const Vec2 w = child->convertToWorldSpace(Vec2(0, 0));
    // (10, 0) turned a quarter clockwise with y up is (0, -10).
    EXPECT_NEAR(w.x, 0, 1e-4);
    EXPECT_NEAR(w.y, -10, 1e-4);
}

// Unequal scales with a turn in both parent and child combine into a skew, so the way back needs a
// true inverse of the whole chain. The points run up to 960, hence the wider tolerance for float
// rounding.
TEST_F(EngineTest, WorldAndNodeSpaceRoundTrip) {
    auto a = Node::create();
    a->setPosition(100, 50);
    a->setScale(2, 0.5f);
    a->setRotation(30);
    auto b = Node::create();
    b->setPosition(7, -3);
    b->setAnchorPoint({0.5f, 0.5f});
    b->setContentSize({20, 40});
    b->setRotation(-70);
    b->setScale(1.5f, 3);
    a->addChild(b);
    for (Vec2 p : {Vec2(0, 0), Vec2(13, -8), Vec2(960, 640)}) {
        const Vec2 back = b->convertToWorldSpace(b->convertToNodeSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
    }
}

TEST_F(EngineTest, LayersScaleAboutTheirAnchorButSitByTheirCorner) {
    auto layer = Layer::create();
    expectRect(layer->getBoundingBox(), 0, 0, 960, 640);
    layer->setAnchorPoint({0, 0});
    layer->setScaleY(0.9f);
    // 640 * 0.9 = 576, and the bottom edge stays at 0 because the anchor was moved to that corner
    // before scaling.
    expectRect(layer->getBoundingBox(), 0, 0, 960, 576);
}

TEST_F(EngineTest, CascadingOpacity) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(128);
    // c sets no opacity itself, so it shows the product of its ancestors': 128 * 128 / 255 is
    // about 64.25, kept as 64.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
}

TEST_F(EngineTest, LookupByNameTagAndPath) {
    auto root = Node::create();
    auto main = Node::create();
    main->setName("Main");
    auto face = Node::create();
    face->setName("faceBone");
    auto len = Node::create();
    len->setName("len");
    len->setTag(7);
    root->addChild(main);
    main->addChild(face);
    face->addChild(len);
    EXPECT_EQ(root->getChildByName("Main"), main.get());
    EXPECT_EQ(root->getChildByName("len"), nullptr);  // direct children only
    EXPECT_EQ(face->getChildByTag(7), len.get());
    // Unlike getChildByName, findNode looks at all depths.
    EXPECT_EQ(root->findNode("len"), len.get());
    // Each part of a path may lie any number of levels below the one before: faceBone sits between
    // Main and len and is not named here.
    EXPECT_EQ(root->findNode("Main/len"), len.get());
    // The search goes downwards, so a parent is not found from its child.
    EXPECT_EQ(root->findNode("faceBone/Main"), nullptr);
}

// Drawing order: (global z, local z, arrival); negative local z behind the parent.
TEST_F(EngineTest, DrawingOrder) {
    auto root = Node::create();
    std::vector<std::string> drawn;
    // Writes its name down instead of drawing, which turns the drawing order into a list that can
    // be compared. The out pointer must be set before the visit.
    struct Tagger : Node {
        std::vector<std::string>* out = nullptr;
        void draw(DrawList&, const Affine&, uint8_t) override { out->push_back(getName()); }
    };
    auto make = [&](const char* name, int z, float gz) {
        auto n = std::make_shared<Tagger>();
        n->out = &drawn;
        n->setName(name);
        n->setGlobalZOrder(gz);
        root->addChild(n, z);
        return n;
    };
    auto self = std::make_shared<Tagger>();
    self->out = &drawn;
    self->setName("parent");
    // Arrival order is mixed on purpose. Global z outranks local z, so "e global 5" comes last
    // despite local z -10 and "f global -1" comes first among the siblings despite local z 9. The
    // two nodes at z 1 keep the order they were added in.
    make("a z1", 1, 0);
    make("b z0", 0, 0);
    make("c z-1", -1, 0);
    make("d z1 later", 1, 0);
    make("e global 5", -10, 5);
    make("f global -1", 9, -1);
    self->addChild(root);
    DrawList list;
    // The tree is visited directly, with no stage. "parent" is drawn ahead of "f global -1", so a
    // child's negative global z does not lift it out in front of its grandparent here.
    self->visit(list, Affine::identity(), 255);
    const std::vector<std::string> want{"parent", "f global -1", "c z-1",     "b z0",
                                        "a z1",   "d z1 later",  "e global 5"};
    // root itself draws nothing; its behind-children come before its own (empty) draw
    EXPECT_EQ(drawn, want);
}

TEST_F(EngineTest, RemovalWhileWalkingIsSafe) {
    Scene* s = stage();
    auto parent = Node::create();
    s->addChild(parent);
    std::vector<std::shared_ptr<Node>> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(Node::create());
        parent->addChild(kids.back());
    }
    // Takes a sibling out of the parent's child list from inside onExit, while the parent is still
    // going through that list. The base onExit must follow, or the node would go on counting as
    // running.
    struct Remover : Node {
        Node* victim = nullptr;
        void onExit() override {
            if (victim) victim->removeFromParent();
            Node::onExit();
        }
    };
    auto r = std::make_shared<Remover>();
    // A plain pointer is enough: the tree keeps the victim alive until the remover takes it out.
    r->victim = kids[3].get();
    parent->addChild(r);
    kids.clear();                // the tree holds the only references now
    parent->removeFromParent();  // walks onExit over children while one removes a sibling
    EXPECT_FALSE(r->isRunning());
    // Five kids plus the remover make six, less the victim.
    EXPECT_EQ(parent->getChildrenCount(), 5u);
}

TEST_F(EngineTest, MissingPictureGivesAnEmptySpriteAndAMissingEvent) {
    const std::string dir = tempDir();
    // The directory is new and empty, so the name below cannot be found.
    files().setContentRoot(dir);
    // Sprites report missing pictures and carry on with size zero.
    auto s = Sprite::create("nothing.png");
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    // A fatal check, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(events("missing").size(), 1u);
    EXPECT_NE(events("missing")[0].find("\"name\":\"nothing.png\""), std::string::npos);
}

}  // namespace
}  // namespace qm
