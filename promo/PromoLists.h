// The two promotion lists as the server sends them, and what the game reads out of them.
//
// Exit list, one line: "<ids>" id1 "," id2 "," id3 "," id4 "</ids>" "<img>" URL "</img>".
// Promotion list, one line of nine "|"-separated fields "name=value" (only the text after the
// last "=" counts; position decides): switch 1, switch 2, useCase, load, show, four cycler ids
// separated by ",", the thumbnail sheet URL, the large picture's store id, its URL.
//
// A store id is kept only when it looks like a package id (at least two parts of letters,
// digits and "_", joined by "."; at most 150 characters); anything else reads as empty, and an
// empty id opens no store page. useCase, load and show are brought within limitRule's range.
#pragma once

#include <string>

namespace promo {

struct ExitList {
    std::string ids[4];
    std::string imageUrl;
    bool idsOk = false;  // four well-formed ids
};

struct PromotionList {
    bool ok = false;  // exactly nine fields
    // Before a list is read: the first switch off and the second on.
    bool switch1 = false, switch2 = true;
    int useCase = 0, load = 0, show = 0;
    std::string cyclerIds[4];
    std::string thumbUrl;
    std::string pictureId;
    std::string pictureUrl;
};

ExitList parseExitList(const std::string& text);
PromotionList parsePromotionList(const std::string& text);
// "42" -> 42; digits after an optional sign, anything else (or out of range) reads as 0.
int readDecimal(const std::string& s);
bool isStoreId(const std::string& id);

// What the loading overlay accepts from the rules, whatever the server sent, so the overlay
// always goes in good time: a mode of 1 to 3 (any other is refused, logged, and read as the
// start value 2), and 0 to 30 seconds of bar or wait (beyond, logged, the nearer limit).
inline constexpr int kMaxOverlaySeconds = 30;
int useCaseRule(int value);
int secondsRule(const char* name, int value);

}  // namespace promo
