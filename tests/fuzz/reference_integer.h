#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace hayamiru::fuzz {

// A second, deliberately plain reading of the settings file's integer rules, leaning on
// std::from_chars for the digits instead of a hand-written accumulation, so that a slip in
// either version shows up as a disagreement.
inline std::optional<std::int32_t> referenceIniInteger(std::string_view original) {
  std::string text(original);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text = "$" + text.substr(2);
  }
  std::string_view rest = text;
  while (!rest.empty() && rest.front() == ' ') {
    rest.remove_prefix(1);
  }
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }

  int base = 10;
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (rest.starts_with(prefix)) {
      base = 16;
      rest.remove_prefix(prefix.size());
      break;
    }
  }
  // from_chars would take a further sign ("+-5", "$-1"); the rules allow digits only.
  const auto isDigitOfBase = [base](char c) {
    return (c >= '0' && c <= '9') ||
           (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
  };
  if (rest.empty() || !isDigitOfBase(rest.front())) {
    return std::nullopt;
  }
  const char* const end = rest.data() + rest.size();

  if (base == 10) {
    // The sign goes back in front so that -2147483648 is read without a special case.
    const std::string signedDigits = (negative ? "-" : "") + std::string(rest);
    std::int64_t value = 0;
    const auto [ptr, error] =
        std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || ptr != signedDigits.data() + signedDigits.size() ||
        value < INT32_MIN || value > INT32_MAX) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
  }

  std::uint64_t bits = 0;
  const auto [ptr, error] = std::from_chars(rest.data(), end, bits, 16);
  if (error != std::errc() || ptr != end || bits > 0xFFFFFFFFu) {
    return std::nullopt;
  }
  std::int64_t value = bits >= 0x80000000u ? static_cast<std::int64_t>(bits) - 0x100000000
                                           : static_cast<std::int64_t>(bits);
  if (negative) {
    value = -value;
  }
  // Negating the smallest value gives 2^31, which 32 bits hold as the smallest value again.
  if (value > INT32_MAX) {
    value -= 0x100000000;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace hayamiru::fuzz
