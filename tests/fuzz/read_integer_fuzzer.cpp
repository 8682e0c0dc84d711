// Integer values of the settings file: parseIniInteger against an independent reading of the
// rules on arbitrary text, and every 32-bit value through the spellings that must read back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "hayamiru/core/integer_text.h"
#include "reference_integer.h"

namespace {

using hayamiru::core::integerText;
using hayamiru::core::parseIniInteger;
using hayamiru::fuzz::printEscaped;
using hayamiru::fuzz::referenceIniInteger;

std::string describe(std::optional<std::int32_t> value) {
  return value ? std::to_string(*value) : std::string("(default)");
}

void checkAgainstReference(std::string_view text) {
  const std::optional<std::int32_t> actual = parseIniInteger(text);
  const std::optional<std::int32_t> expected = referenceIniInteger(text);
  if (actual != expected) {
    std::fprintf(stderr, "text ");
    printEscaped(stderr, text);
    std::fprintf(stderr, "\n");
  }
  FUZZ_CHECK(actual == expected, "parseIniInteger gave %s, the rules give %s",
             describe(actual).c_str(), describe(expected).c_str());
}

std::string hexDigits(std::uint32_t bits, bool upper, std::size_t zeros) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, upper ? "%X" : "%x", bits);
  return std::string(zeros, '0') + buffer;
}

// Spellings of `value` that a hand-edited file may hold, each with what it must read as. The
// variation (prefix, case, padding) comes from the input so that all of them get their turn.
void checkSpellings(std::int32_t value, std::uint8_t style) {
  const std::string plain = integerText(value);
  FUZZ_CHECK(plain == std::to_string(value), "integerText(%d) gave %s", value, plain.c_str());

  const auto bits = static_cast<std::uint32_t>(value);
  const std::uint32_t negatedBits = 0u - bits;
  const std::size_t zeros = style & 7u;
  const bool upper = (style & 8u) != 0;
  const std::string_view prefixes[] = {"$", "x", "X", "0x", "0X"};
  const std::string_view prefix = prefixes[(style >> 4) % 5];
  const std::string spaces((style >> 6) & 3u, ' ');
  const std::string digitsOnly = value < 0 ? plain.substr(1) : plain;
  const std::string padded = std::string(zeros, '0') + digitsOnly;

  struct Spelling {
    std::string text;
    std::optional<std::int32_t> expected;
  };
  const std::vector<Spelling> spellings = {
      {plain, value},
      {spaces + plain, value},
      {spaces + (value < 0 ? "-" : "+") + padded, value},
      {std::string(prefix) + hexDigits(bits, upper, zeros), value},
      {spaces + "-" + std::string(prefix) + hexDigits(negatedBits, upper, zeros), value},
      {spaces + "+" + std::string(prefix) + hexDigits(bits, upper, zeros), value},
      // Nothing may follow the last digit, and only spaces may come before the number.
      {plain + " ", std::nullopt},
      {"\t" + plain, std::nullopt},
      {plain + "px", std::nullopt},
      {std::string(prefix) + hexDigits(bits, upper, zeros) + "g", std::nullopt},
      {"+-" + digitsOnly, std::nullopt},
      // One more hexadecimal digit takes any value past 32 bits.
      {std::string(prefix) + "1" + hexDigits(bits, upper, 8 - hexDigits(bits, upper, 0).size()),
       std::nullopt},
  };
  for (const Spelling& spelling : spellings) {
    const std::optional<std::int32_t> actual = parseIniInteger(spelling.text);
    if (actual != spelling.expected) {
      std::fprintf(stderr, "value %d spelt ", value);
      printEscaped(stderr, spelling.text);
      std::fprintf(stderr, "\n");
    }
    FUZZ_CHECK(actual == spelling.expected, "read %s, expected %s", describe(actual).c_str(),
               describe(spelling.expected).c_str());
    checkAgainstReference(spelling.text);
  }

  // Decimal text one step outside the range on either side.
  const std::int64_t outside = value < 0 ? std::int64_t{value} - (std::int64_t{1} << 32)
                                         : std::int64_t{value} + (std::int64_t{1} << 32);
  const std::string outsideText = std::to_string(outside);
  FUZZ_CHECK(!parseIniInteger(outsideText), "%s read as %s", outsideText.c_str(),
             describe(parseIniInteger(outsideText)).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkAgainstReference(text);

  // A value the input stands for (when it is one), and one made of its first bytes.
  std::uint32_t raw = 0;
  if (size > 0) {  // an empty input may come without a buffer
    std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);
  }
  const std::uint8_t style = size > sizeof raw ? data[sizeof raw] : 0;
  checkSpellings(static_cast<std::int32_t>(raw), style);
  if (const std::optional<std::int32_t> read = parseIniInteger(text)) {
    checkSpellings(*read, style ^ static_cast<std::uint8_t>(size));
  }
  return 0;
}
