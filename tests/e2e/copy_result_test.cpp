// The copy button puts the result line of a stopped run on the clipboard.
#include <gtest/gtest.h>

#include <string>

#include "driver/clipboard.h"
#include "driver/input.h"
#include "driver/message_box.h"
#include "driver/windows.h"
#include "hayamiru_fixture.h"
#include "support/caption.h"

namespace e2e {
namespace {

std::wstring localeText(LCTYPE item, const wchar_t* fallback) {
  wchar_t buffer[16];
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 16);
  return length > 1 ? std::wstring(buffer, static_cast<std::size_t>(length - 1)) : fallback;
}

std::wstring twoDigits(int value) {
  return std::wstring(1, static_cast<wchar_t>(L'0' + value / 10)) +
         static_cast<wchar_t>(L'0' + value % 10);
}

// The local date and time as "yyyy/MM/dd HH:mm" under the user's separators.
std::wstring dateStampNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::wstring date = localeText(LOCALE_SDATE, L"/");
  const std::wstring time = localeText(LOCALE_STIME, L":");
  return std::to_wstring(now.wYear) + date + twoDigits(now.wMonth) + date + twoDigits(now.wDay) +
         L" " + twoDigits(now.wHour) + time + twoDigits(now.wMinute);
}

std::wstring resultLine(std::wstring_view name, std::wstring_view display,
                        std::wstring_view stamp) {
  // Under a minute: the seconds-only record "『 ss.zzz秒 』" and an ideographic space.
  return std::wstring(name) + L"のただいまの記録 『 " + std::wstring(display.substr(6)) +
         L"秒 』\u3000(" + std::wstring(stamp) + L"\u3000" HAYAMIRU_TEST_CAPTION " 調べ)";
}

class CopyResult : public HayamiruTest {
 protected:
  // Copies and returns the clipboard's new text together with the stamps taken just before
  // and just after (the minute may turn in between).
  struct Copied {
    std::wstring text;
    std::wstring stampBefore;
    std::wstring stampAfter;
  };
  Copied copy(const MainWindow& main) {
    const std::wstring sentinel = L"(before the copy)";
    require(setClipboardText(focus.handle(), sentinel), "cannot prepare the clipboard");
    const DWORD sequence = GetClipboardSequenceNumber();
    Copied copied;
    copied.stampBefore = dateStampNow();
    click(main.copy);
    require(waitForClipboardChange(sequence), "the clipboard did not change");
    copied.stampAfter = dateStampNow();
    copied.text = clipboardText().value_or(L"(no text)");
    return copied;
  }
};

TEST_F(CopyResult, ClipboardGetsTheResultLineOfTheFrozenTimeAndTheCurrentName) {
  const MainWindow main = launch();
  click(main.start);
  ASSERT_TRUE(waitForAvailability(main, kRunningPicture));
  pause(1200ms);
  click(main.stop);
  ASSERT_TRUE(waitForAvailability(main, kStoppedPicture));
  const std::wstring frozen = displayText(main);
  ASSERT_TRUE(displayedMs(frozen).has_value());

  const Copied first = copy(main);
  EXPECT_TRUE(first.text == resultLine(L"名無しさんチーム", frozen, first.stampBefore) ||
              first.text == resultLine(L"名無しさんチーム", frozen, first.stampAfter))
      << "clipboard: " << ::testing::PrintToString(first.text) << "\nexpected: "
      << ::testing::PrintToString(resultLine(L"名無しさんチーム", frozen, first.stampBefore));
  // Copying changes nothing in the stopwatch.
  EXPECT_EQ(availability(main), kStoppedPicture);
  EXPECT_EQ(displayText(main), frozen);

  // A name typed into the box goes into the next copy of the same run.
  click(main.name);
  pressChord({VK_END});
  pressChord({VK_SHIFT, VK_HOME});
  typeText(L"チームＢ");
  ASSERT_TRUE(waitUntil([&] { return windowText(main.name) == L"チームＢ"; }));
  const Copied second = copy(main);
  EXPECT_TRUE(second.text == resultLine(L"チームＢ", frozen, second.stampBefore) ||
              second.text == resultLine(L"チームＢ", frozen, second.stampAfter))
      << "clipboard: " << ::testing::PrintToString(second.text);
}

TEST_F(CopyResult, ABusyClipboardIsReportedAndKeepsItsContent) {
  const MainWindow main = launch();
  click(main.start);
  ASSERT_TRUE(waitForAvailability(main, kRunningPicture));
  click(main.stop);
  ASSERT_TRUE(waitForAvailability(main, kStoppedPicture));
  ASSERT_TRUE(setClipboardText(focus.handle(), L"kept"));

  // The driver holds the clipboard open while the copy button is clicked.
  ASSERT_TRUE(OpenClipboard(focus.handle()));
  click(main.copy);
  const HWND box = waitForMessageBox(app.processId(), kErrorCaption);
  CloseClipboard();
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(messageBoxText(box),
            L"クリップボード " + systemErrorText(ERROR_ACCESS_DENIED) + L" を開けません.");
  EXPECT_TRUE(dismissMessageBox(box));
  EXPECT_EQ(clipboardText(), std::optional<std::wstring>(L"kept"));
  EXPECT_EQ(availability(main), kStoppedPicture);

  // Once the clipboard is free again, copying works.
  const Copied copied = copy(main);
  EXPECT_EQ(copied.text.rfind(L"名無しさんチームのただいまの記録 『 ", 0), 0u)
      << ::testing::PrintToString(copied.text);
}

}  // namespace
}  // namespace e2e
