// The hot-key dialog's instruction text for each mechanism and what the desktop reported.

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "hot_key/instructions.h"

namespace hayamiru::tests {
namespace {

TEST(HotKeyInstructions, SixLinesLikeTheWindowsTextWithoutItsAdministratorAdvice) {
  using State = qt::HotKeyStatus::State;
  const std::vector<std::pair<qt::HotKeyMechanism, qt::HotKeyStatus>> situations{
      {qt::HotKeyMechanism::X11, {}},
      {qt::HotKeyMechanism::None, {}},
      {qt::HotKeyMechanism::Portal, {}},
      {qt::HotKeyMechanism::Portal, {State::Working, QStringLiteral("Alt+F5")}},
      {qt::HotKeyMechanism::Portal, {State::OtherTrigger, QStringLiteral("Ctrl+F9")}},
      {qt::HotKeyMechanism::Portal, {State::NoTrigger, {}}},
      {qt::HotKeyMechanism::Portal, {State::Refused, {}}},
      {qt::HotKeyMechanism::Portal,
       {State::Refused, {}, {}, QStringLiteral("App info not found for 'hayamiru'")}},
      {qt::HotKeyMechanism::Portal, {State::Declined, {}}},
      {qt::HotKeyMechanism::Portal, {State::Unavailable, {}}},
      {qt::HotKeyMechanism::GnomeShortcut, {}},
      {qt::HotKeyMechanism::GnomeShortcut, {State::Working, QStringLiteral("Shift+F5")}},
      {qt::HotKeyMechanism::GnomeShortcut,
       {State::Taken, QStringLiteral("Alt+F5"), QStringLiteral("Restore window")}},
      {qt::HotKeyMechanism::GnomeShortcut, {State::Refused, QStringLiteral("Shift+F5")}},
  };
  std::vector<std::string> texts;
  for (const auto& [mechanism, status] : situations) {
    const std::string text = qt::hotKeyInstructionTextFor(mechanism, status);
    const QStringList lines = QString::fromStdString(text).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6) << text;
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_FALSE(lines[0].isEmpty() || lines[2].isEmpty() || lines[4].isEmpty());
    EXPECT_EQ(lines[5], QStringLiteral("お手数ですがよろしくお願いします。"));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("管理者")));
    // Where the desktop gives no working hot key, the user learns what to do instead.
    const bool noHotKey = mechanism == qt::HotKeyMechanism::None ||
                          status.state == State::Refused || status.state == State::Unavailable ||
                          status.state == State::NoTrigger || status.state == State::Declined;
    EXPECT_EQ(text.find("hayamiru --toggle") != std::string::npos, noHotKey) << text;
    if (!status.trigger.isEmpty() && status.state != State::Refused) {
      EXPECT_NE(text.find("「" + status.trigger.toStdString() + "」"), std::string::npos) << text;
    }
    // Where the desktop said why it refused, the user reads its words.
    if (!status.reason.isEmpty()) {
      EXPECT_NE(text.find("(理由: " + status.reason.toStdString() + ")"), std::string::npos)
          << text;
    }
    // Where another action of the desktop holds the keys, the user learns which.
    if (!status.holder.isEmpty()) {
      EXPECT_NE(text.find("「" + status.holder.toStdString() + "」"), std::string::npos) << text;
    }
    texts.push_back(text);
  }
  // Each situation gets its own explanation.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

}  // namespace
}  // namespace hayamiru::tests
