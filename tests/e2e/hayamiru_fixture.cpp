/*
 * Drives one running copy of the program for the end-to-end tests and turns what its windows show
 * into values that can be compared. A test calls launch first and passes the handles it returns to
 * the other helpers. Because the program reacts in its own process, results are polled for rather
 * than read once. The text builders produce the exact strings a test expects in files and message
 * boxes. Broken preconditions leave through require as exceptions.
 */
#include "hayamiru_fixture.h"

#include <ostream>
#include <stdexcept>

#include "driver/screenshot.h"
#include "driver/text.h"
#include "driver/windows.h"

namespace e2e {

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Availability.
void PrintTo(const Availability& a, std::ostream* out) {
  *out << "{start " << (a.start ? "on" : "off") << ", stop " << (a.stop ? "on" : "off") << ", copy "
       << (a.copy ? "on" : "off") << ", reset " << (a.reset ? "on" : "off") << "}";
}

// Four separate reads, so a call made while the program switches state can mix old and new
// buttons; waitForAvailability polls past such a moment.
Availability availability(const MainWindow& main) {
  return {isEnabled(main.start), isEnabled(main.stop), isEnabled(main.copy), isEnabled(main.reset)};
}

bool waitForAvailability(const MainWindow& main, const Availability& expected) {
  return waitUntil([&] { return availability(main) == expected; });
}

std::wstring displayText(const MainWindow& main) {
  return windowText(main.display);
}

std::optional<long long> displayedMs(std::wstring_view text) {
  // hh:nn:ss.zzz
  if (text.size() != 12 || text[2] != L':' || text[5] != L':' || text[8] != L'.') {
    return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t digits) -> std::optional<long long> {
    long long value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
      if (text[i] < L'0' || text[i] > L'9') {
        return std::nullopt;
      }
      value = value * 10 + (text[i] - L'0');
    }
    return value;
  };
  const auto h = number(0, 2), n = number(3, 2), s = number(6, 2), z = number(9, 3);
  if (!h || !n || !s || !z) {
    return std::nullopt;
  }
  // "01:02:03.456" gives ((1 * 60 + 2) * 60 + 3) * 1000 + 456 = 3723456.
  return ((*h * 60 + *n) * 60 + *s) * 1000 + *z;
}

std::string savedSettings(std::initializer_list<std::string_view> lines) {
  std::string bytes = "\xEF\xBB\xBF";
  for (std::string_view line : lines) {
    bytes.append(line);
    bytes.append("\r\n");
  }
  return bytes;
}

std::wstring instructionText(std::wstring_view exeBaseName) {
  return L"キーでスタート/"
         L"ストップを操作したい場合は、このアプリを「管理者として実行」する必要があります。"
         L"\r\n\r\n「" +
         std::wstring(exeBaseName) +
         L"」を右クリックして[プロパティ]を開き、[互換性]のページにて"
         L"[管理者としてこのプログラムを実行する]にチェックを付けて[OK]してください。"
         L"\r\n\r\nこれで管理者として実行されるようになります。"
         L"\r\nお手数ですがよろしくお願いします。\r\n";
}

std::wstring systemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer and stores its address through the cast pointer, so the text
  // is copied out before LocalFree. Inserts such as %1 stay as they are, since no arguments are
  // passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer, length);
  LocalFree(buffer);
  // Trims from the end only: a text ending in ". \r\n" loses all four characters, while a full
  // stop inside it stays.
  while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) {
    text.pop_back();
  }
  return text;
}

// GoogleTest's ASSERT macros return only from the current function, which must be void; an
// exception also ends the test from helpers that return a value.
void require(bool condition, const std::string& what) {
  if (!condition) {
    throw std::runtime_error(what);
  }
}

MainWindow HayamiruTest::launch() {
  app.start();
  const MainWindow main = app.waitForMainWindow();
  require(main.window != nullptr, "the main window did not appear");
  require(main.start && main.stop && main.copy && main.reset && main.display && main.name,
          "a control of the main window is missing at its place");
  return main;
}

HotKeyDialog HayamiruTest::rightPressForDialog(HWND button) {
  const POINT pressedAt = screenCentre(button);
  moveMouseTo(pressedAt);
  pause(30ms);
  pressMouse(Mouse::Right, pressedAt);
  const HotKeyDialog dialog = app.waitForDialog();
  // The result is ignored on purpose of order: whether or not the dialog appeared and became
  // active, the button is released below and does not stay held down.
  waitUntil([&] { return GetForegroundWindow() == dialog.window; }, 2s);
  const POINT away{2, GetSystemMetrics(SM_CYSCREEN) - 2};
  moveMouseTo(away);
  pause(30ms);
  releaseMouse(Mouse::Right, away);
  return dialog;
}

void HayamiruTest::pressHotKey(const std::vector<WORD>& keys) {
  // Checked before any key is sent, so the chord cannot land in whichever window happens to have
  // the focus.
  require(focus.activate(), "the driver's own window did not get the focus");
  pressChord(keys);
}

DWORD HayamiruTest::closeAndWaitForExit(const MainWindow& main) {
  requestClose(main.window);
  const auto code = app.process().waitForExit(kReactionTimeout);
  require(code.has_value(), "the program did not end after its window was closed");
  return *code;
}

void HayamiruTest::capture(HWND window, std::string_view name) {
  moveMouseTo({2, GetSystemMetrics(SM_CYSCREEN) - 2});
  // The pause follows the move, which gives a hint at the old pointer position time to disappear.
  pause(400ms);
  saveScreenshot(window, name);
}

}  // namespace e2e
