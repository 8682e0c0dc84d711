#pragma once

#include <string>
#include <string_view>

#include "hayamiru/core/case_mapping.h"
#include "hayamiru/core/utf8.h"

namespace hayamiru::tests {

// The letters of ASCII, Latin-1, basic Greek and Cyrillic and full-width Latin, mapped as the
// system maps them; enough for the tests, not the whole of Unicode. It includes letters whose
// mapping is one-way, so that a comparison done in lower case
// instead of upper case gives a different answer: the long s "ſ" upper-cases to "S" but is
// itself lower case, and the Kelvin sign "K" lower-cases to "k" but is itself upper case.
class FakeCaseMapping : public core::CaseMapping {
 public:
  std::string toUpper(std::string_view text) const override { return map(text, true); }
  std::string toLower(std::string_view text) const override { return map(text, false); }

 private:
  // Blocks in which the upper-case letter lies a fixed distance below the lower-case one.
  struct Block {
    char32_t firstLower;
    char32_t lastLower;
    char32_t offset;
  };
  static constexpr Block kBlocks[] = {
      {U'a', U'z', 0x20},    // ASCII
      {U'à', U'þ', 0x20},    // Latin-1 (÷ and × excluded above)
      {U'α', U'ω', 0x20},    // Greek (final sigma handled above)
      {U'а', U'я', 0x20},    // Cyrillic
      {U'ａ', U'ｚ', 0x20},  // full-width Latin
  };

  static char32_t mapOne(char32_t c, bool upper) {
    // One-way and three-way mappings first.
    if (upper && c == U'ſ') {
      return U'S';
    }
    if (!upper && c == U'\u212A') {
      return U'k';
    }
    if (c == U'ǅ' || c == (upper ? U'ǆ' : U'Ǆ')) {
      return upper ? U'Ǆ' : U'ǆ';
    }
    if (upper && c == U'ς') {
      return U'Σ';
    }
    if (c == U'÷' || c == U'×' || c == U'ς') {
      return c;
    }
    for (const Block& block : kBlocks) {
      if (upper && c >= block.firstLower && c <= block.lastLower) {
        return c - block.offset;
      }
      if (!upper && c >= block.firstLower - block.offset && c <= block.lastLower - block.offset) {
        return c + block.offset;
      }
    }
    return c;
  }

  static std::string map(std::string_view text, bool upper) {
    std::string out;
    while (!text.empty()) {
      const core::Utf8Step step = core::decodeUtf8(text);
      if (step.valid) {
        core::appendUtf8(out, mapOne(step.codePoint, upper));
      } else {
        out += text.substr(0, step.length);
      }
      text.remove_prefix(step.length);
    }
    return out;
  }
};

}  // namespace hayamiru::tests
