/*
 * Turns the text of the two server lists into plain structs, keeping no state between calls. Each
 * parser cuts its text at the separators, then trims and checks the pieces through the helpers and
 * rules here. A bad value does not reject its list: an id becomes empty, a number becomes 0 or is
 * brought into range. Only a wrong piece count does, and the struct then keeps its defaults, with
 * ok or idsOk false.
 */
#include "promo/PromoLists.h"

#include <cctype>
#include <climits>
#include <vector>

#include "engine/core/log.h"

namespace promo {

namespace {

// The last piece takes the whole remainder, separators included: "a,b,c" with most 2 gives "a" and
// "b,c". Empty text gives one empty piece, so the result is never empty.
std::vector<std::string> split(const std::string& s, char sep, size_t most) {
    std::vector<std::string> out;
    size_t from = 0;
    while (out.size() + 1 < most) {
        const size_t at = s.find(sep, from);
        if (at == std::string::npos) break;
        out.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    out.push_back(s.substr(from));
    return out;
}

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string storeIdOrEmpty(const std::string& s) {
    const std::string id = trim(s);
    return isStoreId(id) ? id : "";
}

std::string between(const std::string& s, const char* open, const char* close) {
    const size_t a = s.find(open);
    if (a == std::string::npos) return "";
    const size_t from = a + std::char_traits<char>::length(open);
    const size_t b = s.find(close, from);
    if (b == std::string::npos) return "";
    return trim(s.substr(from, b - from));
}

}  // namespace

bool isStoreId(const std::string& id) {
    if (id.empty() || id.size() > 150) return false;
    // "..", "." or "a." would make a broken store link: every part between dots holds something.
    size_t parts = 0, partLength = 0;
    for (unsigned char c : id) {
        if (c == '.') {
            if (partLength == 0) return false;
            ++parts;
            partLength = 0;
        } else if (std::isalnum(c) || c == '_') {
            ++partLength;
        } else {
            return false;
        }
    }
    // parts counts dots, so "a.b" passes with 1 and "ab" fails with 0. A trailing dot leaves
    // partLength at 0 and fails too.
    return partLength > 0 && parts + 1 >= 2;
}

int useCaseRule(int value) {
    if (value >= 1 && value <= 3) return value;
    qm::log("promotion: useCase %d refused (1 to 3); 2 is used", value);
    return 2;
}

int secondsRule(const char* name, int value) {
    if (value >= 0 && value <= kMaxOverlaySeconds) return value;
    const int kept = value < 0 ? 0 : kMaxOverlaySeconds;
    qm::log("promotion: %s %d refused (0 to %d s); %d is used", name, value, kMaxOverlaySeconds,
            kept);
    return kept;
}

int readDecimal(const std::string& text) {
    const std::string s = trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= s.size()) return 0;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return 0;
        v = v * 10 + (s[i] - '0');
        // Checked after every digit, so v stays far below the long long limit however long the
        // text is. The sign is applied later, so "-2147483648" also reads as 0.
        if (v > INT_MAX) return 0;
    }
    return int(negative ? -v : v);
}

ExitList parseExitList(const std::string& text) {
    ExitList list;
    // At most nine pieces are kept, as the lists have always been read.
    const std::vector<std::string> pieces = split(text, ',', 9);
    if (pieces.size() < 4) return list;
    std::string first = pieces[0];
    const size_t open = first.find("<ids>");
    if (open != std::string::npos) first = first.substr(open + 5);
    const std::string& fourth = pieces[3];
    const size_t close = fourth.find("</ids>");
    list.ids[0] = storeIdOrEmpty(first);
    list.ids[1] = storeIdOrEmpty(pieces[1]);
    list.ids[2] = storeIdOrEmpty(pieces[2]);
    list.ids[3] = storeIdOrEmpty(fourth.substr(0, close));
    // The address is looked for only behind "</ids>" in the fourth piece, and is kept even when
    // some ids are refused.
    if (close != std::string::npos)
        list.imageUrl = between(fourth.substr(close), "<img>", "</img>");
    list.idsOk = true;
    for (auto& id : list.ids) list.idsOk = list.idsOk && !id.empty();
    return list;
}

PromotionList parsePromotionList(const std::string& text) {
    PromotionList list;
    // Asking for ten pieces exposes a surplus field; with nine, it would be folded into the last
    // one and pass the count.
    const std::vector<std::string> fields = split(trim(text), '|', 10);
    if (fields.size() != 9) return list;
    std::string v[9];
    for (int i = 0; i < 9; ++i) {
        const size_t eq = fields[i].rfind('=');
        v[i] = trim(eq == std::string::npos ? fields[i] : fields[i].substr(eq + 1));
    }
    list.ok = true;
    list.switch1 = v[0] == "on";
    list.switch2 = v[1] == "on";
    // Unreadable text arrives as 0, which becomes mode 2 here but stays 0 for load and show.
    list.useCase = useCaseRule(readDecimal(v[2]));
    list.load = secondsRule("load", readDecimal(v[3]));
    list.show = secondsRule("show", readDecimal(v[4]));
    // The fifth piece catches surplus ids, which would otherwise stick to the fourth and make it
    // invalid. Missing ids stay empty.
    const std::vector<std::string> ids = split(v[5], ',', 5);
    for (size_t i = 0; i < 4 && i < ids.size(); ++i) list.cyclerIds[i] = storeIdOrEmpty(ids[i]);
    list.thumbUrl = v[6];
    list.pictureId = storeIdOrEmpty(v[7]);
    list.pictureUrl = v[8];
    return list;
}

}  // namespace promo
