/*
 * Checks how content is found, decoded, shown and traced. The fixture builds a small content
 * folder on disk and points the shared files() object at it; the tests then look names up, first
 * against the disk and then against a list made once, and build sprites and a progress bar from
 * its pictures. The random and trace tests at the end need no folder and use plain TEST.
 */
#include <gtest/gtest.h>
#include <jansson.h>

#include <fstream>

#include "engine/core/files.h"
#include "engine/core/progress_bar.h"
#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/core/trace.h"
#include "engine/platform/sdl/image_codec.h"
#include "tests/support/test_support.h"

namespace qm {
namespace {

using test::EngineTest;

// Gives each test its own fresh tree of two pictures and one sound. Both PNGs hold the same
// pixels, so tests tell them apart by name or path, not by content.
class Content : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = tempDir();
        installSdlImageCodec();
        files().setContentRoot(root);
        // Bare names depend on these two folders: "two.png" is found as misc/two.png and
        // "selection.mp3" as sounds/selection.mp3.
        files().addSearchPath("misc");
        files().addSearchPath("sounds");
        Files::makeDirs(root + "/misc/Adloading");
        // An empty folder named like its parent, so that "sounds/sounds" names a folder and not a
        // file when the listing is compared with the disk.
        Files::makeDirs(root + "/sounds/sounds");
        // A 4 x 2 picture: the left half red, the right half blue.
        std::vector<uint8_t> px;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool left = x < 2;
                // Four bytes a pixel, red, green, blue, alpha, row after row: 4 x 2 x 4 = 32 bytes
                // in all.
                px.insert(px.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), 255});
            }
        // A fatal failure here keeps the test body from running on a half-built tree.
        ASSERT_TRUE(encodePng(root + "/misc/two.png", px, 4, 2));
        ASSERT_TRUE(encodePng(root + "/misc/Adloading/bar.png", px, 4, 2));
        // One byte is enough, since the sound is only looked up by name and never decoded.
        std::ofstream(root + "/sounds/selection.mp3") << "x";
    }
    std::string root;
};

TEST_F(Content, NamesResolveBareAndBySubPath) {
    struct Case {
        const char* name;
        const char* path;  // below root, "" when nowhere
    } cases[] = {
        {"two.png", "/misc/two.png"},
        {"misc/two.png", "/misc/two.png"},
        {"Adloading/bar.png", "/misc/Adloading/bar.png"},
        {"selection.mp3", "/sounds/selection.mp3"},
        {"sounds/selection.mp3", "/sounds/selection.mp3"},
        {"Two.png", ""},  // names are exact
        {"nothing.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string want = *c.path ? root + c.path : "";
        EXPECT_EQ(files().fullPathFor(c.name), want);
    }
    // One event for each of the two names found nowhere; the five that resolve add none.
    EXPECT_EQ(events("missing").size(), 2u);
}

// The listing made once at start (the browser's way) answers exactly as the file system does,
// names with "." or ".." parts and absolute paths included; what is added later is not in it.
TEST_F(Content, TheContentListAnswersAsTheFileSystemDoes) {
    // Lies in the root itself, outside both search folders, so "top.txt" and "misc/../top.txt" can
    // reach it.
    std::ofstream(root + "/top.txt") << "x";
    const std::vector<std::string> names = {"two.png",
                                            "misc/two.png",
                                            "Adloading/bar.png",
                                            "selection.mp3",
                                            "sounds/sounds",
                                            "Adloading",
                                            "top.txt",
                                            "Two.png",
                                            "./two.png",
                                            "misc/../top.txt",
                                            "misc//two.png",
                                            root + "/misc/two.png",
                                            root + "/misc/./two.png",
                                            root + "/misc",
                                            root + "/none.png"};
    std::vector<std::string> plain, canonical;
    for (const std::string& n : names) {
        plain.push_back(files().fullPathFor(n));
        canonical.push_back(files().canonicalPath(n));
    }
    // Proves that the answers gathered above came from the disk; with a list already made, the
    // loop below would compare the list with itself.
    ASSERT_FALSE(files().contentIndexed());
    ASSERT_TRUE(files().indexContent());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(files().fullPathFor(names[i]), plain[i]);
        EXPECT_EQ(files().canonicalPath(names[i]), canonical[i]);
    }
    std::ofstream(root + "/misc/later.png") << "x";
    // The file is on disk by now, so an empty answer shows that the list alone was asked.
    EXPECT_EQ(files().fullPathFor("later.png"), "");
    // A new root is listed again when asked, never answered from the old list.
    files().setContentRoot(root + "/misc");
    // Changing the root drops the list, so the next lookup goes to the disk and finds later.png
    // directly under the new root.
    EXPECT_FALSE(files().contentIndexed());
    EXPECT_EQ(files().fullPathFor("later.png"), root + "/misc/later.png");
    files().setContentRoot(root + "/nothing");
    EXPECT_FALSE(files().indexContent());
}

TEST_F(Content, SpritesTakeTheirSizeFromThePictureAndFollowChanges) {
    auto s = Sprite::create("two.png");
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    auto half = Sprite::create("two.png", Rect(2, 0, 2, 2));
    EXPECT_EQ(half->getContentSize(), Size(2, 2));
    s->setTexture("Adloading/bar.png");
    EXPECT_EQ(s->getTexture()->name(), "Adloading/bar.png");
    // The pixels are decoded only when asked for.
    const auto& px = s->getTexture()->pixels();
    ASSERT_EQ(px.size(), 4u * 2 * 4);
    EXPECT_EQ(px[0], 255);
    // Byte 3 * 4 + 2 = 14 is the blue of the fourth pixel in the top row, which lies in the right
    // half.
    EXPECT_EQ(px[3 * 4 + 2], 255);
}

TEST_F(Content, TextureCachePurgeAndUnused) {
    auto kept = Sprite::create("two.png");
    { auto dropped = Sprite::create("Adloading/bar.png"); }
    EXPECT_EQ(textures().size(), 2u);
    // The sprite made in the inner block is gone, so only the cache still holds its picture;
    // "kept" still uses the other one, and the count falls from 2 to 1.
    textures().removeUnusedTextures();
    EXPECT_EQ(textures().size(), 1u);
    textures().removeAllTextures();
    EXPECT_EQ(textures().size(), 0u);
    EXPECT_EQ(kept->getContentSize(), Size(4, 2));  // a shown picture stays with its sprite
    EXPECT_NE(kept->getTexture(), nullptr);
}

TEST_F(Content, ProgressBarShowsTheFilledPart) {
    auto bar = ProgressBar::create(Sprite::create("two.png"));
    bar->setMidpoint({0, 0.5f});
    // Only the width follows the percentage; the height stays at 1. With the midpoint's x at 0 the
    // left edge stays put.
    bar->setBarChangeRate({1, 0});
    struct Case {
        float pct;
        Rect want;
    } cases[] = {
        {0, {0, 0, 0, 1}}, {25, {0, 0, 0.25f, 1}}, {100, {0, 0, 1, 1}}, {150, {0, 0, 1, 1}}};
    for (const Case& c : cases) {
        bar->setPercentage(c.pct);
        // The area is x, y, width, height as fractions of the picture: 25 gives a width of 0.25,
        // and 150 is held at 1.
        EXPECT_EQ(bar->visibleFraction(), c.want) << c.pct;
    }
    bar->setMidpoint({1, 0.5f});  // grows from the right
    bar->setPercentage(25);
    // The right edge is now the fixed one, so a quarter starts at 1 - 0.25 = 0.75.
    EXPECT_EQ(bar->visibleFraction(), Rect(0.75f, 0, 0.25f, 1));
}

TEST(Random, SameSeedSameSequenceAndNeverNegative) {
    seedRandom(7);
    std::vector<int> a;
    for (int i = 0; i < 100; ++i) a.push_back(randomInt());
    seedRandom(7);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(randomInt(), a[size_t(i)]);
        EXPECT_GE(a[size_t(i)], 0);
    }
    seedRandom(8);
    // Different seeds could share a first number by chance; the check relies on 7 and 8 not doing
    // so.
    EXPECT_NE(randomInt(), a[0]);
}

TEST(TraceLines, EncodingIsExact) {
    EXPECT_EQ(Trace::encode(1.5, "scene", {{"screen", "MainMenu"}, {"fade", 0.5}}),
              "{\"t\":1.500,\"ev\":\"scene\",\"screen\":\"MainMenu\",\"fade\":0.5}");
    EXPECT_EQ(Trace::encode(0, "effect", {{"file", "a\"b\xc3\xa9"}, {"loop", false}, {"id", 3}}),
              "{\"t\":0.000,\"ev\":\"effect\",\"file\":\"a\\\"b\\u00E9\",\"loop\":false,\"id\":3}");
    // A raw value goes in without quotes, so the caller must pass valid JSON; the whole number 1.0
    // loses its fraction.
    EXPECT_EQ(Trace::encode(2, "probe", {{"pos", TraceValue::raw("[1,2]")}, {"v", 1.0}}),
              "{\"t\":2.000,\"ev\":\"probe\",\"pos\":[1,2],\"v\":1}");
}

// Text that is not UTF-8 keeps its bytes: each stray byte is written as the four characters
// \xHH, the rest exactly as for good text, and every line stays strictly valid JSON.
TEST(TraceLines, TextThatIsNotUtf8IsKeptEscaped) {
    struct Case {
        std::string text;
        const char* quoted;
    };
    // "ab\xff" and "c" are separate literals because a hex escape takes in every hex digit after
    // it, and c is one.
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"ab\xff"
         "c",
         R"("ab\\xFFc")"},
        {"\xc3\xa9\x80", R"("\u00E9\\x80")"},
        {"\xf0\x9f\x98\x80\xc0", R"("\uD83D\uDE00\\xC0")"},
        {"\xed\xa0\x80", R"("\\xED\\xA0\\x80")"},  // a surrogate is not UTF-8
        {std::string("q\"\n\x01\xfe", 5), R"("q\"\n\u0001\\xFE")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trace::quote(c.text), c.quoted) << c.text;
        json_error_t error;
        // The brackets are needed because json_loads with no flags accepts only an array or object
        // at the top level, not a bare string.
        json_t* j = json_loads(("[" + Trace::quote(c.text) + "]").c_str(), 0, &error);
        EXPECT_TRUE(j) << c.text << ": " << error.text;
        // json_decref ignores null, so a failed parse is reported above and the loop goes on.
        json_decref(j);
    }
}

}  // namespace
}  // namespace qm
