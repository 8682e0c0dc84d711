// The hot-key dialog's instruction text for each mechanism and what the desktop reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hayamiru/core/hot_key_instructions.h"

namespace hayamiru::tests {
namespace {

// Splits at CR LF and keeps empty lines, which the test needs to check the blank second and fourth
// lines. A text without a break comes back as one line.
std::vector<std::string> linesOf(std::string_view text) {
  constexpr std::string_view kLineBreak = "\r\n";
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find(kLineBreak, at);
    // When no break is left, end is npos and the length is larger than the rest of the text, so
    // substr takes everything up to the end.
    lines.emplace_back(text.substr(at, end - at));
    if (end == std::string_view::npos) {
      return lines;
    }
    at = end + kLineBreak.size();
  }
}

TEST(HotKeyInstructions, SixLinesLikeTheWindowsTextWithoutItsAdministratorAdvice) {
  using State = core::HotKeyStatus::State;
  // The initialisers fill state, trigger, holder and reason in this order. An empty status keeps
  // the default state, which must not count as a failure: the X11 row expects no advice about the
  // command.
  const std::vector<std::pair<core::HotKeyMechanism, core::HotKeyStatus>> situations{
      {core::HotKeyMechanism::X11, {}},
      {core::HotKeyMechanism::None, {}},
      {core::HotKeyMechanism::Portal, {}},
      {core::HotKeyMechanism::Portal, {State::Working, "Alt+F5"}},
      {core::HotKeyMechanism::Portal, {State::OtherTrigger, "Ctrl+F9"}},
      {core::HotKeyMechanism::Portal, {State::NoTrigger, {}}},
      {core::HotKeyMechanism::Portal, {State::Refused, {}}},
      {core::HotKeyMechanism::Portal,
       {State::Refused, {}, {}, "App info not found for 'hayamiru'"}},
      {core::HotKeyMechanism::Portal, {State::Declined, {}}},
      {core::HotKeyMechanism::Portal, {State::Unavailable, {}}},
      {core::HotKeyMechanism::GnomeShortcut, {}},
      {core::HotKeyMechanism::GnomeShortcut, {State::Working, "Shift+F5"}},
      {core::HotKeyMechanism::GnomeShortcut, {State::Taken, "Alt+F5", "Restore window"}},
      {core::HotKeyMechanism::GnomeShortcut, {State::Refused, "Shift+F5"}},
  };
  std::vector<std::string> texts;
  for (const auto& [mechanism, status] : situations) {
    const std::string text = core::hotKeyInstructionTextFor(mechanism, status);
    const std::vector<std::string> lines = linesOf(text);
    // Stops the test here on a wrong count, because the fixed indexes below would read past the
    // end.
    ASSERT_EQ(lines.size(), 6) << text;
    EXPECT_TRUE(lines[1].empty());
    EXPECT_TRUE(lines[3].empty());
    EXPECT_FALSE(lines[0].empty() || lines[2].empty() || lines[4].empty());
    EXPECT_EQ(lines[5], "お手数ですがよろしくお願いします。");
    EXPECT_EQ(text.find("管理者"), std::string::npos) << text;
    // Where the desktop gives no working hot key, the user learns what to do instead.
    const bool noHotKey = mechanism == core::HotKeyMechanism::None ||
                          status.state == State::Refused || status.state == State::Unavailable ||
                          status.state == State::NoTrigger || status.state == State::Declined;
    // Compared as two truth values, so the command must also be absent where the keys can still
    // work. State Taken, for one, must not mention it.
    EXPECT_EQ(text.find("hayamiru --toggle") != std::string::npos, noHotKey) << text;
    // A refused trigger such as "Shift+F5" need not be named in the text.
    if (!status.trigger.empty() && status.state != State::Refused) {
      EXPECT_NE(text.find("「" + status.trigger + "」"), std::string::npos) << text;
    }
    // Where the desktop said why it refused, the user reads its words.
    if (!status.reason.empty()) {
      EXPECT_NE(text.find("(理由: " + status.reason + ")"), std::string::npos) << text;
    }
    // Where another action of the desktop holds the keys, the user learns which.
    if (!status.holder.empty()) {
      EXPECT_NE(text.find("「" + status.holder + "」"), std::string::npos) << text;
    }
    texts.push_back(text);
  }
  // Each situation gets its own explanation.
  std::sort(texts.begin(), texts.end());
  // Sorting puts equal texts next to each other, and unique returns the end just when there are
  // none. A new situation therefore needs wording of its own; the two refused Portal rows differ
  // by the reason alone.
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

}  // namespace
}  // namespace hayamiru::tests
