// The scene-file loader: good files become the tree they describe; broken ones say where they
// are broken and give an empty node.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/core/sprite.h"
#include "engine/timeline/widget.h"
#include "tests/timeline/scene_fixtures.h"

namespace qm {
namespace {

using test::ContentTest;

// The nested character. Its sprite sits four levels below the root, and the track names it by
// "len" alone, not by a path. "Breath" moves it from x = 3 to x = 13 over frames 0 to 10.
const char* kCharacter = R"({
  "format": "quillmoor-scene", "version": 1,
  "root": { "name": "GirlRoot", "size": [200, 300], "children": [
    { "name": "Main", "pos": [100, 0], "children": [
      { "name": "faceBone", "pos": [0, 200], "children": [
        { "name": "lenBone", "children": [
          { "name": "len", "type": "sprite", "image": "eye.png", "pos": [3, 4] } ] } ] } ] } ] },
  "timeline": { "animations": { "Breath": [0, 10] },
    "tracks": [ { "node": "len", "property": "position",
                  "keys": [ { "frame": 0, "value": [3, 4] }, { "frame": 10, "value": [13, 4] } ] } ] }
})";

// One child for each thing the loader can place: plain sprites, a sprite with every common
// property set, a cut-out, a nested file, a particle system, a button and a bare node.
// "misc/sky.png" is a path from the content root, while "ball.png" and "Girl1.csb" are found only
// through the search paths "misc" and "scenes".
const char* kLevel = R"({
  "format": "quillmoor-scene", "version": 1,
  "root": { "name": "Root", "size": [960, 640], "children": [
    { "name": "sky", "type": "sprite", "image": "misc/sky.png", "pos": [480, 320] },
    { "name": "ball", "type": "sprite", "image": "ball.png", "pos": [100, 100], "anchor": [0, 1],
      "scale": [2, 3], "rotation": 45, "opacity": 128, "visible": false, "z": 2, "tag": 7,
      "color": [10, 20, 30] },
    { "name": "piece", "type": "sprite", "image": "ball.png", "rect": [0, 0, 8, 4], "size": [16, 8] },
    { "name": "girl1", "type": "file", "file": "Girl1.csb", "pos": [700, 200], "scale": 0.5 },
    { "name": "spark", "type": "particle", "file": "particles/tiny.plist", "pos": [5, 6] },
    { "name": "Play", "type": "button", "image": "ball.png", "pos": [480, 120] },
    { "name": "back", "z": -1 }
  ] }
})";

// A minimal particle file; its destination blend is what the tree test expects to see as additive.
const char* kTiny = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>10</integer>
  <key>particleLifespan</key><real>1</real>
  <key>duration</key><real>-1</real>
  <key>blendFuncDestination</key><integer>1</integer>
</dict></plist>)";

// Adds a small, complete set of good files to the empty content root. Tests load them as they are,
// overwrite them or put further files beside them.
class SceneFileTest : public ContentTest {
protected:
    void SetUp() override {
        // Must run first: it clears the caches, makes root_ and sets the search paths, and the
        // writes below go into root_.
        ContentTest::SetUp();
        writePng("misc/sky.png", 960, 640);
        // 32 x 16 differs from both the rectangle and the size of "piece", so the tree test can
        // tell which of the three was used.
        writePng("misc/ball.png", 32, 16);
        writePng("eye.png", 6, 6);
        write("scenes/Girl1.csb", kCharacter);
        write("scenes/Level.csb", kLevel);
        write("particles/tiny.plist", kTiny);
    }
};

TEST_F(SceneFileTest, BuildsTheTreeItDescribes) {
    NodePtr root = SceneFile::createNode("Level.csb");
    EXPECT_TRUE(missing().empty()) << missing()[0];
    EXPECT_EQ(root->getName(), "Root");
    EXPECT_EQ(root->getContentSize(), Size(960, 640));
    // Fatal, because the lookups below use the children without checking each one.
    ASSERT_EQ(root->getChildrenCount(), 7u);

    auto* sky = root->getChildByName<Sprite>("sky");
    ASSERT_NE(sky, nullptr);
    // The file gives "sky" no size, so 960 x 640 can only come from the PNG header.
    EXPECT_EQ(sky->getContentSize(), Size(960, 640));    // the picture's size
    EXPECT_EQ(sky->getAnchorPoint(), Vec2(0.5f, 0.5f));  // sprites default to their centre

    Node* ball = root->getChildByName("ball");
    EXPECT_EQ(ball->getPosition(), Vec2(100, 100));
    EXPECT_EQ(ball->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(ball->getScaleX(), 2);
    EXPECT_EQ(ball->getScaleY(), 3);
    EXPECT_EQ(ball->getRotation(), 45);
    EXPECT_EQ(ball->getOpacity(), 128);
    EXPECT_FALSE(ball->isVisible());
    EXPECT_EQ(ball->getLocalZOrder(), 2);
    EXPECT_EQ(ball->getTag(), 7);
    EXPECT_EQ(ball->getColor(), (Color3B{10, 20, 30}));

    auto* piece = root->getChildByName<Sprite>("piece");
    EXPECT_EQ(piece->getTextureRect(), Rect(0, 0, 8, 4));
    EXPECT_EQ(piece->getContentSize(), Size(16, 8));  // "size" wins over the rectangle

    // A nested file: its root's children and size under the referring node's own placement.
    Node* girl = root->getChildByName("girl1");
    // The node keeps the name "girl1" from the referring file and not "GirlRoot", but takes its
    // size from the nested root. Position and scale come from the reference.
    EXPECT_EQ(girl->getContentSize(), Size(200, 300));
    EXPECT_EQ(girl->getPosition(), Vec2(700, 200));
    EXPECT_EQ(girl->getScaleX(), 0.5f);
    EXPECT_EQ(girl->getAnchorPoint(), Vec2(0, 0));
    // The path starts at "Main" because the nested root is merged into "girl1" and adds no level
    // of its own.
    Node* len = girl->findNode("Main/faceBone/lenBone/len");
    ASSERT_NE(len, nullptr);
    EXPECT_EQ(len->getPosition(), Vec2(3, 4));

    auto* spark = root->getChildByName<ParticleSystem>("spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getPosition(), Vec2(5, 6));
    EXPECT_EQ(spark->blend(), Blend::Additive);
    EXPECT_NE(root->getChildByName<Widget>("Play"), nullptr);
    EXPECT_EQ(root->getChildByName("back")->getLocalZOrder(), -1);

    // Each call builds a fresh tree from the one parsed file.
    NodePtr again = SceneFile::createNode("Level.csb");
    EXPECT_NE(again.get(), root.get());
    // Both loads give the same object, so the parse is shared while the nodes above are not.
    // Changing one tree therefore cannot alter another.
    EXPECT_EQ(SceneFile::load("Level.csb").get(), SceneFile::load("Level.csb").get());
}

TEST_F(SceneFileTest, AFileChangedOnDiskIsReadAgain) {
    // This first build puts the file in the cache, so the second one has to notice the change and
    // drop what was kept.
    EXPECT_EQ(SceneFile::createNode("Girl1.csb")->getName(), "GirlRoot");
    write("scenes/Girl1.csb",
          R"({"format": "quillmoor-scene", "version": 1, "root": {"name": "Renamed!"}})");
    EXPECT_EQ(SceneFile::createNode("Girl1.csb")->getName(), "Renamed!");
}

// Files read ahead on their own thread are what the builds get, named as the build names them;
// a broken one is reported when asked for, as without the read-ahead; a changed one is read anew.
TEST_F(SceneFileTest, ReadAheadGivesWhatReadingInTheFrameGives) {
    write("scenes/Bad.csb", "{\"format\": \"quillmoor-scene\",\n  \"root\": }");
    SceneFile::readAhead(root_);
    // Waits for the reading thread, so everything below runs against a finished read-ahead and
    // does not depend on timing.
    SceneFile::finishReadAhead();

    // Named as the first load spells it, also when the read-ahead guessed another spelling.
    TimelinePtr t = SceneFile::createTimeline("scenes/Girl1.csb");
    EXPECT_EQ(t->animations().size(), 1u);
    // An unknown animation name is logged and also traced as missing, which is the
    // "animation:Nope" entry in the lists below.
    t->play("Nope", false);
    EXPECT_TRUE(logged("timeline \"scenes/Girl1.csb\": no animation \"Nope\""));

    // Same size and time stamp as what was read ahead, other content: the read-ahead is used.
    const std::string level = root_ + "/scenes/Level.csb";
    struct stat before;
    ASSERT_EQ(::stat(level.c_str(), &before), 0);
    std::string other = kLevel;
    // "Toor" is as long as "Root", so the file keeps its size; only the time stamp still has to be
    // put back.
    other.replace(other.find("\"Root\""), 6, "\"Toor\"");
    write("scenes/Level.csb", other);
    // utimensat takes the access time first and the modification time second, both in nanoseconds,
    // so the old stamp is restored exactly.
    const timespec stamps[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, level.c_str(), stamps, 0), 0);
    NodePtr root = SceneFile::createNode("Level.csb");
    // The disk now says "Toor", so getting "Root" proves that the contents came from the
    // read-ahead.
    EXPECT_EQ(root->getName(), "Root");
    EXPECT_NE(root->findNode("girl1/Main/faceBone/lenBone/len"), nullptr);
    // Bad.csb has been read by now but not asked for, so it must not be reported yet.
    EXPECT_EQ(missing(), std::vector<std::string>{"animation:Nope"});

    EXPECT_EQ(SceneFile::createNode("Bad.csb")->getChildrenCount(), 0u);
    EXPECT_NE(SceneFile::lastError().find("scene file \"Bad.csb\": line 2"), std::string::npos)
        << SceneFile::lastError();
    EXPECT_EQ(missing(), (std::vector<std::string>{"animation:Nope", "scene:Bad.csb"}));

    write("scenes/Girl1.csb",
          R"({"format": "quillmoor-scene", "version": 1, "root": {"name": "Renamed!"}})");
    // Here the text has another length, so the copy read ahead no longer matches the file and must
    // not be used.
    EXPECT_EQ(SceneFile::createNode("Girl1.csb")->getName(), "Renamed!");
}

TEST_F(SceneFileTest, MissingFileGivesEmptyNodeAndTimeline) {
    // A missing file never gives null, neither here nor for the timeline below, so callers can use
    // the result unchecked. The failure shows only in the trace.
    NodePtr n = SceneFile::createNode("Nowhere.csb");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getChildrenCount(), 0u);
    EXPECT_EQ(missing(), std::vector<std::string>{"scene:Nowhere.csb"});
    TimelinePtr t = SceneFile::createTimeline("Nowhere.csb");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->animations().empty());
    t->play("Any", true);  // harmless
    EXPECT_FALSE(t->isPlaying());
}

// One row of the table: a whole scene file with a mistake in it. The label also becomes the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct Broken {
    const char* label;
    const char* text;
    const char* where;  // must appear in the message
};

// gtest finds this by argument-dependent lookup, so it has to stay in Broken's namespace. Without
// it a failing row would be printed as raw bytes.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.label; }

// Built on ContentTest directly, so Bad.csb is the only file in the content root and nothing else
// can add to the reports.
class BrokenFileTest : public ContentTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenFileTest, SaysWhereAndGivesAnEmptyNode) {
    const Broken& b = GetParam();
    write("scenes/Bad.csb", b.text);
    NodePtr n = SceneFile::createNode("Bad.csb");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getChildrenCount(), 0u);
    const std::string msg = SceneFile::lastError();
    EXPECT_NE(msg.find("\"Bad.csb\""), std::string::npos) << msg;
    EXPECT_NE(msg.find(b.where), std::string::npos) << msg;
    // The text from lastError() must also be in the log in full, so the two reports cannot drift
    // apart.
    EXPECT_TRUE(logged(msg)) << "not in the log: " << msg;
    EXPECT_EQ(missing(), std::vector<std::string>{"scene:Bad.csb"});
    // Asked for again (from the cache): the same report, still no crash.
    clearTrace();
    // The trace was emptied just before, so a match here has to be a new report made by this
    // second request, this time for the timeline.
    EXPECT_EQ(SceneFile::createTimeline("Bad.csb")->animations().size(), 0u);
    EXPECT_TRUE(logged(msg));
}

// Wraps a root and a timeline in an otherwise valid file by joining adjacent string literals, so
// both arguments must be literals and not variables. SCENE("{}", "{}") gives a file with an empty
// root and an empty timeline.
#define SCENE(root, tl) \
    R"({"format": "quillmoor-scene", "version": 1, "root": )" root R"(, "timeline": )" tl "}"

// Each row expects the path to its mistake, with indexes from zero: in WrongType the bad "pos" is
// in the second child, hence children[1]. In UnsortedKeys frame 5 follows frame 10, so the second
// key, keys[1], is blamed. 1e39 is valid JSON and fits a double but exceeds the largest float,
// about 3.4e38, so that row tests the loader's own range check. The function at the end turns each
// label into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenFileTest,
    ::testing::Values(
        Broken{"BadJson",
               "{\"format\": \"quillmoor-scene\",\n  \"version\": 1,\n  \"root\": {\"name\": }\n}",
               "line 3, column"},
        Broken{"NotAnObject", "[1, 2]", "top: expected an object"},
        Broken{"WrongFormat", R"({"format": "other", "version": 1, "root": {}})",
               "format: expected"},
        Broken{"WrongType",
               SCENE(R"({"children": [{"name": "a"}, {"name": "b", "pos": "left"}]})", "{}"),
               "root/children[1].pos: expected [x, y]"},
        Broken{"OpacityOutOfRange", SCENE(R"({"children": [{"opacity": 300}]})", "{}"),
               "root/children[0].opacity: expected a whole number from 0 to 255"},
        Broken{"NumberBeyondFloat", SCENE(R"({"children": [{"pos": [1e39, 0]}]})", "{}"),
               "root/children[0].pos[0]: the number"},
        Broken{"UnknownProperty",
               SCENE(R"({"children": [{"name": "a", "colour": [1, 2, 3]}]})", "{}"),
               "root/children[0]: unknown property \"colour\""},
        Broken{"UnknownType", SCENE(R"({"children": [{"type": "label"}]})", "{}"),
               "root/children[0].type: unknown type \"label\""},
        Broken{"SpriteWithoutImage", SCENE(R"({"children": [{"type": "sprite"}]})", "{}"),
               "root/children[0]: a sprite or button needs \"image\""},
        Broken{"UnsortedKeys",
               SCENE("{}", R"({"tracks": [{"node": "a", "property": "position", "keys": [
                       {"frame": 10, "value": [0, 0]}, {"frame": 5, "value": [1, 1]}]}]})"),
               "timeline.tracks[0].keys[1].frame: keys must be sorted by frame"},
        Broken{"KeyValueOfWrongKind",
               SCENE("{}", R"({"tracks": [{"node": "a", "property": "visible", "keys": [
                       {"frame": 0, "value": 1}]}]})"),
               "timeline.tracks[0].keys[0].value: expected true or false"},
        Broken{
            "UnknownTrackProperty",
            SCENE(
                "{}",
                R"({"tracks": [{"node": "a", "property": "skew", "keys": [{"frame": 0, "value": 1}]}]})"),
            "timeline.tracks[0].property: unknown property \"skew\""},
        Broken{"BackwardsAnimation", SCENE("{}", R"({"animations": {"Run": [20, 10]}})"),
               "timeline.animations.Run: the last frame comes before the first"},
        Broken{"DuplicateKey",
               R"({"format": "quillmoor-scene", "version": 1, "root": {}, "root": {}})",
               "duplicate"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SceneFileTest, MissingNestedFileLeavesThatNodeEmpty) {
    write("scenes/Outer.csb", R"({"format": "quillmoor-scene", "version": 1, "root": {"children": [
        {"name": "a"}, {"name": "b"}, {"name": "who", "type": "file", "file": "Gone.csb"}, {"name": "c"}]}})");
    NodePtr n = SceneFile::createNode("Outer.csb");
    // "c" comes after the broken reference, so a count of 4 shows that building went on past it.
    ASSERT_EQ(n->getChildrenCount(), 4u);
    EXPECT_EQ(n->getChildByName("who")->getChildrenCount(), 0u);
    EXPECT_TRUE(
        logged("scene file \"Outer.csb\": root/children[2].file: nested scene file \"Gone.csb\""));
    // Only the nested file is missing; the outer one loaded and must not be reported with it.
    EXPECT_EQ(missing(), std::vector<std::string>{"scene:Gone.csb"});
}

TEST_F(SceneFileTest, AFileThatContainsItselfStops) {
    write("scenes/Loop.csb", R"({"format": "quillmoor-scene", "version": 1, "root": {"children": [
        {"name": "me", "type": "file", "file": "Loop.csb"}]}})");
    NodePtr n = SceneFile::createNode("Loop.csb");
    ASSERT_EQ(n->getChildrenCount(), 1u);
    // The inner reference is kept as an empty node, so the rest of the tree survives and the
    // nesting ends after one level.
    EXPECT_EQ(n->getChildByName("me")->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("root/children[0].file: \"Loop.csb\" contains itself"));
}

// Other spellings of the same file are the same file; and a few small files that each nest
// the next many times stop at a bound instead of building millions of nodes.
TEST_F(SceneFileTest, AFileThatContainsItselfUnderOtherSpellingsStops) {
    // Two spellings add "./" or a doubled slash, and the third goes by the content root instead of
    // the "scenes" search path. Comparing names as plain text would miss all three.
    write("scenes/B.csb", R"({"format": "quillmoor-scene", "version": 1, "root": {"children": [
        {"name": "x", "type": "file", "file": "./B.csb"},
        {"name": "y", "type": "file", "file": ".//B.csb"},
        {"name": "z", "type": "file", "file": "scenes/B.csb"}]}})");
    NodePtr n = SceneFile::createNode("B.csb");
    ASSERT_EQ(n->getChildrenCount(), 3u);
    for (const char* name : {"x", "y", "z"})
        EXPECT_EQ(n->getChildByName(name)->getChildrenCount(), 0u) << name;
    // The message quotes the spelling used in the file, so the faulty entry can be found by
    // searching for it.
    EXPECT_TRUE(logged("\"./B.csb\" contains itself"));
    EXPECT_TRUE(logged("\"scenes/B.csb\" contains itself"));
}

// Counts the node itself and everything below it, so a lone node gives 1.
size_t countNodes(const Node* n) {
    size_t c = 1;
    for (auto& child : n->getChildren()) c += countNodes(child.get());
    return c;
}

TEST_F(SceneFileTest, NestingIsBoundedInNodes) {
    // Level k nests level k + 1 ten times: 10^6 nodes at the bottom if nothing stopped it.
    for (int k = 0; k < 6; ++k) {
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? "," : "") + R"({"name": "n", "type": "file", "file": "N)" +
                        std::to_string(k + 1) + R"(.csb"})";
        write("scenes/N" + std::to_string(k) + ".csb",
              R"({"format": "quillmoor-scene", "version": 1, "root": {"children": [)" + children +
                  "]}}");
    }
    // The chain ends in a file that exists, so nothing but the node bound can cut the build short.
    write("scenes/N6.csb", R"({"format": "quillmoor-scene", "version": 1, "root": {}})");
    NodePtr n = SceneFile::createNode("N0.csb");
    EXPECT_LE(countNodes(n.get()), SceneFile::kMaxNodes + 1);
    // The limit is written out in this text, so it has to change together with kMaxNodes.
    EXPECT_TRUE(logged("more than 20000 nodes"));
}

TEST_F(SceneFileTest, MissingPictureStillGivesTheNode) {
    write("scenes/NoPic.csb", R"({"format": "quillmoor-scene", "version": 1, "root": {"children": [
        {"name": "s", "type": "sprite", "image": "absent.png", "pos": [1, 2]}]}})");
    NodePtr n = SceneFile::createNode("NoPic.csb");
    Node* s = n->getChildByName("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPosition(), Vec2(1, 2));
    // With no picture and no "size" in the file there is nothing to measure, so the size is zero
    // while the placement still applies.
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(missing(), std::vector<std::string>{"picture:absent.png"});
}

}  // namespace
}  // namespace qm
