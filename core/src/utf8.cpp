/*
 * Decodes, checks and encodes UTF-8 one code point at a time. decodeUtf8 reads a single character
 * from the front of the text and reports its value, byte length and validity; isWellFormedUtf8
 * repeats that step until the text is used up or a step fails. appendUtf8 goes the other way and
 * picks the shortest form for the value.
 */
#include "hayamiru/core/utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace hayamiru::core {

namespace {

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

}  // namespace

// The text must not be empty, since the lead byte is read before any length check.
Utf8Step decodeUtf8(std::string_view text) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(0);
  if (lead < 0x80) {
    return {lead, 1, true};
  }

  // The ranges allowed for the second byte after each lead byte are what exclude overlong
  // forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
  std::size_t length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  char32_t value = 0;
  // C0 and C1 are left out because they could only begin overlong forms of values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    if (lead == 0xE0) {
      secondLow = 0xA0;
    } else if (lead == 0xED) {
      secondHigh = 0x9F;
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    if (lead == 0xF0) {
      secondLow = 0x90;
    } else if (lead == 0xF4) {
      secondHigh = 0x8F;
    }
  } else {
    // Reached by a stray continuation byte (80 to BF), by C0 and C1, and by F5 and above.
    return {};
  }

  // A character cut off at the end of the text is rejected here, before the loop could read past
  // it.
  if (text.size() < length) {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char byte = byteAt(i);
    const bool inRange =
        i == 1 ? isContinuation(byte, secondLow, secondHigh) : isContinuation(byte);
    if (!inRange) {
      return {};
    }
    // Each continuation byte adds six low bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
    value = (value << 6) | (byte & 0x3Fu);
  }
  return {value, length, true};
}

bool isWellFormedUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Step step = decodeUtf8(text);
    if (!step.valid) {
      return false;
    }
    // A valid step is at least one byte long, so the loop always ends.
    text.remove_prefix(step.length);
  }
  return true;
}

// U+3042 takes the three-byte branch: 0x3 goes into E3, 0x01 into 81 and 0x02 into 82.
void appendUtf8(std::string& out, char32_t codePoint) {
  const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace hayamiru::core
