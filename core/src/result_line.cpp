#include "hayamiru/core/result_line.h"

#include "hayamiru/core/time_text.h"

namespace hayamiru::core {

namespace {

// "\xE3\x80\x80" is the ideographic space U+3000, written as bytes because it is invisible in
// the source and its bytes must not depend on the compiler's execution character set.
constexpr std::string_view kHoursPattern = "『 hh時間 nn分 ss.zzz秒 』";
constexpr std::string_view kMinutesPattern = "『 nn分 ss.zzz秒 』\xE3\x80\x80";
constexpr std::string_view kSecondsPattern = "『 ss.zzz秒 』\xE3\x80\x80";
constexpr std::string_view kDateStampPattern = "yyyy/MM/dd HH:mm";

constexpr std::string_view kAfterName = "のただいまの記録 ";
constexpr std::string_view kBeforeDateStamp = "(";
constexpr std::string_view kAfterDateStamp = "\xE3\x80\x80";
constexpr std::string_view kAfterCaption = " 調べ)";

}  // namespace

std::string recordText(std::int64_t measuredMilliseconds, const Separators& separators) {
  const TDateTime measured = daysFromMilliseconds(measuredMilliseconds);
  // Chosen from the rendered fields rather than from the count, so that hours wrap at a day
  // exactly as the display shows them.
  std::string_view pattern = kSecondsPattern;
  if (formatTimeText("hh", measured, separators) != "00") {
    pattern = kHoursPattern;
  } else if (formatTimeText("nn", measured, separators) != "00") {
    pattern = kMinutesPattern;
  }
  return formatTimeText(pattern, measured, separators);
}

std::string composeResultLine(std::string_view teamName, std::string_view caption,
                              std::int64_t measuredMilliseconds, TDateTime now,
                              const Separators& separators) {
  const std::string dateStamp = formatTimeText(kDateStampPattern, now, separators);
  const std::string record = recordText(measuredMilliseconds, separators);
  std::string line;
  line.reserve(teamName.size() + caption.size() + record.size() + dateStamp.size() + 48);
  line += teamName;
  line += kAfterName;
  line += record;
  line += kBeforeDateStamp;
  line += dateStamp;
  line += kAfterDateStamp;
  line += caption;
  line += kAfterCaption;
  return line;
}

}  // namespace hayamiru::core
