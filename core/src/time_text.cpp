#include "hayamiru/core/time_text.h"

#include <cstddef>
#include <cstdint>

#include "hayamiru/core/civil_calendar.h"

namespace hayamiru::core {

namespace {

struct ClockFields {
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;
  std::int64_t millisecond = 0;
};

// A negative span shows as its magnitude, and whole days never show.
ClockFields clockFieldsOf(std::int64_t milliseconds) {
  const std::int64_t magnitude = milliseconds < 0 ? -milliseconds : milliseconds;
  const std::int64_t t = magnitude % kMillisecondsPerDay;
  return {t / 3'600'000, (t / 60'000) % 60, (t % 60'000) / 1000, t % 1000};
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char toLowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

void appendNumber(std::string& out, std::int64_t value, std::size_t minimumWidth) {
  if (value < 0) {
    out += '-';
    value = -value;
  }
  const std::string digits = std::to_string(value);
  if (digits.size() < minimumWidth) {
    out.append(minimumWidth - digits.size(), '0');
  }
  out += digits;
}

std::size_t oneOrTwo(std::size_t count) {
  return count >= 2 ? 2 : 1;
}

}  // namespace

std::string formatTimeText(std::string_view pattern, TDateTime value,
                           const Separators& separators) {
  const std::int64_t milliseconds = millisecondsFromDays(value);
  const ClockFields clock = clockFieldsOf(milliseconds);
  // Integer division truncates toward zero, which is how the day of a negative value is read.
  const CivilDate date = civilFromDays(milliseconds / kMillisecondsPerDay);

  std::string out;
  out.reserve(pattern.size() + 8);
  // Whether the nearest letter token so far is an hour token: that is what makes an m the
  // minute rather than the month.
  bool afterHour = false;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '/') {
      out += separators.date;
      ++i;
      continue;
    }
    if (c == ':') {
      out += separators.time;
      ++i;
      continue;
    }
    // Bytes of multi-byte UTF-8 characters are never ASCII, so they are copied intact here.
    if (!isAsciiLetter(c)) {
      out += c;
      ++i;
      continue;
    }
    std::size_t count = 1;
    while (i + count < pattern.size() && pattern[i + count] == c) {
      ++count;
    }
    const std::string_view token = pattern.substr(i, count);
    i += count;

    switch (toLowerAscii(c)) {
      case 'h':
        appendNumber(out, clock.hour, oneOrTwo(count));
        afterHour = true;
        break;
      case 'n':
        appendNumber(out, clock.minute, oneOrTwo(count));
        afterHour = false;
        break;
      case 'm':
        // Month names are not offered: a longer month token still shows two digits.
        appendNumber(out, afterHour ? clock.minute : date.month, oneOrTwo(count));
        afterHour = false;
        break;
      case 's':
        appendNumber(out, clock.second, oneOrTwo(count));
        afterHour = false;
        break;
      case 'z':
        appendNumber(out, clock.millisecond, count <= 3 ? count : 3);
        afterHour = false;
        break;
      case 'y':
        if (count <= 2) {
          appendNumber(out, ((date.year % 100) + 100) % 100, 2);
        } else {
          appendNumber(out, date.year, 4);
        }
        afterHour = false;
        break;
      case 'd':
        // Day names are not offered either: a longer day token still shows two digits.
        appendNumber(out, date.day, oneOrTwo(count));
        afterHour = false;
        break;
      default:
        // Letters without a field are plain text; like other text they are passed over
        // when deciding what an m means.
        out += token;
        break;
    }
  }
  return out;
}

}  // namespace hayamiru::core
