/*
 * Turns script text into a list of commands. parseScript cuts the text into lines and splits off
 * the command name, and parseLine picks the operation and reads the arguments through Args. The
 * Args readers take words strictly in order and share one error string with parseLine, to which
 * parseScript adds the source and line number. The first failure ends the parse.
 */
#include "engine/automation/script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace qm::automation {

namespace {

// A word of the script as an error message shows it: quoted, and cut short when it is long
// (a script line may hold megabytes).
std::string quoted(const std::string& word) {
    constexpr size_t kShown = 40;
    if (word.size() <= kShown) return "\"" + word + "\"";
    return "\"" + word.substr(0, kShown) + "...\" (" + std::to_string(word.size()) + " bytes)";
}

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Writes `out` only on success. The whole word must be used up, so "12x" fails.
bool toNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    // strtod sets errno on a range error but never clears it, so an old value would make a good
    // number look bad.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    // strtod also takes "inf", "nan" and hex forms; a script number is plain decimal.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            return false;
    out = v;
    return true;
}

// Reads words from a command's arguments and reports what is wrong with them.
class Args {
public:
    Args(std::vector<std::string> words, std::string& error)
        : w_(std::move(words)), error_(error) {}

    bool position(Position& p, const char* what) {
        if (i_ >= w_.size()) return fail(std::string("missing ") + what);
        // splitWords never yields an empty word, so looking at the first character is valid.
        // "@menu/play" gives the reference "menu/play", while "@", "@/play" and "@menu/" are
        // refused.
        if (w_[i_][0] == '@') {
            p.ref = w_[i_].substr(1);
            ++i_;
            if (p.ref.empty() || p.ref.front() == '/' || p.ref.back() == '/')
                return fail("bad node reference " + quoted(w_[i_ - 1]));
            return true;
        }
        double x = 0, y = 0;
        // Both coordinates use the same label, so "tap 100" reports a missing position for its
        // absent Y.
        if (!number(x, what) || !number(y, what)) return false;
        p.point = Vec2(float(x), float(y));
        return true;
    }
    bool number(double& v, const char* what) {
        if (i_ >= w_.size()) return fail(std::string("missing ") + what);
        if (!toNumber(w_[i_], v)) return fail("bad number " + quoted(w_[i_]));
        ++i_;
        return true;
    }
    bool seconds(double& v, const char* what) {
        if (!number(v, what)) return false;
        // number() has already moved past the word, so the message has to look one back.
        if (v < 0) return fail("bad number " + quoted(w_[i_ - 1]) + ": a time cannot be negative");
        // Longer than a day is a typo, and would overflow the frame count.
        if (v > 86400) return fail("bad number " + quoted(w_[i_ - 1]) + ": longer than a day");
        return true;
    }
    bool count(long& n, const char* what) {
        double v = 0;
        if (!number(v, what)) return false;
        // The upper limit keeps the value within a 32-bit long before the cast. "3.0" is accepted
        // as 3, while "2.5" and "-1" are refused.
        if (v < 0 || v != std::floor(v) || v > 1e9)
            return fail("bad number " + quoted(w_[i_ - 1]) + ": a count is a whole number from 0");
        n = long(v);
        return true;
    }
    bool word(std::string& s, const char* what) {
        if (i_ >= w_.size()) return fail(std::string("missing ") + what);
        s = w_[i_++];
        return true;
    }
    // Called last in a chain of reads, so that a surplus word is an error instead of being
    // ignored.
    bool end() {
        if (i_ < w_.size()) return fail("unexpected " + quoted(w_[i_]));
        return true;
    }

private:
    bool fail(const std::string& m) {
        error_ = m;
        return false;
    }
    std::vector<std::string> w_;
    size_t i_ = 0;
    std::string& error_;
};

bool parseLine(const std::string& name, const std::string& rest, Command& c, std::string& error) {
    Args a(splitWords(rest), error);
    if (name == "wait") {
        c.op = Op::Wait;
        return a.seconds(c.seconds, "seconds") && a.end();
    }
    if (name == "tap" || name == "down" || name == "move" || name == "up") {
        c.op = name == "tap"    ? Op::Tap
               : name == "down" ? Op::Down
               : name == "move" ? Op::Move
                                : Op::Up;
        return a.position(c.p, "position") && a.end();
    }
    if (name == "drag") {
        c.op = Op::Drag;
        // The && chain matters twice: it reads the words from left to right, and it stops at the
        // first failure so that a later read cannot replace its message.
        return a.position(c.p, "start position") && a.position(c.q, "end position") &&
               a.seconds(c.seconds, "seconds") && a.end();
    }
    if (name == "jiggle") {
        c.op = Op::Jiggle;
        return a.position(c.p, "position") && a.count(c.count, "count") && a.end();
    }
    if (name == "key") {
        std::string k;
        if (!a.word(k, "key name")) return false;
        if (k != "back") {
            error = "unknown key " + quoted(k) + " (only \"back\")";
            return false;
        }
        c.op = Op::KeyBack;
        return a.end();
    }
    if (name == "shot") {
        c.op = Op::Shot;
        if (!a.word(c.text, "picture name") || !a.end()) return false;
        // ScriptPlayer builds a file path from this name, so a '/' has to be refused here, before
        // anything runs.
        if (!isSafeShotName(c.text)) {
            error = "bad picture name " + quoted(c.text) + " (letters, digits, '-', '_', '.')";
            return false;
        }
        return true;
    }
    if (name == "bridge") {
        c.op = Op::Bridge;
        // The text is taken as it stands, not from the split words, because joining those again
        // would lose the exact spacing inside JSON strings. The split only tells whether there is
        // any text.
        c.text = rest;
        if (splitWords(rest).empty()) {
            error = "missing JSON text";
            return false;
        }
        return true;
    }
    if (name == "background" || name == "foreground" || name == "quit") {
        c.op = name == "background"   ? Op::Background
               : name == "foreground" ? Op::Foreground
                                      : Op::Quit;
        return a.end();
    }
    if (name == "until") {
        std::string what;
        if (!a.word(what, "\"screen\"")) return false;
        if (what != "screen") {
            error = "unknown condition " + quoted(what) + " (only \"screen\")";
            return false;
        }
        c.op = Op::UntilScreen;
        return a.word(c.text, "screen class") && a.seconds(c.seconds, "seconds") && a.end();
    }
    if (name == "probe") {
        c.op = Op::Probe;
        return a.position(c.p, "position") && a.end();
    }
    error = "unknown command " + quoted(name);
    return false;
}

}  // namespace

// The first-character test also refuses "..", while dots further in, as in "menu.v2", are allowed.
bool isSafeShotName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.size() > 200) return false;
    for (char ch : name) {
        // isalnum is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.')) return false;
    }
    return true;
}

bool parseScript(const std::string& text, const std::string& source, Script& out,
                 std::string& error) {
    out.source = source == "-" ? "stdin" : source;
    // A reused Script starts empty. After a failure it holds the commands before the bad line, so
    // use it only when the result is true.
    out.commands.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the number matches what an
        // editor shows.
        ++number;
        // getline leaves the '\r' of a Windows line ending, which would otherwise stick to a name
        // or to the bridge text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // For "  wait 2" the start is 2 and the name ends at 6, which gives "wait" and the rest
        // "2". A line with only a name leaves the rest empty.
        size_t nameEnd = line.find_first_of(" \t", start);
        const std::string name =
            line.substr(start, nameEnd == std::string::npos ? std::string::npos : nameEnd - start);
        std::string rest;
        if (nameEnd != std::string::npos) {
            const size_t restStart = line.find_first_not_of(" \t", nameEnd);
            if (restStart != std::string::npos) rest = line.substr(restStart);
        }
        Command c;
        c.line = number;
        std::string why;
        if (!parseLine(name, rest, c, why)) {
            error = out.source + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        out.commands.push_back(std::move(c));
    }
    return true;
}

}  // namespace qm::automation
