// The contract suite's driver for the Win32 back end under Wine: real time and this thread's
// message queue, and a person's input as the system's own (SendInput) wherever the back end
// looks at the real key and button state.

#include <windows.h>

#include "contract/toolkit_driver.h"
#include "hayamiru/core/hot_key_tables.h"
#include "hayamiru/win32/win32_application.h"
#include "win32_controls.h"
#include "win32_form.h"
#include "win32_test_support.h"
#include "win32_text.h"

namespace hayamiru::tests {
namespace {

using namespace win32::testing_support;

HWND handleOf(ui::Form& form) {
  return dynamic_cast<win32::Win32Form&>(form).handle();
}

void sendKey(WORD key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}

class Win32ToolkitDriver final : public ToolkitDriver {
 public:
  Win32ToolkitDriver() { current_ = this; }

  ~Win32ToolkitDriver() override {
    current_ = nullptr;
    if (modalTimer_ != 0) {
      KillTimer(nullptr, modalTimer_);
    }
    moveMouseTo({1, 1});
    // A quit request of a main window closed outside the loop must not end the next test's.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  ui::Application& application() override { return *app_; }

  void pass(std::chrono::milliseconds duration) override {
    pumpUntil([] { return false; }, duration);
  }

  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override {
    return pumpUntil(done, timeout);
  }

  // Under Wine the window manager frames and places a window a moment after it shows, and
  // the window's rectangle passes through other values meanwhile: it must have held still a
  // while.
  void waitUntilShown(ui::Form& form) override {
    HWND window = handleOf(form);
    RECT last{};
    GetWindowRect(window, &last);
    int stillFor = 0;
    pumpUntil(
        [&] {
          RECT now{};
          GetWindowRect(window, &now);
          stillFor = EqualRect(&now, &last) ? stillFor + 1 : 0;
          last = now;
          return IsWindowVisible(window) && stillFor >= 20;
        },
        std::chrono::seconds(2));
  }

  void pressAndRelease(ui::GlassButton& button, ui::MouseButton which,
                       bool releaseOutside) override {
    HWND window = dynamic_cast<win32::Win32GlassButton&>(button).handle();
    HWND form = GetAncestor(window, GA_ROOT);
    SetForegroundWindow(form);
    pumpUntil([form] { return GetForegroundWindow() == form; }, std::chrono::seconds(1));
    const POINT centre = centreOnScreen(window);
    moveMouseTo(centre);
    pressMouse(which);
    pass(std::chrono::milliseconds(60));
    if (releaseOutside) {
      moveMouseTo({centre.x, centre.y + 200});
      pass(std::chrono::milliseconds(30));
    }
    releaseMouse(which);
    pass(std::chrono::milliseconds(60));
  }

  void pressDownKey(ui::ComboBox& list) override {
    HWND window = dynamic_cast<win32::Win32ComboBox&>(list).handle();
    SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(window, WM_KEYUP, VK_DOWN, 0);
  }

  void askToClose(ui::Form& form) override { PostMessageW(handleOf(form), WM_CLOSE, 0, 0); }

  void pressHotKey(unsigned modifiers, unsigned virtualKey) override {
    const std::pair<unsigned, WORD> modifierKeys[] = {
        {core::kModControl, VK_CONTROL}, {core::kModShift, VK_SHIFT}, {core::kModAlt, VK_MENU}};
    for (const auto& [modifier, key] : modifierKeys) {
      if ((modifiers & modifier) != 0) {
        sendKey(key, true);
      }
    }
    sendKey(static_cast<WORD>(virtualKey), true);
    sendKey(static_cast<WORD>(virtualKey), false);
    for (const auto& [modifier, key] : modifierKeys) {
      if ((modifiers & modifier) != 0) {
        sendKey(key, false);
      }
    }
  }

  void whenModal(ui::Form& form, std::function<void()> action) override {
    modalForm_ = &dynamic_cast<win32::Win32Form&>(form);
    modalAction_ = std::move(action);
    // A thread timer: its tick is dispatched by whichever loop runs, the modal one too.
    modalTimer_ = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      Win32ToolkitDriver* self = current_;
      if (self == nullptr || !self->modalForm_->modal() || !self->modalForm_->visible()) {
        return;
      }
      KillTimer(nullptr, id);
      const std::function<void()> pending = std::move(self->modalAction_);
      pending();
    });
  }

  std::vector<std::string> errorTexts() override {
    std::vector<std::string> texts;
    for (const std::wstring& text : errors_.texts()) {
      texts.push_back(win32::toUtf8(text));
    }
    return texts;
  }

  ui::Rect desktop() override {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  }

 private:
  static inline Win32ToolkitDriver* current_ = nullptr;

  std::unique_ptr<ui::Application> app_ = win32::createApplication();
  ErrorBoxWatcher errors_{win32::toWide(app_->title())};
  win32::Win32Form* modalForm_ = nullptr;
  std::function<void()> modalAction_;
  UINT_PTR modalTimer_ = 0;
};

}  // namespace

std::unique_ptr<ToolkitDriver> makeToolkitDriver() {
  return std::make_unique<Win32ToolkitDriver>();
}

}  // namespace hayamiru::tests
