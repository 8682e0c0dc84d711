#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

namespace e2e {

// Real input through the system's input queue (SendInput), as a person's mouse and keyboard
// produce it.

enum class Mouse { Left, Right, Middle };

// Moves the pointer to a screen position and returns once the system reports it there.
bool moveMouseTo(POINT screen);
// A press or release at a screen position. The position travels with the button event: the
// pointer may have been moved since by the display's own crossing events when a window
// appeared under it.
void pressMouse(Mouse button, POINT screen);
void releaseMouse(Mouse button, POINT screen);
// Moves to `screen`, presses and releases.
void clickAt(POINT screen, Mouse button = Mouse::Left);
// Clicks at the centre of a window.
void clickWindow(HWND window, Mouse button = Mouse::Left);

void pressKey(WORD virtualKey);
void releaseKey(WORD virtualKey);
// Presses the keys in order and releases them in reverse order, like a chord.
void pressChord(const std::vector<WORD>& virtualKeys);
// Types text character by character as Unicode key strokes.
void typeText(std::wstring_view text);

}  // namespace e2e
