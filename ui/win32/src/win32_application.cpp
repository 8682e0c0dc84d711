#include "hayamiru/win32/win32_application.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "hayamiru/ui/startup_timeline.h"
#include "win32_application_impl.h"
#include "win32_controls.h"
#include "win32_form.h"
#include "win32_text.h"

namespace hayamiru::win32 {

namespace {

constexpr wchar_t kMessageWindowClass[] = L"HayamiruMessageWindow";

bool isKeyboardMessage(UINT message) {
  return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

}  // namespace

std::unique_ptr<ui::Application> createApplication() {
  return std::make_unique<Win32Application>();
}

Win32Application::Win32Application() : instance_(GetModuleHandleW(nullptr)) {
  // The standard controls come from the common controls that the manifest names, without
  // being asked for; the one class of that library beyond them, the tooltip, is asked for
  // when the first hint pop-up is made.
  Win32Form::registerWindowClass(instance_);
  Win32GlassButton::registerWindowClass(instance_);
}

Win32Application::~Win32Application() {
  if (messageWindow_ != nullptr) {
    DestroyWindow(messageWindow_);
  }
}

std::unique_ptr<ui::Form> Win32Application::createForm(const ui::FormOptions& options,
                                                       ui::Form* owner) {
  auto form = std::make_unique<Win32Form>(*this, options, static_cast<Win32Form*>(owner));
  mainForm_.formCreated(*form);
  return form;
}

void Win32Application::formCreated(Win32Form& form) {
  forms_.push_back(&form);
}

void Win32Application::formDestroyed(Win32Form& form) {
  std::erase(forms_, &form);
  mainForm_.formDestroyed(form);
}

bool Win32Application::isMainForm(const Win32Form& form) const {
  return mainForm_.is(form);
}

Win32Form* Win32Application::mainForm() const {
  return static_cast<Win32Form*>(mainForm_.get());
}

Win32Form* Win32Application::formOf(HWND window) const {
  for (Win32Form* form : forms_) {
    if (form->handle() == window) {
      return form;
    }
  }
  return nullptr;
}

void Win32Application::run(ui::Form& mainForm) {
  mainForm_.runWith(mainForm);
  // SW_SHOWDEFAULT takes the showing that whoever started the program asked for.
  static_cast<Win32Form&>(mainForm).showWith(SW_SHOWDEFAULT);
  ui::markStartup(ui::StartupStep::MainWindowShown);
  // Painted once no window of ours is waiting for its paint any more.
  bool painted = !ui::startupTimelineOn();
  MSG message;
  while (true) {
    if (!painted && (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) == 0) {
      painted = true;
      ui::markStartup(ui::StartupStep::MainWindowPainted);
    }
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      break;
    }
    dispatch(message);
  }
}

void Win32Application::dispatch(MSG& message) {
  if (message.hwnd != nullptr && isKeyboardMessage(message.message)) {
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (formOf(root) != nullptr && IsDialogMessageW(root, &message)) {
      return;
    }
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

std::vector<HWND> Win32Application::disableOtherForms(const Win32Form* except) {
  std::vector<HWND> disabled;
  for (Win32Form* form : forms_) {
    HWND window = form->handle();
    if (form != except && window != nullptr && IsWindowVisible(window) && IsWindowEnabled(window)) {
      EnableWindow(window, FALSE);
      disabled.push_back(window);
    }
  }
  return disabled;
}

namespace {

// Gives back what a modal showing took from the other windows, however the showing ends: the
// dialog's window can be refused at its first showing (the desktop's heap or the handles
// used up), and the program must go on as before it.
class ModalState {
 public:
  ModalState(Win32Form& form, HWND previouslyActive, std::vector<HWND> disabled)
      : form_(form), disabled_(std::move(disabled)), previouslyActive_(previouslyActive) {
    form_.setModal(true);
  }
  ~ModalState() {
    form_.setModal(false);
    // Enabled again before the dialog goes, so that the system hands the activation back to
    // one of our windows rather than to another program's.
    for (HWND window : disabled_) {
      EnableWindow(window, TRUE);
    }
    form_.hide();
    if (previouslyActive_ != nullptr && IsWindow(previouslyActive_)) {
      SetActiveWindow(previouslyActive_);
    }
  }
  ModalState(const ModalState&) = delete;
  ModalState& operator=(const ModalState&) = delete;

 private:
  Win32Form& form_;
  std::vector<HWND> disabled_;
  HWND previouslyActive_;
};

}  // namespace

void Win32Application::showModal(ui::Form& shown) {
  auto& form = static_cast<Win32Form&>(shown);
  if (form.modal() || terminating_) {
    return;
  }
  HWND previouslyActive = GetActiveWindow();
  const ModalState state(form, previouslyActive, disableOtherForms(&form));
  form.showWith(SW_SHOW);

  MSG message;
  while (form.modal()) {
    const BOOL received = GetMessageW(&message, nullptr, 0, 0);
    if (received <= 0) {
      // The program is ending: the outer loop must see the quit request too.
      if (received == 0) {
        PostQuitMessage(static_cast<int>(message.wParam));
      }
      break;
    }
    dispatch(message);
  }
}

HWND Win32Application::clipboardOwner() {
  // Made at the first copy: most runs copy nothing, and start-up need not wait for it.
  if (messageWindow_ == nullptr) {
    WNDCLASSEXW messageClass{};
    messageClass.cbSize = sizeof messageClass;
    messageClass.lpfnWndProc = DefWindowProcW;
    messageClass.hInstance = instance_;
    messageClass.lpszClassName = kMessageWindowClass;
    RegisterClassExW(&messageClass);
    messageWindow_ = CreateWindowExW(0, kMessageWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, instance_, nullptr);
  }
  return messageWindow_;
}

void Win32Application::terminate() {
  if (!terminating_) {
    terminating_ = true;
    PostQuitMessage(0);
  }
}

void Win32Application::exitProcess(int exitCode) {
  ExitProcess(static_cast<UINT>(exitCode));
}

void Win32Application::settingsChanged() {
  regionalSettings_.refresh();
}

void Win32Application::showErrorBox(const std::string& title, const std::string& text) {
  // Owned by the window the user is working with, so the box stays above it (the main window
  // is topmost) and keeps it from input meanwhile.
  HWND owner = formOf(GetActiveWindow()) != nullptr ? GetActiveWindow() : nullptr;
  for (auto it = forms_.rbegin(); owner == nullptr && it != forms_.rend(); ++it) {
    if ((*it)->modal()) {
      owner = (*it)->handle();
    }
  }
  if (owner == nullptr && mainForm() != nullptr && mainForm()->visible()) {
    owner = mainForm()->handle();
  }
  UINT flags = MB_ICONERROR | MB_OK;
  if (owner == nullptr) {
    flags |= MB_TASKMODAL;
  }
  MessageBoxW(owner, toWide(text).c_str(), toWide(title).c_str(), flags);
}

void Win32Application::showRunTimeErrorBox(const std::string& text) {
  MessageBoxW(nullptr, toWide(text).c_str(), L"アプリケーションエラー",
              MB_ICONERROR | MB_OK | MB_TASKMODAL);
}

}  // namespace hayamiru::win32
