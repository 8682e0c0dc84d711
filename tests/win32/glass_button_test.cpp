/*
 * Drives glass buttons on a visible form with mouse input, posted keys and accessibility calls,
 * then checks the events they report and the pixels they paint. The fixture builds one form with
 * three buttons and an edit, and the buttons' handlers append to one shared event list, so a test
 * can compare what happened and in which order. Input and painting need the message loop, so tests
 * call pumpUntil between an action and its check. A condition that is never true turns pumpUntil
 * into a wait of fixed length that keeps handling messages.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "hayamiru/win32/win32_application.h"
#include "win32_glass_painter.h"
#include "win32_test_support.h"
#include "win32_text.h"

namespace hayamiru::win32 {
namespace {

using testing_support::centreOnScreen;
using testing_support::findChild;
using testing_support::findForm;
using testing_support::moveMouseTo;
using testing_support::pressMouse;
using testing_support::pumpUntil;
using testing_support::releaseMouse;
using ui::MouseButton;

// Set on the start button alone; the hint test compares the tooltip's text with it.
constexpr char kHint[] = "右クリックにてショートカットキーの設定が可能です";

// Events as the program would see them: a press with its button, or a click.
enum class Event { DownLeft, DownRight, DownMiddle, Click };

// Everything is built in the constructor, so each test starts with a shown form, an empty event
// list and its own application.
class Win32GlassButtonTest : public testing::Test {
 protected:
  Win32GlassButtonTest() {
    ui::FormOptions options;
    options.caption = "ボタン";
    options.clientWidth = 306;
    options.clientHeight = 46;
    // The form stays above other windows at a fixed place, because mouse input goes to whatever
    // lies under the pointer and pixels are read from the screen.
    options.stayOnTop = true;
    options.left = 200;
    options.top = 200;
    form = application->createForm(options, nullptr);
    window = findForm(L"ボタン");

    ui::GlassButtonOptions start;
    start.bounds = {0, 1, 50, 44};
    start.font = {"Meiryo UI", 12, true, ui::Charset::ShiftJis};
    start.caption = "計測\r\nスタート";
    start.hint = kHint;
    // Neither the start button nor the edit is a tab stop. The copy and reset buttons keep the
    // default, and the focus and Tab tests rely on this difference.
    start.tabStop = false;
    startButton = &form->addGlassButton(start);

    ui::EditOptions name;
    name.bounds = {105, 22, 110, 21};
    name.tabStop = false;
    form->addEdit(name);

    ui::GlassButtonOptions copy;
    copy.bounds = {218, 1, 50, 44};
    copy.font = {"Tahoma", 12, true, ui::Charset::Default};
    copy.caption = "結果\r\nCOPY";
    copyButton = &form->addGlassButton(copy);
    // Copied from the options above, so font and tab stop are the same and just the bounds and
    // caption differ.
    ui::GlassButtonOptions reset = copy;
    reset.bounds = {269, 1, 35, 44};
    reset.caption = "リセ\r\nット";
    resetButton = &form->addGlassButton(reset);

    // One pair of handlers for all three buttons: the list tells what happened but not which
    // button it came from.
    for (ui::GlassButton* button : {startButton, copyButton, resetButton}) {
      button->onMouseDown = [this](MouseButton pressed) {
        events.push_back(pressed == MouseButton::Left    ? Event::DownLeft
                         : pressed == MouseButton::Right ? Event::DownRight
                                                         : Event::DownMiddle);
      };
      button->onClick = [this] { events.push_back(Event::Click); };
    }
    // The index counts children of that class in the order they were added. The edit between the
    // first two buttons has another class and does not shift it.
    startWindow = findChild(window, L"HayamiruGlassButton", 0);
    copyWindow = findChild(window, L"HayamiruGlassButton", 1);
    resetWindow = findChild(window, L"HayamiruGlassButton", 2);
    editWindow = findChild(window, L"EDIT");
    form->show();
    SetForegroundWindow(window);
    // Activation may take a few messages to arrive, and the keyboard focus tests need the form
    // active.
    pumpUntil([this] { return GetActiveWindow() == window; });
  }

  ~Win32GlassButtonTest() override {
    // Takes the pointer off the buttons, so the next test's form does not appear under it and
    // start out hovered. The form still exists here, since members are destroyed after this body.
    moveMouseTo({1, 1});
    pumpUntil([] { return false; }, std::chrono::milliseconds(20));
  }

  // A press and release of `button` at `press`, released at `release`.
  void mouseClick(MouseButton button, POINT press, POINT release) {
    // The pointer moves to the release point while the button is still down, so a release outside
    // reaches the glass button through mouse capture alone. The waits let each step be handled
    // before the next is sent.
    moveMouseTo(press);
    pressMouse(button);
    pumpUntil([] { return false; }, std::chrono::milliseconds(60));
    moveMouseTo(release);
    pumpUntil([] { return false; }, std::chrono::milliseconds(30));
    releaseMouse(button);
    pumpUntil([] { return false; }, std::chrono::milliseconds(60));
  }

  // The colour on screen at a point of the button's client area.
  static ui::Rgb pixelAt(HWND button, int x, int y) {
    // Reads what is really on screen, so the button has to be visible and uncovered, and any
    // pending paint must be done first; callers use UpdateWindow for that.
    HDC dc = GetDC(button);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(button, dc);
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  }

  // Declared before the form, so it is destroyed after it.
  std::unique_ptr<ui::Application> application = createApplication();
  std::unique_ptr<ui::Form> form;
  HWND window = nullptr;
  // These point at controls returned by the form and must not be used once the form is gone.
  ui::GlassButton* startButton = nullptr;
  ui::GlassButton* copyButton = nullptr;
  ui::GlassButton* resetButton = nullptr;
  HWND startWindow = nullptr;
  HWND copyWindow = nullptr;
  HWND resetWindow = nullptr;
  HWND editWindow = nullptr;
  std::vector<Event> events;
};

// What a screen reader reads of a button through the platform's accessibility interface.
struct AccessibleReading {
  // A field whose query fails keeps its initial zero or empty value.
  long role = 0;
  std::wstring name;
  long state = 0;
  std::wstring defaultAction;
};

constexpr GUID kIidAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Returns null on failure. Otherwise the caller holds a reference and has to call Release on it.
IAccessible* accessibleOf(HWND window) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                        reinterpret_cast<void**>(&object)))) {
    return nullptr;
  }
  return object;
}

AccessibleReading read(IAccessible& object) {
  // CHILDID_SELF asks about the object itself and not about one of its children.
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  AccessibleReading reading;
  VARIANT value{};
  if (SUCCEEDED(object.get_accRole(self, &value)) && value.vt == VT_I4) {
    reading.role = value.lVal;
  }
  if (SUCCEEDED(object.get_accState(self, &value)) && value.vt == VT_I4) {
    reading.state = value.lVal;
  }
  // The accessible object hands over each string, so it is freed here after copying. The pointer
  // is set back to null before its second use, so a call that leaves it alone cannot expose the
  // freed string.
  BSTR text = nullptr;
  if (SUCCEEDED(object.get_accName(self, &text)) && text != nullptr) {
    reading.name = text;
    SysFreeString(text);
  }
  text = nullptr;
  if (SUCCEEDED(object.get_accDefaultAction(self, &text)) && text != nullptr) {
    reading.defaultAction = text;
    SysFreeString(text);
  }
  return reading;
}

TEST_F(Win32GlassButtonTest, AssistiveTechnologyReadsAPushButtonAndCanPressIt) {
  IAccessible* start = accessibleOf(startWindow);
  IAccessible* copy = accessibleOf(copyWindow);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(copy, nullptr);

  AccessibleReading reading = read(*start);
  EXPECT_EQ(reading.role, ROLE_SYSTEM_PUSHBUTTON);
  // The caption is drawn on two lines, but the name leaves the line break out: 計測, CR LF, スタート is
  // read as one word.
  EXPECT_EQ(reading.name, L"計測スタート");
  EXPECT_EQ(reading.state & STATE_SYSTEM_UNAVAILABLE, 0);
  EXPECT_EQ(reading.defaultAction, L"押す");
  EXPECT_EQ(read(*copy).name, L"結果COPY");
  EXPECT_NE(read(*copy).state & STATE_SYSTEM_FOCUSABLE, 0);

  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  EXPECT_EQ(start->accDoDefaultAction(self), S_OK);
  // The click is awaited through the loop and not expected by the time accDoDefaultAction returns.
  EXPECT_TRUE(pumpUntil([this] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<Event>{Event::Click});  // a click, and no mouse press

  startButton->setEnabled(false);
  EXPECT_NE(read(*start).state & STATE_SYSTEM_UNAVAILABLE, 0);
  EXPECT_NE(start->accDoDefaultAction(self), S_OK);
  // Gives a click that was wrongly queued time to arrive; the count must stay at the one from
  // before.
  pumpUntil([] { return false; }, std::chrono::milliseconds(60));
  EXPECT_EQ(events.size(), 1u);

  // Its place is the window's, as the system gives it.
  long left = 0;
  long top = 0;
  long width = 0;
  long height = 0;
  ASSERT_EQ(copy->accLocation(&left, &top, &width, &height, self), S_OK);
  RECT rect{};
  GetWindowRect(copyWindow, &rect);
  EXPECT_EQ(left, rect.left);
  EXPECT_EQ(width, 50);
  start->Release();
  copy->Release();
}

TEST_F(Win32GlassButtonTest, WindowTextIsTheCaption) {
  EXPECT_EQ(windowText(startWindow), L"計測\r\nスタート");
  // Changing the caption has to reach the window text as well, because WM_GETTEXT is how other
  // programs read it.
  startButton->setCaption("計測\r\nストップ");
  EXPECT_EQ(startButton->caption(), "計測\r\nストップ");
  wchar_t buffer[64] = {};
  SendMessageW(startWindow, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer));
  EXPECT_STREQ(buffer, L"計測\r\nストップ");
}

// Goes through false and then true, so both directions are checked on the object, and the enabled
// state on the window too.
TEST_F(Win32GlassButtonTest, EnabledAndBoldAreKept) {
  for (const bool on : {false, true}) {
    copyButton->setEnabled(on);
    copyButton->setBold(on);
    EXPECT_EQ(copyButton->enabled(), on);
    EXPECT_EQ(IsWindowEnabled(copyWindow) != FALSE, on);
    EXPECT_EQ(copyButton->bold(), on);
  }
}

// One mouse action and the exact list of events it must produce; the first field labels failures.
struct MouseCase {
  const char* what;
  MouseButton button;
  bool releaseOutside;
  bool enabled;
  std::vector<Event> expected;
};

class Win32GlassButtonMouse : public Win32GlassButtonTest,
                              public testing::WithParamInterface<MouseCase> {};

TEST_P(Win32GlassButtonMouse, ReportsPressThenClick) {
  const MouseCase& c = GetParam();
  startButton->setEnabled(c.enabled);
  const POINT centre = centreOnScreen(startWindow);
  // The form's client area is 46 pixels high, so a point 200 below the button's centre lies
  // outside the whole window.
  const POINT outside{centre.x, centre.y + 200};
  mouseClick(c.button, centre, c.releaseOutside ? outside : centre);
  EXPECT_EQ(events, c.expected) << c.what;
  // Whatever the outcome, the mouse must not stay captured, or later input would keep going to
  // this button.
  EXPECT_EQ(GetCapture(), nullptr) << c.what;
}

// A click needs the left button, released over the glass button. Right and middle report the press
// and nothing more, and a disabled button reports neither.
INSTANTIATE_TEST_SUITE_P(
    Presses, Win32GlassButtonMouse,
    testing::Values(
        MouseCase{"left click", MouseButton::Left, false, true, {Event::DownLeft, Event::Click}},
        MouseCase{"left released elsewhere", MouseButton::Left, true, true, {Event::DownLeft}},
        MouseCase{"right press", MouseButton::Right, false, true, {Event::DownRight}},
        MouseCase{"middle press", MouseButton::Middle, false, true, {Event::DownMiddle}},
        MouseCase{"left on disabled", MouseButton::Left, false, false, {}},
        MouseCase{"right on disabled", MouseButton::Right, false, false, {}}));

TEST_F(Win32GlassButtonTest, GlowsOnlyWhileTheLeftButtonIsHeld) {
  const POINT centre = centreOnScreen(startWindow);
  // Measures the glow as blue minus red near the bottom middle of the 50 by 44 button. Neutral
  // grey gives 0 and a blue tint a positive number. UpdateWindow paints pending changes first, so
  // the pixel is current.
  const auto glow = [this] {
    UpdateWindow(startWindow);
    const ui::Rgb bottom = pixelAt(startWindow, 25, 41);
    return int{bottom.blue} - int{bottom.red};
  };
  moveMouseTo(centre);
  EXPECT_EQ(glow(), 0);
  pressMouse(MouseButton::Left);
  // Capture shows that the press has been handled; the short wait after it leaves time for the
  // repaint.
  ASSERT_TRUE(pumpUntil([&] { return GetCapture() == startWindow; }));
  pumpUntil([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_GT(glow(), 40);
  releaseMouse(MouseButton::Left);
  pumpUntil([&] { return GetCapture() == nullptr; });
  pumpUntil([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_EQ(glow(), 0);

  pressMouse(MouseButton::Right);
  pumpUntil([] { return false; }, std::chrono::milliseconds(60));
  EXPECT_EQ(glow(), 0);
  releaseMouse(MouseButton::Right);
  pumpUntil([] { return false; }, std::chrono::milliseconds(30));
}

TEST_F(Win32GlassButtonTest, CaptionIsBlackWhenEnabledAndGreyWhenDisabled) {
  // Finds the darkest pixel by the sum of its channels, which is a pixel of the caption's text.
  // The scan leaves out a border of 4 pixels on each side (x 4 to 45, y 4 to 39 of 50 by 44), so a
  // dark frame is not taken for text.
  const auto darkest = [this] {
    UpdateWindow(copyWindow);
    int best = 255 * 3;
    ui::Rgb colour{};
    for (int y = 4; y < 40; ++y) {
      for (int x = 4; x < 46; ++x) {
        const ui::Rgb pixel = pixelAt(copyWindow, x, y);
        if (pixel.red + pixel.green + pixel.blue < best) {
          best = pixel.red + pixel.green + pixel.blue;
          colour = pixel;
        }
      }
    }
    return colour;
  };
  EXPECT_EQ(darkest(), (ui::Rgb{0, 0, 0}));
  copyButton->setEnabled(false);
  copyButton->setBold(false);
  const ui::Rgb grey = darkest();
  // The grey may differ by 8 either way from 128, but its three channels must be equal.
  EXPECT_GE(grey.red, 120);
  EXPECT_LE(grey.red, 136);
  EXPECT_EQ(grey.red, grey.green);
  EXPECT_EQ(grey.green, grey.blue);
}

TEST_F(Win32GlassButtonTest, OnlyTabStopButtonsTakeTheFocusOnAPress) {
  // Focus starts in the edit, so a button that wrongly took it would show. The start button must
  // still report press and click without it.
  SetFocus(editWindow);
  const POINT start = centreOnScreen(startWindow);
  mouseClick(MouseButton::Left, start, start);
  EXPECT_EQ(GetFocus(), editWindow);
  const POINT copy = centreOnScreen(copyWindow);
  mouseClick(MouseButton::Left, copy, copy);
  EXPECT_EQ(GetFocus(), copyWindow);
  EXPECT_EQ(events,
            (std::vector<Event>{Event::DownLeft, Event::Click, Event::DownLeft, Event::Click}));
}

// Each timer tick performs one step and the next tick sees its result. WM_TIMER is delivered after
// posted messages, so the keys of one step are handled before the next begins.
TEST_F(Win32GlassButtonTest, TabMovesBetweenTabStopsAndEnterOrSpaceClicks) {
  auto& timer = form->addTimer(30);
  std::vector<HWND> focusSeen;
  int step = 0;
  // Keys posted into the running loop, as typed keys arrive.
  timer.onTimer = [&] {
    switch (step++) {
      case 0:
        SetFocus(copyWindow);
        // Posted, not sent: a sent message would go straight to the window procedure and skip the
        // message loop, where Tab is turned into a focus change.
        PostMessageW(copyWindow, WM_KEYDOWN, VK_TAB, 0);
        break;
      case 1:
        // Tab from copy must land on reset. Enter and Space then click reset, and the second Tab
        // wraps round to copy, passing over the start button and the edit.
        focusSeen.push_back(GetFocus());
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
        break;
      case 2:
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_SPACE, 0);
        PostMessageW(GetFocus(), WM_KEYUP, VK_SPACE, 0);
        break;
      case 3:
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        break;
      default:
        focusSeen.push_back(GetFocus());
        timer.setEnabled(false);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
  };
  timer.setEnabled(true);
  application->run(*form);
  EXPECT_EQ(focusSeen, (std::vector<HWND>{resetWindow, copyWindow}));
  EXPECT_EQ(events, (std::vector<Event>{Event::Click, Event::Click}));
}

TEST_F(Win32GlassButtonTest, HintShowsWhileTheMouseRestsEnabledOrNot) {
  // A tooltip is a top-level window of its own, so it is looked for among the thread's windows.
  // The callback cannot capture, so the result travels through its LPARAM, and returning FALSE
  // stops at the first match.
  const auto visibleTip = [] {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND candidate, LPARAM result) -> BOOL {
          wchar_t name[64] = {};
          GetClassNameW(candidate, name, 64);
          if (std::wstring(name) == TOOLTIPS_CLASSW && IsWindowVisible(candidate)) {
            *reinterpret_cast<HWND*>(result) = candidate;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  };
  for (const bool enabled : {true, false}) {
    startButton->setEnabled(enabled);
    // The old tip has to be gone first, or the wait below would be satisfied by the one from the
    // previous round.
    moveMouseTo({1, 1});
    pumpUntil([&] { return visibleTip() == nullptr; });
    const POINT centre = centreOnScreen(startWindow);
    moveMouseTo(centre);
    // A second move by one pixel makes sure that the button sees the pointer move inside it, even
    // if it was already at the centre.
    moveMouseTo({centre.x + 1, centre.y});
    ASSERT_TRUE(pumpUntil([&] { return visibleTip() != nullptr; })) << "enabled " << enabled;
    HWND tip = visibleTip();
    wchar_t text[128] = {};
    TTTOOLINFOW tool{};
    // The size without the structure's last field is accepted by older and newer common controls
    // alike; a size the control does not know would leave the text unfilled.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), toWide(kHint)) << "enabled " << enabled;
  }
  // The copy button has no hint.
  moveMouseTo({1, 1});
  pumpUntil([&] { return visibleTip() == nullptr; });
  const POINT copy = centreOnScreen(copyWindow);
  moveMouseTo(copy);
  moveMouseTo({copy.x + 1, copy.y});
  // Absence can be shown just by waiting, so the limit is well above the usual half second before
  // a tip appears.
  EXPECT_FALSE(pumpUntil([&] { return visibleTip() != nullptr; }, std::chrono::seconds(2)));
}

}  // namespace
}  // namespace hayamiru::win32
