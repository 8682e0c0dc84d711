/*
 * Turns settings bytes into a core::IniDocument and a document back into bytes. Parsing drops a
 * leading byte order mark, refuses the whole input if the rest is not well-formed UTF-8, cuts it
 * into lines and files each trimmed line under the latest section header. Layout goes the other
 * way and writes the mark and CRLF line ends whatever the input had. The functions share no state,
 * so they can be called in any order.
 */
#pragma once

// The settings file's format read a second time, written for plainness rather than speed, so
// that the fuzzer can hold the real reader and writer against it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hayamiru/core/ini_document.h"

namespace hayamiru::fuzz {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whole code points first, then the three ways a well-shaped sequence can still be wrong.
inline bool referenceWellFormed(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      codePoint = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      codePoint = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      codePoint = lead & 0x07u;
    } else {
      return false;
    }
    // Must come before the loop below, which would otherwise read past the end when the text stops
    // inside a sequence.
    if (i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Indexed by length: the smallest code point that needs that many bytes. C0 AF decodes to
    // 0x2F, below 0x80, so it is refused as overlong.
    constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kShortest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

inline bool isBlank(char c) {
  // Without the cast, a signed char would make bytes from 0x80 up negative and so blank, and
  // trimming would eat into multi-byte characters.
  return static_cast<unsigned char>(c) <= 0x20;
}

inline std::string trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) {
    ++first;
  }
  while (last > first && isBlank(text[last - 1])) {
    --last;
  }
  return std::string(text.substr(first, last - first));
}

inline bool looksLikeHeader(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

inline std::optional<core::IniDocument> referenceParse(std::string_view bytes) {
  if (bytes.substr(0, 3) == kByteOrderMark) {
    bytes = bytes.substr(3);
  }
  if (!referenceWellFormed(bytes)) {
    return std::nullopt;
  }

  std::vector<std::string> lines(1);
  // Reading ends at the first NUL, yet the check above covered the bytes after it too: a malformed
  // byte there still refuses the input.
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++i;
      }
      lines.emplace_back();
    } else {
      lines.back() += bytes[i];
    }
  }

  core::IniDocument document;
  for (const std::string& raw : lines) {
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == ';') {
      continue;
    }
    // Tested before the search for '=', so "[a=b]" opens a section named "a=b".
    if (looksLikeHeader(line)) {
      document.sections.push_back({trimmed(line.substr(1, line.size() - 2)), {}});
    } else if (document.sections.empty()) {
      continue;
    } else if (const std::size_t equals = line.find('='); equals != std::string::npos) {
      // Only the first '=' splits: "a = b=c" gives the name "a" and the value "b=c".
      document.sections.back().lines.push_back(
          {true, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))});
    } else {
      document.sections.back().lines.push_back({false, "", line});
    }
  }
  return document;
}

inline std::string referenceLayout(const core::IniDocument& document) {
  std::string out(kByteOrderMark);
  for (const core::IniSection& section : document.sections) {
    out += "[" + section.name + "]\r\n";
    for (const core::IniLine& line : section.lines) {
      out += (line.isKey ? line.name + "=" + line.value : line.value) + "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace hayamiru::fuzz
