/*
 * Implements a push button that draws itself and does its own mouse and keyboard handling.
 * windowProc finds the object through the window's user data and hands messages to handleMessage,
 * where mouse, keyboard and accessibility presses all end in click. A left press takes the mouse
 * capture and sets tracking_, which lasts until release or a loss of capture, while pressedLook_
 * follows the pointer and decides how paint draws the face. Before makeWindow, caption and enabled
 * state live in the object; once there is a window, they are read from it.
 */
#include <span>
#include <string>
#include <vector>

#include "hayamiru/ui/caption_lines.h"
#include "hayamiru/ui/glass_painter.h"
#include "win32_accessible_button.h"
#include "win32_application_impl.h"
#include "win32_controls.h"
#include "win32_text.h"

namespace hayamiru::win32 {

namespace {

constexpr wchar_t kClassName[] = L"HayamiruGlassButton";

ui::Rgb rgbFrom(COLORREF colour) {
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

COLORREF colourRefFrom(ui::Rgb rgb) {
  return RGB(rgb.red, rgb.green, rgb.blue);
}

POINT pointFrom(LPARAM lParam) {
  // The casts to short keep the sign: with the mouse captured, a pointer 5 pixels left of the
  // button arrives as 0xFFFB, which must become -5 and not 65531.
  return {static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF)};
}

// The key state of the button that the system reports as the left one, which with swapped
// mouse buttons is the physical right one.
bool leftButtonHeld() {
  const int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return GetKeyState(key) < 0;
}

// An owned memory DC with a 32-bit top-down DIB selected into it.
class PixelCanvas {
 public:
  PixelCanvas(HDC compatible, int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, so the first pixel in memory is the top left
    // one.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(compatible);
    bitmap_ = CreateDIBSection(compatible, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (dc_ != nullptr && bitmap_ != nullptr) {
      // previous_ is set only when both the DC and the bitmap exist, which is why valid() can test
      // it for the two of them.
      previous_ = SelectObject(dc_, bitmap_);
    }
  }
  ~PixelCanvas() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    if (previous_ != nullptr) {
      SelectObject(dc_, previous_);
    }
    if (bitmap_ != nullptr) {
      DeleteObject(bitmap_);
    }
    if (dc_ != nullptr) {
      DeleteDC(dc_);
    }
  }
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  bool valid() const { return previous_ != nullptr && bits_ != nullptr; }
  HDC dc() const { return dc_; }
  // Call only when valid() holds, since the size is given even if bits_ is null. Rows of 32-bit
  // pixels carry no padding, so width times height covers the bitmap exactly.
  std::span<std::uint32_t> pixels() const {
    return {static_cast<std::uint32_t*>(bits_),
            static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)};
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace

void Win32GlassButton::registerWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // No CS_DBLCLKS: a quick second press is a press like any other, and clicks again.
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
}

Win32GlassButton::Win32GlassButton(ControlHost& host, const ui::GlassButtonOptions& options)
    : ChildWindow(host), application_(host.application()), options_(options) {}

void Win32GlassButton::makeWindow(ControlHost& host) {
  font_ = FontHandle(options_.font);
  // The object itself travels as the creation parameter; windowProc picks it up at WM_NCCREATE, so
  // handle() is already set while the window is still being created.
  create(host, kClassName, options_.tabStop ? WS_TABSTOP : 0, 0, options_.bounds,
         toWide(options_.caption), this);
  // A setEnabled(false) made before there was a window was only remembered, and takes effect here.
  if (!enabled_) {
    EnableWindow(handle(), FALSE);
  }
  if (!options_.hint.empty()) {
    host.tooltip().addHint(handle(), toWide(options_.hint));
    hintHost_ = &host;
  }
}

Win32GlassButton::~Win32GlassButton() {
  // Messages that reach the window after this find no object and get the default handling instead
  // of a dangling pointer.
  if (handle() != nullptr) {
    SetWindowLongPtrW(handle(), GWLP_USERDATA, 0);
  }
}

std::string Win32GlassButton::caption() const {
  return handle() != nullptr ? toUtf8(windowText(handle())) : options_.caption;
}

void Win32GlassButton::setCaption(const std::string& caption) {
  options_.caption = caption;
  if (handle() != nullptr) {
    SetWindowTextW(handle(), toWide(caption).c_str());
  }
}

bool Win32GlassButton::enabled() const {
  return handle() != nullptr ? IsWindowEnabled(handle()) != FALSE : enabled_;
}

void Win32GlassButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (handle() == nullptr) {
    return;
  }
  // A disabled window keeps no keyboard focus; the form takes it, so the window as a whole
  // still has the keyboard.
  if (!enabled && GetFocus() == handle()) {
    SetFocus(GetParent(handle()));
  }
  EnableWindow(handle(), enabled ? TRUE : FALSE);
}

bool Win32GlassButton::bold() const {
  return options_.font.bold;
}

void Win32GlassButton::setBold(bool bold) {
  if (bold == options_.font.bold) {
    return;
  }
  options_.font.bold = bold;
  if (handle() != nullptr) {
    font_ = FontHandle(options_.font);
    InvalidateRect(handle(), nullptr, FALSE);
  }
}

LRESULT CALLBACK Win32GlassButton::windowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  // This has to come before the lookup below: handleMessage works through handle(), and the same
  // message goes on to it for its default handling.
  if (message == WM_NCCREATE) {
    auto* button =
        static_cast<Win32GlassButton*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    button->setHandle(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(button));
  }
  auto* button = reinterpret_cast<Win32GlassButton*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (button == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    // The last message a window gets. Both links are cut, so later calls on the object fall back
    // to options_ and enabled_.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    button->setHandle(nullptr);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (button->hintHost_ != nullptr) {
    button->hintHost_->relayMouseToHints(window, message, wParam, lParam);
  }
  // An exception must not leave a window procedure, as its caller is the system.
  try {
    return button->handleMessage(message, wParam, lParam);
  } catch (...) {
    // Handlers run inside invoke; this is only for our own failures (memory, GDI).
    button->application_.showException(std::current_exception());
    return 0;
  }
}

LRESULT Win32GlassButton::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the painting covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paintStruct;
      HDC dc = BeginPaint(handle(), &paintStruct);
      paint(dc);
      EndPaint(handle(), &paintStruct);
      return 0;
    }
    // The sender supplies the DC to draw into, so there is no BeginPaint here.
    case WM_PRINTCLIENT:
      paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_SETTEXT: {
      // The default handling stores the text, and paint reads it back from the window, so the
      // repaint is asked for afterwards.
      const LRESULT result = DefWindowProcW(handle(), message, wParam, lParam);
      InvalidateRect(handle(), nullptr, FALSE);
      return result;
    }
    case WM_ENABLE:
      // Disabling the button in the middle of a press ends that press, and the button-up that
      // follows does not click.
      if (!wParam) {
        release();
      }
      InvalidateRect(handle(), nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      press(ui::MouseButton::Left);
      return 0;
    case WM_RBUTTONDOWN:
      press(ui::MouseButton::Right);
      return 0;
    case WM_MBUTTONDOWN:
      press(ui::MouseButton::Middle);
      return 0;
    case WM_MOUSEMOVE:
      // While the press lasts, dragging off the button raises it and dragging back presses it
      // again.
      if (tracking_) {
        setPressedLook(inside(lParam));
      }
      return 0;
    case WM_LBUTTONUP:
      if (tracking_) {
        const bool released = inside(lParam);
        // The press is over and the capture given back before the handler runs, since onClick may
        // open a dialog or disable the button.
        release();
        if (released) {
          click();
        }
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window has taken the mouse, so the button-up may never arrive here; the press ends
      // without a click.
      if (reinterpret_cast<HWND>(lParam) != handle()) {
        tracking_ = false;
        setPressedLook(false);
      }
      return 0;
    case WM_CANCELMODE:
      release();
      return 0;
    case WM_GETOBJECT:
      if (const LRESULT object = accessibleButtonObject(handle(), wParam, lParam)) {
        return object;
      }
      return DefWindowProcW(handle(), message, wParam, lParam);
    case kAccessiblePressMessage:
      // The system keeps mouse and keyboard input from a disabled window, but not a message sent
      // by a program, and click does not check.
      if (IsWindowEnabled(handle())) {
        click();
      }
      return 0;
    case WM_GETDLGCODE: {
      // Enter and Space are ours while we have the focus; Tab and the rest stay with the
      // form's dialog navigation.
      const auto* queued = reinterpret_cast<const MSG*>(lParam);
      // lParam is null when the question is not about a particular message.
      if (queued != nullptr &&
          (queued->message == WM_KEYDOWN || queued->message == WM_KEYUP ||
           queued->message == WM_CHAR) &&
          (queued->wParam == VK_RETURN || queued->wParam == VK_SPACE)) {
        return DLGC_WANTMESSAGE;
      }
      return 0;
    }
    case WM_KEYDOWN:
      // Enter clicks at once, Space on release, as push buttons do.
      if (wParam == VK_RETURN && (lParam & (1 << 30)) == 0) {
        click();
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE) {
        click();
      }
      return 0;
    default:
      return DefWindowProcW(handle(), message, wParam, lParam);
  }
}

void Win32GlassButton::press(ui::MouseButton button) {
  // Kept for comparison after the handler, which may destroy the window; handle() is then null and
  // no longer equals self.
  HWND self = handle();
  if (!IsWindowEnabled(self)) {
    return;
  }
  application_.invoke([&] {
    if (onMouseDown) {
      onMouseDown(button);
    }
  });
  // The handler may have disabled us, or run a dialog in which the button was let go.
  if (button != ui::MouseButton::Left || handle() != self || !IsWindowEnabled(self) ||
      !leftButtonHeld()) {
    return;
  }
  if (options_.tabStop) {
    SetFocus(self);
  }
  // The capture brings moves and the button-up here even when the pointer is outside the button;
  // without it, a release elsewhere would leave tracking_ set.
  SetCapture(self);
  tracking_ = true;
  setPressedLook(true);
}

void Win32GlassButton::release() {
  if (tracking_) {
    tracking_ = false;
    // A capture that has already passed to another window is left alone.
    if (GetCapture() == handle()) {
      ReleaseCapture();
    }
  }
  setPressedLook(false);
}

void Win32GlassButton::click() {
  application_.invoke([this] {
    if (onClick) {
      onClick();
    }
  });
}

bool Win32GlassButton::inside(LPARAM position) const {
  RECT client{};
  GetClientRect(handle(), &client);
  // The right and bottom edges are outside: in a button 80 wide, x = 79 counts and x = 80 does
  // not.
  return PtInRect(&client, pointFrom(position)) != FALSE;
}

void Win32GlassButton::setPressedLook(bool pressed) {
  // Mouse moves come here in numbers, and only a change of look is worth a repaint.
  if (pressed != pressedLook_) {
    pressedLook_ = pressed;
    InvalidateRect(handle(), nullptr, FALSE);
  }
}

void Win32GlassButton::paint(HDC target) {
  RECT client{};
  GetClientRect(handle(), &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) {
    return;
  }
  // Drawn whole in memory and copied in one go, so the button never flickers.
  PixelCanvas canvas(target, width, height);
  if (!canvas.valid()) {
    return;
  }
  // GDI may batch its drawing, so it must be finished before the bitmap's memory is written
  // directly.
  GdiFlush();
  ui::paintGlassFace(canvas.pixels(), width, height,
                     ui::glassLookFor(options_, rgbFrom(GetSysColor(COLOR_BTNFACE))), pressedLook_);

  HDC dc = canvas.dc();
  // The old font is selected again below, before canvas deletes the DC, so font_ is never left
  // selected.
  const HGDIOBJ previousFont = SelectObject(dc, font_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc,
               colourRefFrom(ui::glassCaptionColour(options_, IsWindowEnabled(handle()) != FALSE,
                                                    rgbFrom(GetSysColor(COLOR_WINDOWTEXT)))));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const std::vector<std::string> lines = ui::captionLines(toUtf8(windowText(handle())));
  const int lineHeight = metrics.tmHeight;
  const int top = ui::centredLinesTop(height, lineHeight, static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring text = toWide(lines[i]);
    // Each line has its own strip: with top 10 and a line height of 16, the second line runs from
    // 26 to 42.
    RECT line{0, top + lineHeight * static_cast<int>(i), width,
              top + lineHeight * static_cast<int>(i + 1)};
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line,
              DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  }
  SelectObject(dc, previousFont);

  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
}

}  // namespace hayamiru::win32
