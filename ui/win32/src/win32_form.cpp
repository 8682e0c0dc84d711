#include "win32_form.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "hayamiru/core/errors.h"
#include "hayamiru/ui/placement.h"
#include "hayamiru/ui/startup_timeline.h"
#include "win32_application_impl.h"
#include "win32_text.h"

namespace hayamiru::win32 {

namespace {

constexpr wchar_t kClassName[] = L"HayamiruForm";
// The program's icon in its resources, as the executable provides it.
constexpr WORD kApplicationIconId = 1;

HICON loadApplicationIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  HANDLE icon =
      LoadImageW(instance, MAKEINTRESOURCEW(kApplicationIconId), IMAGE_ICON,
                 GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR);
  return static_cast<HICON>(icon);
}

// A dialog frame offers only Move and Close on its system menu.
void trimDialogSystemMenu(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  if (menu == nullptr) {
    return;
  }
  for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
    DeleteMenu(menu, command, MF_BYCOMMAND);
  }
}

bool canTakeFocus(HWND window) {
  return window != nullptr && IsWindow(window) && IsWindowVisible(window) &&
         IsWindowEnabled(window);
}

}  // namespace

void Win32Form::registerWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = loadApplicationIcon(instance, SM_CXICON, SM_CYICON);
  windowClass.hIconSm = loadApplicationIcon(instance, SM_CXSMICON, SM_CYSMICON);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
}

Win32Form::Win32Form(Win32Application& application, const ui::FormOptions& options,
                     Win32Form* owner)
    : application_(application),
      placement_(options.placement),
      caption_(options.caption),
      style_(WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN),
      exStyle_(0),
      owner_(owner),
      stayOnTop_(options.stayOnTop) {
  if (options.border == ui::BorderStyle::Single) {
    style_ |= WS_MINIMIZEBOX;
  } else {
    style_ |= DS_MODALFRAME;
    exStyle_ |= WS_EX_DLGMODALFRAME;
  }
  RECT frame{0, 0, options.clientWidth, options.clientHeight};
  AdjustWindowRectEx(&frame, style_, FALSE, exStyle_);
  outerRect_ = {options.left, options.top, options.left + (frame.right - frame.left),
                options.top + (frame.bottom - frame.top)};
  if (owner_ == nullptr) {
    makeWindow();
  }
  application_.formCreated(*this);
}

void Win32Form::makeWindow() {
  // Once only: a window that has been destroyed stays so (unless it went before its first
  // showing, in unmakeWindow).
  if (windowMade_) {
    return;
  }
  windowMade_ = true;
  // An owned window stays above its owner and has no task-bar button of its own; the main
  // window, owned by nobody, has one.
  CreateWindowExW(exStyle_ | (stayOnTop_ ? WS_EX_TOPMOST : 0), kClassName, toWide(caption_).c_str(),
                  style_, outerRect_.left, outerRect_.top, outerRect_.right - outerRect_.left,
                  outerRect_.bottom - outerRect_.top,
                  owner_ != nullptr ? owner_->madeHandle() : nullptr, nullptr,
                  application_.instance(), this);
  if (handle_ == nullptr) {
    // Refused (the desktop's heap or the handles used up): a later showing tries again.
    const DWORD error = GetLastError();
    windowMade_ = false;
    throw core::EWindowCreateError(systemErrorText(error));
  }
  if ((style_ & DS_MODALFRAME) != 0) {
    trimDialogSystemMenu(handle_);
  }
  try {
    for (const auto& child : children_) {
      child->makeWindow(*this);
    }
  } catch (const core::EWindowCreateError&) {
    // A control refused: a window without it would be shown from now on, so the whole window
    // goes, and the next showing makes it again with every control.
    unmakeWindow();
    throw;
  }
  if (owner_ != nullptr) {
    ui::markStartup(ui::StartupStep::DialogWindowsMade);
  }
}

void Win32Form::unmakeWindow() {
  for (const auto& child : children_) {
    if (child->handle() != nullptr) {
      child->takeBackFromWindow();
    }
  }
  // The hint pop-up is owned by the window and knows the controls' windows.
  tooltip_.reset();
  lastFocus_ = nullptr;
  DestroyWindow(handle_);
  for (const auto& child : children_) {
    child->forgetWindow();
  }
  windowMade_ = false;
}

HWND Win32Form::madeHandle() {
  makeWindow();
  return handle_;
}

Win32Form::~Win32Form() {
  application_.formDestroyed(*this);
  timers_.clear();
  tooltip_.reset();
  if (handle_ != nullptr) {
    // Takes the child windows with it; the controls then only free their fonts.
    DestroyWindow(handle_);
  }
  children_.clear();
}

ui::Label& Win32Form::addLabel(const ui::LabelOptions& options) {
  return adopt<Win32Label>(options);
}

ui::Edit& Win32Form::addEdit(const ui::EditOptions& options) {
  return adopt<Win32Edit>(options);
}

ui::ComboBox& Win32Form::addComboBox(const ui::ComboBoxOptions& options) {
  return adopt<Win32ComboBox>(options);
}

ui::Memo& Win32Form::addMemo(const ui::MemoOptions& options) {
  return adopt<Win32Memo>(options);
}

ui::GlassButton& Win32Form::addGlassButton(const ui::GlassButtonOptions& options) {
  return adopt<Win32GlassButton>(options);
}

ui::Timer& Win32Form::addTimer(int intervalMilliseconds) {
  timers_.push_back(std::make_unique<Win32Timer>(*this, intervalMilliseconds, nextTimerId_++));
  return *timers_.back();
}

Tooltip& Win32Form::tooltip() {
  if (!tooltip_) {
    tooltip_ = std::make_unique<Tooltip>(handle_);
  }
  return *tooltip_;
}

void Win32Form::relayMouseToHints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (tooltip_) {
    tooltip_->relayMouse(window, message, wParam, lParam);
  }
}

std::string Win32Form::caption() const {
  return caption_;
}

RECT Win32Form::outerRect() const {
  RECT rect{};
  if (handle_ == nullptr) {
    rect = outerRect_;
  } else if (IsIconic(handle_)) {
    // Counted from the work area's corner, as the system keeps it for a minimised window.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(handle_, &placement);
    rect = placement.rcNormalPosition;
  } else {
    GetWindowRect(handle_, &rect);
  }
  return rect;
}

int Win32Form::top() const {
  return outerRect().top;
}

int Win32Form::left() const {
  return outerRect().left;
}

int Win32Form::width() const {
  const RECT rect = outerRect();
  return rect.right - rect.left;
}

int Win32Form::height() const {
  const RECT rect = outerRect();
  return rect.bottom - rect.top;
}

void Win32Form::moveTo(int left, int top) {
  if (handle_ == nullptr) {
    OffsetRect(&outerRect_, left - outerRect_.left, top - outerRect_.top);
    return;
  }
  if (IsIconic(handle_)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(handle_, &placement);
    OffsetRect(&placement.rcNormalPosition, left - placement.rcNormalPosition.left,
               top - placement.rcNormalPosition.top);
    SetWindowPlacement(handle_, &placement);
    return;
  }
  SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::setTop(int top) {
  moveTo(left(), top);
}

void Win32Form::setLeft(int left) {
  moveTo(left, top());
}

void Win32Form::setStayOnTop(bool stayOnTop) {
  stayOnTop_ = stayOnTop;
  if (handle_ != nullptr) {
    setTopmost(handle_, stayOnTop);
  }
}

void Win32Form::setTopmost(HWND window, bool topmost) {
  // Wine moves the topmost state onto the windows this one owns (a hidden dialog, a tooltip,
  // the drop-down parts of lists) and leaves this one as it was, so they are let go of for the
  // moment of the change. Windows itself does not need it and is not harmed by it.
  std::vector<HWND> owned{window};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND candidate, LPARAM context) -> BOOL {
        auto* list = reinterpret_cast<std::vector<HWND>*>(context);
        if (GetWindow(candidate, GW_OWNER) == list->front()) {
          list->push_back(candidate);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&owned));
  for (std::size_t i = 1; i < owned.size(); ++i) {
    SetWindowLongPtrW(owned[i], GWLP_HWNDPARENT, 0);
  }
  // An owned window is let go of by its owner too, which would otherwise keep it topmost.
  HWND owner = GetWindow(window, GW_OWNER);
  if (owner != nullptr) {
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, 0);
  }
  // The same window throughout: a hot key registered against it stays valid.
  SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  if (owner != nullptr) {
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  }
  for (std::size_t i = 1; i < owned.size(); ++i) {
    SetWindowLongPtrW(owned[i], GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(window));
  }
}

bool Win32Form::visible() const {
  return handle_ != nullptr && IsWindowVisible(handle_) != FALSE;
}

void Win32Form::show() {
  showWith(SW_SHOW);
}

void Win32Form::hide() {
  if (handle_ != nullptr) {
    ShowWindow(handle_, SW_HIDE);
  }
}

void Win32Form::showWith(int showCommand) {
  makeWindow();
  if (!shownBefore_) {
    shownBefore_ = true;
    placeForFirstShowing();
  }
  ShowWindow(handle_, showCommand);
  if (!stayOnTop_ && (GetWindowLongPtrW(handle_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
    // A window owned by a topmost one is made topmost with it (and Wine hands the state on to
    // owned windows when the owner's changes); this one was not asked to be.
    setTopmost(handle_, false);
  }
}

void Win32Form::placeForFirstShowing() {
  if (placement_ != ui::FormPlacement::MainFormCenter) {
    return;
  }
  const Win32Form* main = application_.mainForm();
  if (main == nullptr || main == this) {
    return;
  }
  const RECT around = main->outerRect();
  const ui::Rect desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  const ui::Rect placed = ui::centredPlacement(
      {around.left, around.top, around.right - around.left, around.bottom - around.top}, width(),
      height(), desktop);
  moveTo(placed.left, placed.top);
}

void Win32Form::registerHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) {
  // A held key counts once: the keyboard's repeats are not hot-key presses.
  if (RegisterHotKey(madeHandle(), id, modifiers | MOD_NOREPEAT, virtualKey)) {
    keyHoldWatch_.watch(virtualKey, modifiers);
  }
}

void Win32Form::unregisterHotKey(std::int32_t id) {
  if (handle_ != nullptr) {
    UnregisterHotKey(handle_, id);
  }
  keyHoldWatch_.stop();
}

ChildWindow* Win32Form::childOf(HWND window) const {
  for (const auto& child : children_) {
    if (child->handle() == window) {
      return child.get();
    }
  }
  return nullptr;
}

void Win32Form::close() {
  // An error in the close handler has been shown; the window stays as it is.
  if (!application_.invoke(onClose)) {
    return;
  }
  if (modal_) {
    modal_ = false;  // the modal loop hides the window
  } else if (application_.isMainForm(*this)) {
    application_.terminate();
  } else {
    hide();
  }
}

void Win32Form::activated() {
  // Not a dialog box, so the system does not bring the focus back to the control that had it
  // when the window was last active; without a live one, the first tab stop gets it.
  HWND focus = nullptr;
  if (canTakeFocus(lastFocus_) && IsChild(handle_, lastFocus_)) {
    focus = lastFocus_;
  } else {
    for (const auto& child : children_) {
      HWND candidate = child->handle();
      if (canTakeFocus(candidate) && (GetWindowLongW(candidate, GWL_STYLE) & WS_TABSTOP) != 0) {
        focus = candidate;
        break;
      }
    }
  }
  SetFocus(focus != nullptr ? focus : handle_);
}

LRESULT CALLBACK Win32Form::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->handle_ = nullptr;
    form->modal_ = false;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // The hints of disabled buttons: their mouse messages come to the form.
  form->relayMouseToHints(window, message, wParam, lParam);
  try {
    return form->handleMessage(message, wParam, lParam);
  } catch (...) {
    // Handlers run inside invoke; this is only for our own failures (memory, GDI).
    form->application_.showException(std::current_exception());
    return 0;
  }
}

LRESULT Win32Form::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Commands without a control (Enter and Esc through the dialog navigation) mean
      // nothing here.
      if (lParam != 0) {
        if (ChildWindow* child = childOf(reinterpret_cast<HWND>(lParam))) {
          child->notify(HIWORD(wParam));
        }
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (ChildWindow* child = childOf(reinterpret_cast<HWND>(lParam))) {
        if (HBRUSH brush = child->background(reinterpret_cast<HDC>(wParam))) {
          return reinterpret_cast<LRESULT>(brush);
        }
      }
      break;
    case WM_TIMER:
      for (const auto& timer : timers_) {
        if (timer->id() == wParam) {
          timer->elapse();
          return 0;
        }
      }
      break;
    case WM_HOTKEY:
      if (!keyHoldWatch_.freshPress(HIWORD(lParam))) {
        return 0;  // a repeat of a held key
      }
      application_.invoke([this, wParam] {
        if (onHotKey) {
          onHotKey(static_cast<std::int64_t>(wParam));
        }
      });
      return 0;
    case WM_CLOSE:
      close();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(handle_, focus)) {
          lastFocus_ = focus;
        }
        return 0;
      }
      if (!HIWORD(wParam)) {  // not minimised
        activated();
        return 0;
      }
      break;
    case WM_SETTINGCHANGE:
      application_.settingsChanged();
      break;
    case WM_ENDSESSION:
      // The system may end the process as soon as this message has been answered, so the
      // shutdown runs here, and the process ends before any answer.
      if (wParam) {
        application_.endSession();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

}  // namespace hayamiru::win32
