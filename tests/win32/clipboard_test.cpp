/*
 * Exercises setClipboardText against the real system clipboard: what it stores is read back
 * through plain Win32 calls, and a clipboard held open elsewhere must produce an EClipboardError.
 * Both tests overwrite whatever the clipboard held before. In the second, a helper thread and two
 * atomic flags fix the order of holding, failing and releasing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "hayamiru/core/errors.h"
#include "hayamiru/win32/win32_application.h"
#include "win32_text.h"

namespace hayamiru::win32 {
namespace {

// Gives an empty string both for an empty text and when the clipboard can't be opened or has no
// Unicode text.
std::wstring clipboardText() {
  std::wstring text;
  if (OpenClipboard(nullptr)) {
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
        text = chars;
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
  }
  return text;
}

TEST(Win32Clipboard, ReplacesTheWholeClipboardWithUnicodeText) {
  const auto application = createApplication();
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, nullptr);  // something else there first
    CloseClipboard();
  }
  for (const std::string& text :
       {std::string("名無しさんチーム　記録 00:00:01.234"), std::string("second"), std::string()}) {
    application->setClipboardText(text);
    EXPECT_EQ(clipboardText(), toWide(text));
  }
}

TEST(Win32Clipboard, HeldByAnotherIsAnErrorWithTheSystemsReason) {
  const auto application = createApplication();
  application->setClipboardText("before");
  std::atomic<bool> holding = false;
  std::atomic<bool> release = false;
  std::thread holder([&] {
    if (OpenClipboard(nullptr)) {
      holding = true;
      while (!release) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      CloseClipboard();
    }
  });
  // The attempt may start only once the other thread has the clipboard open; otherwise it could
  // succeed.
  while (!holding) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  try {
    application->setClipboardText("after");
    ADD_FAILURE() << "no error";
  } catch (const core::EClipboardError& error) {
    const std::string message = error.message();
    const std::string prefix = "クリップボード ";
    const std::string suffix = " を開けません";
    ASSERT_GE(message.size(), prefix.size() + suffix.size()) << message;
    EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;
    EXPECT_EQ(message.substr(message.size() - suffix.size()), suffix) << message;
    // What stands between the fixed prefix and suffix is the system's reason, which must already
    // be trimmed. Sizes count UTF-8 bytes.
    const std::string reason =
        message.substr(prefix.size(), message.size() - prefix.size() - suffix.size());
    EXPECT_EQ(reason, core::trimSystemText(reason)) << message;
  }
  // The holder closes the clipboard only after this flag is set, and joining it first makes sure
  // the read below can open the clipboard.
  release = true;
  holder.join();
  EXPECT_EQ(clipboardText(), L"before");
}

}  // namespace
}  // namespace hayamiru::win32
