/*
 * Prints to stderr whether a popup menu is open while the right button is held and again after its
 * release, once the hot-key dialog has been waited for. Six rounds alternate between the start and
 * stop buttons; nothing is asserted.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "driver/windows.h"
#include "hayamiru_fixture.h"
namespace e2e {
static bool menuOpen(DWORD pid) {
  // "#32768" is the system's window class for popup menus.
  for (HWND w : topLevelWindows(pid)) if (className(w) == L"#32768" && IsWindowVisible(w)) return true;
  return false;
}
TEST_F(HayamiruTest, DebugMenu) {
  const MainWindow main = launch();
  for (int round = 0; round < 6; ++round) {
    HWND button = (round % 2) ? main.stop : main.start;
    // Odd rounds start the stopwatch and later even ones stop it; round 0 leaves it reset.
    if (round % 2) { click(main.start); } else if (round) { click(main.stop); }
    waitForAvailability(main, (round % 2) ? kRunningPicture : (round ? kStoppedPicture : kResetPicture));
    moveMouseTo(screenCentre(button));
    pause(30ms);
    pressMouse(Mouse::Right);
    HotKeyDialog d = app.waitForDialog(3s);
    pause(500ms);
    bool before = menuOpen(app.processId());
    moveMouseTo({2, 766});
    pause(30ms);
    releaseMouse(Mouse::Right);
    pause(500ms);
    bool after = menuOpen(app.processId());
    RECT dr = windowRect(d.window); POINT c = screenCentre(button);
    fprintf(stderr, "round %d dialog=%d menu before release=%d after=%d dlg=(%ld,%ld,%ld,%ld) btn=(%ld,%ld)\n", round, d.window != nullptr, before, after, dr.left, dr.top, dr.right, dr.bottom, c.x, c.y);
    if (before || after) { pressChord({VK_ESCAPE}); pause(300ms); }
    requestClose(d.window);
    waitUntil([&] { return !IsWindowVisible(d.window); }, 3s);
    pause(300ms);
  }
}
}
