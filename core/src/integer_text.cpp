#include "hayamiru/core/integer_text.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hayamiru::core {

namespace {

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// Length of the hexadecimal prefix at the start of `text`, 0 when there is none.
std::size_t hexPrefixLength(std::string_view text) {
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
    return 1;
  }
  if (text.starts_with("0x") || text.starts_with("0X")) {
    return 2;
  }
  return 0;
}

}  // namespace

std::optional<std::int32_t> parseIniInteger(std::string_view text) {
  std::string replaced;
  if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
    replaced = "$";
    replaced += text.substr(2);
    text = replaced;
  }

  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  std::string_view rest = text.substr(pos);

  if (const std::size_t prefix = hexPrefixLength(rest); prefix > 0) {
    const std::string_view digits = rest.substr(prefix);
    if (digits.empty()) {
      return std::nullopt;
    }
    // Accumulated in 64 bits so that a value of 2^32 or more is seen before it wraps; leading
    // zeros never push the value up.
    std::uint64_t value = 0;
    for (const char c : digits) {
      const int digit = hexDigitValue(c);
      if (digit < 0) {
        return std::nullopt;
      }
      value = value * 16 + static_cast<std::uint64_t>(digit);
      if (value > 0xFFFF'FFFFu) {
        return std::nullopt;
      }
    }
    // Two's complement: negating in unsigned arithmetic also turns -$80000000 into the
    // smallest value instead of overflowing.
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative) {
      bits = 0u - bits;
    }
    return static_cast<std::int32_t>(bits);
  }

  if (rest.empty()) {
    return std::nullopt;
  }
  const std::uint64_t limit = negative ? 0x8000'0000u : 0x7FFF'FFFFu;
  std::uint64_t value = 0;
  for (const char c : rest) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > limit) {
      return std::nullopt;
    }
  }
  const std::int64_t signedValue =
      negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  return static_cast<std::int32_t>(signedValue);
}

std::string integerText(std::int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace hayamiru::core
