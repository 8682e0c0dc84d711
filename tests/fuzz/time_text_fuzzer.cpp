// The time text: any pattern under any value renders without a crash and, where the pattern
// uses only the letters the program gives a meaning to, exactly as an independent
// formatter here renders it; whole-millisecond spans, also negative and longer than a day,
// show the clock fields of their magnitude with whole days dropped.

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "hayamiru/core/regional_settings.h"
#include "hayamiru/core/time_text.h"
#include "hayamiru/core/time_value.h"

namespace {

using hayamiru::core::daysFromMilliseconds;
using hayamiru::core::formatTimeText;
using hayamiru::core::kMillisecondsPerDay;
using hayamiru::core::millisecondsFromDays;
using hayamiru::core::Separators;
using hayamiru::core::TDateTime;
using hayamiru::fuzz::printEscaped;

struct ClockFields {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  friend bool operator==(const ClockFields&, const ClockFields&) = default;
};

ClockFields clockFieldsOf(std::int64_t milliseconds) {
  // The magnitude in unsigned arithmetic: the smallest int64 has no positive counterpart.
  const std::uint64_t magnitude = milliseconds < 0 ? 0u - static_cast<std::uint64_t>(milliseconds)
                                                   : static_cast<std::uint64_t>(milliseconds);
  const auto t = static_cast<int>(magnitude % static_cast<std::uint64_t>(kMillisecondsPerDay));
  return {t / 3'600'000, t / 60'000 % 60, t / 1000 % 60, t % 1000};
}

// Reads "hh:nn:ss.zzz" back into its fields; nothing when the text has any other shape.
std::optional<ClockFields> parseElapsedText(std::string_view text) {
  if (text.size() != 12 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
      if (text[i] < '0' || text[i] > '9') {
        return std::nullopt;
      }
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const auto hour = number(0, 2);
  const auto minute = number(3, 2);
  const auto second = number(6, 2);
  const auto millisecond = number(9, 3);
  if (!hour || !minute || !second || !millisecond) {
    return std::nullopt;
  }
  return ClockFields{*hour, *minute, *second, *millisecond};
}

std::string padded(std::int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) {
    digits.insert(0, width - digits.size(), '0');
  }
  return digits;
}

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The calendar of <chrono> rather than our own arithmetic, over the years it can hold.
std::optional<CivilDate> civilDateOf(std::int64_t milliseconds) {
  const std::int64_t dayCount = milliseconds / kMillisecondsPerDay;  // toward zero
  if (dayCount < -10'000'000 || dayCount > 10'000'000) {
    return std::nullopt;
  }
  using namespace std::chrono;
  const year_month_day date{sys_days{year{1899} / December / 30} + days{dayCount}};
  return CivilDate{static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
                   static_cast<int>(unsigned{date.day()})};
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// The time text written out from the rules, token by token. Nothing where the rules leave the
// result open: letters without a field, names of months and days (three letters or more),
// years before year 1, values too large or not numbers at all.
std::optional<std::string> referenceTimeText(std::string_view pattern, TDateTime value,
                                             const Separators& separators) {
  const double exact = value * 86'400'000.0;
  if (!std::isfinite(exact) || std::fabs(exact) >= 4611686018427387904.0) {
    return std::nullopt;
  }
  const auto milliseconds = static_cast<std::int64_t>(std::nearbyint(exact));
  const ClockFields clock = clockFieldsOf(milliseconds);
  const std::optional<CivilDate> date = civilDateOf(milliseconds);

  std::string out;
  char previousLetter = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (!isAsciiLetter(c)) {
      if (c == '/') {
        out += separators.date;
      } else if (c == ':') {
        out += separators.time;
      } else {
        out += c;
      }
      ++i;
      continue;
    }
    std::size_t count = 0;
    while (i + count < pattern.size() && pattern[i + count] == c) {
      ++count;
    }
    i += count;
    const std::size_t oneOrTwo = count == 1 ? 1 : 2;
    char letter = lowerAscii(c);
    if (letter == 'm' && previousLetter == 'h') {
      letter = 'n';
    }
    switch (letter) {
      case 'h':
        out += padded(clock.hour, oneOrTwo);
        break;
      case 'n':
        out += padded(clock.minute, oneOrTwo);
        break;
      case 's':
        out += padded(clock.second, oneOrTwo);
        break;
      case 'z':
        out += padded(clock.millisecond, count < 3 ? count : 3);
        break;
      case 'm':
        if (!date || count > 2) {
          return std::nullopt;
        }
        out += padded(date->month, count);
        break;
      case 'd':
        if (!date || count > 2) {
          return std::nullopt;
        }
        out += padded(date->day, count);
        break;
      case 'y':
        if (!date || date->year < 1) {
          return std::nullopt;
        }
        out += count <= 2 ? padded(date->year % 100, 2) : padded(date->year, 4);
        break;
      default:
        return std::nullopt;
    }
    previousLetter = lowerAscii(c);
  }
  return out;
}

const Separators kSeparatorChoices[] = {
    {"/", ":"}, {"", ""}, {".", "."}, {"-", "."}, {"年", "時"}, {"/", ""},
};

void checkAgainstReference(std::string_view pattern, TDateTime value,
                           const Separators& separators) {
  const std::string actual = formatTimeText(pattern, value, separators);
  const std::optional<std::string> expected = referenceTimeText(pattern, value, separators);
  if (expected && actual != *expected) {
    std::fprintf(stderr, "value %.17g, separators ", value);
    printEscaped(stderr, separators.date);
    printEscaped(stderr, separators.time);
    std::fprintf(stderr, ", pattern ");
    printEscaped(stderr, pattern);
    std::fprintf(stderr, "\ngot      ");
    printEscaped(stderr, actual);
    std::fprintf(stderr, "\nexpected ");
    printEscaped(stderr, *expected);
  }
  FUZZ_CHECK(!expected || actual == *expected, "time text differs from the rules");
}

// A whole-millisecond span, as the stopwatch measures them.
void checkSpan(std::int64_t milliseconds) {
  const TDateTime value = daysFromMilliseconds(milliseconds);
  // Far beyond any run (2^50 ms is over 35 000 years) the double still holds the count.
  FUZZ_CHECK(millisecondsFromDays(value) == milliseconds, "%lld ms came back as %lld ms",
             static_cast<long long>(milliseconds),
             static_cast<long long>(millisecondsFromDays(value)));

  const Separators standard;
  const ClockFields clock = clockFieldsOf(milliseconds);
  const std::string elapsed = formatTimeText("hh:nn:ss.zzz", value, standard);
  const std::optional<ClockFields> shown = parseElapsedText(elapsed);
  FUZZ_CHECK(shown && *shown == clock, "%lld ms shown as %s, expected %02d:%02d:%02d.%03d",
             static_cast<long long>(milliseconds), elapsed.c_str(), clock.hour, clock.minute,
             clock.second, clock.millisecond);

  using Expected = std::string (*)(const ClockFields&);
  struct Case {
    std::string_view pattern;
    Expected expected;  // the same text put together from the fields
  };
  static const Case cases[] = {
      {"hh", [](const ClockFields& f) { return padded(f.hour, 2); }},
      {"nn", [](const ClockFields& f) { return padded(f.minute, 2); }},
      {"h:n:s.z",
       [](const ClockFields& f) {
         return std::to_string(f.hour) + ":" + std::to_string(f.minute) + ":" +
                std::to_string(f.second) + "." + std::to_string(f.millisecond);
       }},
      {"HH:mm:SS",
       [](const ClockFields& f) {
         return padded(f.hour, 2) + ":" + padded(f.minute, 2) + ":" + padded(f.second, 2);
       }},
      {"『 hh時間 nn分 ss.zzz秒 』",
       [](const ClockFields& f) {
         return "『 " + padded(f.hour, 2) + "時間 " + padded(f.minute, 2) + "分 " +
                padded(f.second, 2) + "." + padded(f.millisecond, 3) + "秒 』";
       }},
      {"『 nn分 ss.zzz秒 』　",
       [](const ClockFields& f) {
         return "『 " + padded(f.minute, 2) + "分 " + padded(f.second, 2) + "." +
                padded(f.millisecond, 3) + "秒 』　";
       }},
      {"『 ss.zzz秒 』　",
       [](const ClockFields& f) {
         return "『 " + padded(f.second, 2) + "." + padded(f.millisecond, 3) + "秒 』　";
       }},
  };
  for (const Case& c : cases) {
    const std::string actual = formatTimeText(c.pattern, value, standard);
    const std::string expected = c.expected(clock);
    FUZZ_CHECK(actual == expected, "%lld ms under %.*s gave %s, expected %s",
               static_cast<long long>(milliseconds), static_cast<int>(c.pattern.size()),
               c.pattern.data(), actual.c_str(), expected.c_str());
  }
  // The date stamp reads the signed day count of the same value.
  checkAgainstReference("yyyy/MM/dd HH:mm", value, standard);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Eight bytes of value, one choosing the separators, then the pattern.
  std::uint8_t head[9] = {};
  if (size > 0) {  // an empty input may come without a buffer
    std::memcpy(head, data, size < sizeof head ? size : sizeof head);
  }
  const std::string_view pattern =
      size > sizeof head
          ? std::string_view(reinterpret_cast<const char*>(data) + sizeof head, size - sizeof head)
          : std::string_view();
  const Separators& separators =
      kSeparatorChoices[head[8] % (sizeof kSeparatorChoices / sizeof kSeparatorChoices[0])];

  // Every bit pattern, NaN and infinities included, must at least render.
  double value = 0;
  std::memcpy(&value, head, sizeof value);
  checkAgainstReference(pattern, value, separators);

  std::int64_t raw = 0;
  std::memcpy(&raw, head, sizeof raw);
  const std::int64_t span = raw % (std::int64_t{1} << 50);
  checkSpan(span);
  checkSpan(span % kMillisecondsPerDay < 0 ? -(span % kMillisecondsPerDay)
                                           : span % kMillisecondsPerDay);
  checkAgainstReference(pattern, daysFromMilliseconds(span), separators);
  return 0;
}
