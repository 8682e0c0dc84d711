/*
 * Turns clicks, chords and text into SendInput events. Clicks and chords are built from single
 * press and release events with short pauses between them; a button event carries its own absolute
 * position, so it does not depend on where the pointer is.
 */
#include "driver/input.h"

#include <cstdlib>

#include "driver/wait.h"

namespace e2e {

namespace {

void send(INPUT input) {
  SendInput(1, &input, sizeof input);
}

INPUT mouseInput(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  return input;
}

INPUT keyInput(WORD virtualKey, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = flags;
  // Without the extended flag these scan codes belong to the numeric keypad: Home, for one, shares
  // its code with keypad 7.
  switch (virtualKey) {  // keys of the extended block
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_NUMLOCK:
    case VK_SNAPSHOT:
      input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default:
      break;
  }
  return input;
}

// The short gap a real press and release have between them, which also lets the target
// handle one event before the next.
void settle() {
  pause(30ms);
}

INPUT mouseAt(POINT screen, DWORD flags) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input = mouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags);
  // Absolute coordinates run over 65536 steps per screen axis. Rounding up makes the way back land
  // on the same pixel: for x = 1 on a width of 800 it gives 82, and 82 * 800 / 65536 is 1 after
  // truncation, while 81 would give 0.
  input.mi.dx = static_cast<LONG>((static_cast<long long>(screen.x) * 65536 + width - 1) / width);
  input.mi.dy = static_cast<LONG>((static_cast<long long>(screen.y) * 65536 + height - 1) / height);
  return input;
}

}  // namespace

bool moveMouseTo(POINT screen) {
  send(mouseAt(screen, 0));
  return waitUntil(
      [&] {
        POINT at{};
        GetCursorPos(&at);
        // One pixel of difference is accepted on each axis.
        return std::abs(at.x - screen.x) <= 1 && std::abs(at.y - screen.y) <= 1;
      },
      2s);
}

void pressMouse(Mouse button, POINT screen) {
  switch (button) {
    case Mouse::Left:
      send(mouseAt(screen, MOUSEEVENTF_LEFTDOWN));
      break;
    case Mouse::Right:
      send(mouseAt(screen, MOUSEEVENTF_RIGHTDOWN));
      break;
    case Mouse::Middle:
      send(mouseAt(screen, MOUSEEVENTF_MIDDLEDOWN));
      break;
  }
}

void releaseMouse(Mouse button, POINT screen) {
  switch (button) {
    case Mouse::Left:
      send(mouseAt(screen, MOUSEEVENTF_LEFTUP));
      break;
    case Mouse::Right:
      send(mouseAt(screen, MOUSEEVENTF_RIGHTUP));
      break;
    case Mouse::Middle:
      send(mouseAt(screen, MOUSEEVENTF_MIDDLEUP));
      break;
  }
}

void clickAt(POINT screen, Mouse button) {
  // The result is not checked; the press below moves the pointer to the same position anyway.
  moveMouseTo(screen);
  settle();
  pressMouse(button, screen);
  settle();
  releaseMouse(button, screen);
}

void clickWindow(HWND window, Mouse button) {
  RECT rect{};
  GetWindowRect(window, &rect);
  clickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, button);
}

void pressKey(WORD virtualKey) {
  send(keyInput(virtualKey, 0));
}

void releaseKey(WORD virtualKey) {
  send(keyInput(virtualKey, KEYEVENTF_KEYUP));
}

void pressChord(const std::vector<WORD>& virtualKeys) {
  for (WORD key : virtualKeys) {
    pressKey(key);
    settle();
  }
  // Reverse order keeps modifiers down longest: for Shift+Home, Home goes up while Shift is still
  // held.
  for (auto key = virtualKeys.rbegin(); key != virtualKeys.rend(); ++key) {
    releaseKey(*key);
    settle();
  }
}

void typeText(std::wstring_view text) {
  for (wchar_t c : text) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE the scan code field carries a UTF-16 unit and the virtual key stays
    // 0, so the text does not depend on the keyboard layout. A character outside the basic plane
    // goes out as two units.
    input.ki.wScan = c;
    input.ki.dwFlags = KEYEVENTF_UNICODE;
    send(input);
    input.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    send(input);
    pause(10ms);
  }
}

}  // namespace e2e
