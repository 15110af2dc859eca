// Reading UTF-8: where text comes from content, the network or the Java side, a stray byte
// must not be mistaken for a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

// The length (1 to 4) of the UTF-8 sequence at s[i], with its code point in `cp`; 0 when the
// bytes there are not UTF-8 (a stray byte, a cut or overlong sequence, a surrogate, a value
// beyond Unicode).
size_t utf8SequenceAt(const std::string& s, size_t i, uint32_t& cp);

// Whether all of `s` is UTF-8.
bool isUtf8(const std::string& s);

}  // namespace qm
