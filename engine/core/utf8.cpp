/*
 * Decodes UTF-8 strictly, one sequence at a time. isUtf8() steps through a string by the lengths
 * utf8SequenceAt() returns and gives up at the first 0.
 */
#include "engine/core/utf8.h"

namespace qm {

// The index must lie inside the string. After a return of 0, `cp` may hold a half-built value.
size_t utf8SequenceAt(const std::string& s, size_t i, uint32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t least;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The bytes C0 AF decode to 0x2F, below the 0x80 that two bytes must reach.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool isUtf8(const std::string& s) {
    uint32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8SequenceAt(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace qm
