#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hayamiru::core {

// One step through UTF-8 text: the code point its first bytes stand for, or, when they are no
// well-formed sequence, `valid` false and a length of one byte.
struct Utf8Step {
  char32_t codePoint = 0;
  std::size_t length = 1;
  bool valid = false;
};

// Decodes the sequence at the start of non-empty `text` by the strict rules of Unicode:
// overlong forms, surrogates, values above U+10FFFF, truncated sequences and stray
// continuation bytes are not well-formed.
Utf8Step decodeUtf8(std::string_view text);

// Whether all of `text` is well-formed UTF-8.
bool isWellFormedUtf8(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace hayamiru::core
