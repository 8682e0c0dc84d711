// What the portal reports bound, compared with the trigger the program asked for.

#include <gtest/gtest.h>

#include "hot_key/portal_shortcuts.h"

namespace hayamiru::tests {
namespace {

TEST(PortalTriggers, SameKeysWhateverTheSpelling) {
  struct Case {
    const char* asked;
    const char* described;
    bool same;
  };
  const Case cases[] = {
      {"ALT+F5", "Alt+F5", true},
      {"CTRL+Escape", "Ctrl+Esc", true},
      {"SHIFT+CTRL+Next", "Control+Shift+Page Down", true},
      {"CTRL+Next", "Ctrl+Next", true},
      {"Pause", "pause", true},
      {"ALT+F5", "Alt+F6", false},
      {"ALT+F5", "F5", false},
      {"ALT+F5", "Shift+F5", false},
      {"ALT+F5", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt::sameTrigger(QString::fromUtf8(c.asked), QString::fromUtf8(c.described)), c.same)
        << c.asked << " / " << c.described;
  }
}

// GNOME 48 describes a bound trigger in a sentence of the desktop's language around GTK's
// accelerator; the keys are read out of it.
TEST(PortalTriggers, GnomesSentencesAreReadForTheirKeys) {
  using State = qt::HotKeyStatus::State;
  struct Case {
    const char* asked;
    const char* described;
    State state;
    const char* trigger;
  };
  const Case cases[] = {
      {"SHIFT+F5", "Press <Shift>F5", State::Working, "Shift+F5"},
      {"CTRL+ALT+Next", "<Primary><Alt>Page_Down を押す", State::Working, "Ctrl+Alt+Page_Down"},
      {"F5", "Press F5", State::Working, "F5"},
      {"SHIFT+F5", "Press <Shift>F6", State::OtherTrigger, "Shift+F6"},
      {"ALT+F5", "Press <Shift><Alt>F5", State::OtherTrigger, "Shift+Alt+F5"},
  };
  for (const Case& c : cases) {
    const qt::HotKeyStatus status = qt::judgeShortcut(
        qt::PortalShortcut{
            QStringLiteral("id"),
            {{QStringLiteral("trigger_description"), QString::fromUtf8(c.described)}}},
        QString::fromUtf8(c.asked));
    EXPECT_EQ(status.state, c.state) << c.described;
    EXPECT_EQ(status.trigger.toStdString(), c.trigger) << c.described;
  }
}

}  // namespace
}  // namespace hayamiru::tests
