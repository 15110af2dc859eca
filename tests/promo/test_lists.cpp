// The two list formats, as tables: what the game reads out of well-formed and broken lists.
#include <gtest/gtest.h>

#include "promo/PromoLists.h"

using namespace promo;

namespace {

// Four ids that pass as package ids, shared by both formats: the exit list puts them between <ids>
// tags, the promotion list after the "=" of its sixth field.
const std::string kIds = "net.a.One,net.a.Two,net.a.Three,net.a.Four";

// Each row gives one whole line and all that should be read from it. The loop uses EXPECT, so one
// failing row does not hide the rows after it, and the row's own description names it in the
// output.
TEST(ExitList, IdsAndPictureFromTheLine) {
    const struct {
        std::string text;
        // Has to hold four entries in each row, because the loop indexes 0 to 3 whatever the list
        // contained; a rejected id is written as "".
        std::vector<std::string> ids;
        std::string image;
        // True just when all four ids are usable. It says nothing about the picture: a line
        // without <img> still has idsOk true, and the row with three bad ids has it false yet
        // keeps its picture address.
        bool idsOk;
        const char* what;
    } cases[] = {
        {"<ids>" + kIds + "</ids><img>http://h/e.png</img>",
         {"net.a.One", "net.a.Two", "net.a.Three", "net.a.Four"},
         "http://h/e.png",
         true,
         "well formed"},
        {"<ids>" + kIds + "</ids><img>http://h/e.png</img>\r\n",
         {"net.a.One", "net.a.Two", "net.a.Three", "net.a.Four"},
         "http://h/e.png",
         true,
         "a line end"},
        {"<ids>" + kIds + "</ids>",
         {"net.a.One", "net.a.Two", "net.a.Three", "net.a.Four"},
         "",
         true,
         "no <img>"},
        {"<ids>" + kIds + "</ids><img>http://h/e.png",
         {"net.a.One", "net.a.Two", "net.a.Three", "net.a.Four"},
         "",
         true,
         "<img> never closed"},
        {"<ids>net.a.One,net.a.Two</ids><img>http://h/e.png</img>",
         {"", "", "", ""},
         "",
         false,
         "two ids"},
        {"<ids>" + kIds + ",net.a.Five</ids><img>http://h/e.png</img>",
         {"net.a.One", "net.a.Two", "net.a.Three", "net.a.Four"},
         "",
         true,
         "five ids: the fourth piece has no </ids>, so no picture"},
        {"", {"", "", "", ""}, "", false, "empty"},
        {"NULL", {"", "", "", ""}, "", false, "the nothing-cached marker"},
        {"<ids>net a,net;b,\x01\x02,net.a.Four</ids><img>http://h/e.png</img>",
         {"", "", "", "net.a.Four"},
         "http://h/e.png",
         false,
         "ids that are not package ids"},
        {"<ids>\xff\xfe,\x80,\xc3\x28,\xe2</ids><img>\xff</img>",
         {"", "", "", ""},
         "\xff",
         false,
         "bytes that are not text"},
    };
    // Two kinds of bad id list differ here. With only two ids, even the valid ones are dropped and
    // all four slots are blank. With four pieces, each is judged alone: "net a", "net;b" and the
    // control bytes go blank, while "net.a.Four" stays in slot 3.
    for (const auto& c : cases) {
        const ExitList l = parseExitList(c.text);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(l.ids[i], c.ids[i]) << c.what << " id " << i;
        EXPECT_EQ(l.imageUrl, c.image) << c.what;
        EXPECT_EQ(l.idsOk, c.idsOk) << c.what;
    }
}

TEST(StoreId, LettersDigitsAndUnderscoresInTwoOrMoreDottedParts) {
    const struct {
        const char* id;
        bool ok;
    } cases[] = {
        {"net.a.One", true}, {"com.x_y.App2", true}, {"a.b", true},      {"..", false},
        {".", false},        {"...", false},         {"net", false},     {".net.a", false},
        {"net.a.", false},   {"net..a", false},      {"net.a-b", false}, {"", false},
    };
    // Empty parts are what most of the dotted rows probe: "net..a" has one in the middle, ".net.a"
    // at the front, "net.a." at the end. "a.b" shows that one letter a part is enough.
    for (const auto& c : cases) EXPECT_EQ(isStoreId(c.id), c.ok) << c.id;
}

TEST(ExitList, AVeryLongLineIsReadWithoutTrouble) {
    const std::string longId(1'000'000, 'a');
    // The line splits into 300,002 pieces: a million letters, then nothing but empty ones. No
    // piece is usable, so idsOk is false, and without an <img> the address is empty.
    const ExitList l = parseExitList("<ids>" + longId + "," + std::string(300000, ',') + "</ids>");
    EXPECT_EQ(l.ids[0], "");  // longer than any package id
    EXPECT_FALSE(l.idsOk);
    EXPECT_EQ(l.imageUrl, "");
}

// Joins the fields with "|" between them and none at the ends, so n fields give n-1 bars and no
// fields give an empty string. The parentheses matter: "+" binds tighter than "?:", so without
// them the fields after the first would be lost.
std::string promotion(const std::vector<std::string>& fields) {
    std::string s;
    for (size_t i = 0; i < fields.size(); ++i) s += (i ? "|" : "") + fields[i];
    return s;
}

TEST(PromotionList, NineFieldsByPosition) {
    const std::vector<std::string> nine = {"a=on",
                                           "b=off",
                                           "useCase=3",
                                           "load=7",
                                           "show=2",
                                           "apps=" + kIds,
                                           "thumbs=http://h/t.png",
                                           "featured=net.a.Big",
                                           "picture=http://h/p.png"};
    // The three numbers differ from each other (3, 7, 2), as do the two switches, so fields read
    // in the wrong order would show up.
    PromotionList l = parsePromotionList(promotion(nine));
    EXPECT_TRUE(l.ok);
    EXPECT_TRUE(l.switch1);
    EXPECT_FALSE(l.switch2);
    EXPECT_EQ(l.useCase, 3);
    EXPECT_EQ(l.load, 7);
    EXPECT_EQ(l.show, 2);
    EXPECT_EQ(l.cyclerIds[0], "net.a.One");
    EXPECT_EQ(l.cyclerIds[3], "net.a.Four");
    EXPECT_EQ(l.thumbUrl, "http://h/t.png");
    EXPECT_EQ(l.pictureId, "net.a.Big");
    EXPECT_EQ(l.pictureUrl, "http://h/p.png");

    // Other names, or names with "=" in them: only the text after the last "=" counts.
    const std::vector<std::string> renamed = {"x=y=on",
                                              "on",
                                              "q=3",
                                              "==7",
                                              "show=2",
                                              "z=" + kIds,
                                              "t=http://h/t.png",
                                              "f=net.a.Big",
                                              "p=http://h/p.png"};
    // "x=y=on" reads as "on" and "==7" as 7; the second field has no "=" at all and is taken
    // whole.
    l = parsePromotionList(promotion(renamed));
    EXPECT_TRUE(l.ok);
    EXPECT_TRUE(l.switch1);
    EXPECT_TRUE(l.switch2);
    EXPECT_EQ(l.load, 7);
    EXPECT_EQ(l.pictureUrl, "http://h/p.png");
}

TEST(PromotionList, BrokenListsHaveAClearOutcome) {
    const std::vector<std::string> nine = {
        "a=off",        "b=on",    "useCase=2",          "load=5",  "show=1",
        "apps=" + kIds, "thumbs=", "featured=net.a.Big", "picture="};
    PromotionList l = parsePromotionList(promotion(nine));
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.thumbUrl, "") << "an empty URL field starts no download";
    EXPECT_EQ(l.pictureUrl, "");

    // 8 and 10 sit on either side of the right count; 0 gives an empty text and 1 a text without a
    // bar.
    for (size_t n : {size_t(0), size_t(1), size_t(8), size_t(10), size_t(20)}) {
        std::vector<std::string> f(n, "x=1");
        l = parsePromotionList(promotion(f));
        EXPECT_FALSE(l.ok) << n << " fields";
        EXPECT_FALSE(l.switch1) << "the default switches stay";
        // This tells defaults from parsed values: had the "x=1" fields been applied, switch2 would
        // be off, since "1" is not "on".
        EXPECT_TRUE(l.switch2);
    }

    const std::vector<std::string> odd = {
        "a=\xff",   "b=ON",        "useCase=2x",         "load=99999999999",      "show=-1",
        "apps=a,b", "thumbs=\x01", "featured=not an id", "picture=http://h/p.png"};
    // The number of fields decides ok, not what is in them. Nine odd fields are accepted, and each
    // bad value falls back on its own without spoiling the good ones.
    l = parsePromotionList(promotion(odd));
    EXPECT_TRUE(l.ok);
    EXPECT_FALSE(l.switch1);
    EXPECT_FALSE(l.switch2) << "only \"on\" is on";
    EXPECT_EQ(l.useCase, 2) << "not a number reads as 0, which is no mode: the start value";
    EXPECT_EQ(l.load, 0) << "out of range reads as 0";
    EXPECT_EQ(l.show, 0) << "no wait shorter than none";
    EXPECT_EQ(l.cyclerIds[0], "") << "one part is no package id";
    EXPECT_EQ(l.cyclerIds[2], "") << "fewer than four ids";
    EXPECT_EQ(l.pictureId, "");
    EXPECT_EQ(l.thumbUrl, "\x01") << "kept as text; the downloader refuses it";

    // Two million bars separate 2,000,001 empty fields, far from nine.
    l = parsePromotionList(std::string(2'000'000, '|'));
    EXPECT_FALSE(l.ok);
}

// Rules from a hostile server cannot hold the overlay up or overflow a delay.
TEST(PromotionList, LoadingRulesAreKeptWithinTheirRange) {
    const struct {
        const char *useCase, *load, *show;
        // A useCase outside 1 to 3 becomes 2; load and show are held between 0 and 30. So "50000"
        // gives 30 and "-1" gives 0. The limits apply to numbers that fit an int: 2147483647 still
        // becomes 30, whereas the 99999999999 of the test above reads as 0.
        int wantUseCase, wantLoad, wantShow;
    } cases[] = {
        {"1", "0", "30", 1, 0, 30},
        {"3", "2147483647", "2147483647", 3, 30, 30},
        {"4", "50000", "-2147483648", 2, 30, 0},
        {"0", "-1", "31", 2, 0, 30},
    };
    for (const auto& c : cases) {
        const PromotionList l = parsePromotionList(
            promotion({"a=on", "b=on", std::string("u=") + c.useCase, std::string("l=") + c.load,
                       std::string("s=") + c.show, "apps=" + kIds, "t=", "f=net.a.Big", "p="}));
        // Stops at the first refused list, because its numbers would say nothing about the limits.
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.useCase, c.wantUseCase) << c.useCase;
        EXPECT_EQ(l.load, c.wantLoad) << c.load;
        EXPECT_EQ(l.show, c.wantShow) << c.show;
    }
}

}  // namespace
