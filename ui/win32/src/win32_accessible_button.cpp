/*
 * Gives assistive technology an accessible object for a button window. accessibleButtonObject
 * loads the system's libraries on first use, enters a COM apartment, has the system make its
 * standard object for the window and wraps that in an AccessibleButton. The wrapper answers for
 * name, role, state and default action from the live window, and passes questions such as place,
 * focus and navigation on to the standard object. Its lifetime is its reference count, which
 * clients may share after the window is gone. A step that fails on the way gives 0.
 */
#include "win32_accessible_button.h"

#include <oleacc.h>

#include <string>

#include "win32_system_library.h"
#include "win32_text.h"

namespace hayamiru::win32 {

namespace {

// Written out: with a static link, MinGW-w64's IID_IAccessible resolves to an import thunk.
constexpr GUID kIidAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

constexpr wchar_t kDefaultAction[] = L"押す";

template <typename Function>
Function procedure(HMODULE module, const char* name) {
  // The way through void* keeps GCC from warning of a cast between unlike function types. An
  // export that is missing gives null.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The accessibility libraries, loaded from the system folder when assistive technology first
// asks: the program starts without them, as most runs never need them.
struct AccessibilityLibrary {
  decltype(&CreateStdAccessibleObject) createStandardObject = nullptr;
  decltype(&LresultFromObject) resultFromObject = nullptr;
  decltype(&SysAllocString) allocateString = nullptr;
  decltype(&CoInitializeEx) initializeCom = nullptr;

  // Gives all four functions or null, so a caller checks once and not for each function. The
  // static is filled on the first call, and a load that failed is not tried again.
  static const AccessibilityLibrary* get() {
    static const AccessibilityLibrary library = [] {
      AccessibilityLibrary loaded;
      HMODULE oleacc = loadSystemLibrary(L"oleacc.dll");
      HMODULE oleaut = loadSystemLibrary(L"oleaut32.dll");
      HMODULE ole = loadSystemLibrary(L"ole32.dll");
      if (oleacc != nullptr && oleaut != nullptr && ole != nullptr) {
        loaded.createStandardObject =
            procedure<decltype(&CreateStdAccessibleObject)>(oleacc, "CreateStdAccessibleObject");
        loaded.resultFromObject =
            procedure<decltype(&LresultFromObject)>(oleacc, "LresultFromObject");
        loaded.allocateString = procedure<decltype(&SysAllocString)>(oleaut, "SysAllocString");
        loaded.initializeCom = procedure<decltype(&CoInitializeEx)>(ole, "CoInitializeEx");
      }
      return loaded;
    }();
    const bool complete = library.createStandardObject != nullptr &&
                          library.resultFromObject != nullptr &&
                          library.allocateString != nullptr && library.initializeCom != nullptr;
    return complete ? &library : nullptr;
  }

  // The object is handed over through COM, which needs an apartment on this thread. An input
  // method often has made one, but not every system has an input method. Ours lasts as long
  // as the thread.
  void enterApartment() const {
    thread_local bool entered = false;
    if (!entered) {
      entered = true;
      // The result is not looked at: where the thread has an apartment already, the call says so
      // and that one serves. The flag is set beforehand, so each thread tries once.
      initializeCom(nullptr, COINIT_APARTMENTTHREADED);
    }
  }
};

BSTR allocateString(const wchar_t* text) {
  // get() is not null here: an AccessibleButton is made only after accessibleButtonObject has
  // found the library complete. The string belongs to whoever receives it.
  return AccessibilityLibrary::get()->allocateString(text);
}

void setLong(VARIANT* variant, long value) {
  variant->vt = VT_I4;
  variant->lVal = value;
}

// The button has no child elements, so its own answers are for CHILDID_SELF alone; another child
// id gets E_INVALIDARG.
bool isSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// COM interfaces are released through Release, never deleted through a base pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The system's client object of the window, with the button's own role, name, state and
// default action.
class AccessibleButton final : public IAccessible {
 public:
  // Takes over the caller's reference to the standard object, without an AddRef; the destructor
  // gives it back.
  AccessibleButton(HWND button, IAccessible* standard) : button_(button), standard_(standard) {}
  AccessibleButton(const AccessibleButton&) = delete;
  AccessibleButton& operator=(const AccessibleButton&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, kIidAccessible)) {
      *object = static_cast<IAccessible*>(this);
      // By COM's rules a pointer handed out carries a reference, which the client releases.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Assistive technology may hold the object from other threads.
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local, as the member is gone once the object has deleted itself.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // IDispatch: clients of this object call it directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  // There is no type information, so calls by name through Invoke are not served either.
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible: the button's own answers.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!isSelf(child)) {
      return E_INVALIDARG;
    }
    // The caption's lines read as one.
    std::wstring text = windowText(button_);
    // Nothing takes the place of a line break: "AB\r\nCD" reads as "ABCD".
    std::erase_if(text, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
    *name = allocateString(text.c_str());
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!isSelf(child)) {
      return E_INVALIDARG;
    }
    setLong(role, ROLE_SYSTEM_PUSHBUTTON);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!isSelf(child)) {
      return E_INVALIDARG;
    }
    long flags = 0;
    // The state is asked of the window at each call, so nothing here has to follow its changes. A
    // disabled button is unavailable and not focusable, whatever its tab stop says.
    if (!IsWindowEnabled(button_)) {
      flags |= STATE_SYSTEM_UNAVAILABLE;
    } else if ((GetWindowLongW(button_, GWL_STYLE) & WS_TABSTOP) != 0) {
      flags |= STATE_SYSTEM_FOCUSABLE;
    }
    if (GetFocus() == button_) {
      flags |= STATE_SYSTEM_FOCUSED;
    }
    // This is also false for a button whose parent window is hidden.
    if (!IsWindowVisible(button_)) {
      flags |= STATE_SYSTEM_INVISIBLE;
    }
    setLong(state, flags);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!isSelf(child)) {
      return E_INVALIDARG;
    }
    *action = allocateString(kDefaultAction);
    return *action != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!isSelf(child)) {
      return E_INVALIDARG;
    }
    // A client may hold this object longer than the window lives, so the window is checked first.
    if (!IsWindow(button_) || !IsWindowEnabled(button_)) {
      return E_FAIL;
    }
    // Posted, not sent: the client's call returns without waiting for whatever the press sets off.
    // S_OK therefore says that the press was asked for, not that it is done.
    PostMessageW(button_, kAccessiblePressMessage, 0, 0);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    *value = nullptr;
    // S_FALSE with a null string tells the client that a button has no value.
    return isSelf(child) ? S_FALSE : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  // IAccessible: the system's object for the window.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    // The parent is the system's own object, so the button keeps its place in the tree of windows.
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    *count = 0;
    // No children, in step with get_accChild, which refuses every id.
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
    *child = nullptr;
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return standard_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
    return standard_->get_accHelp(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
    return standard_->get_accKeyboardShortcut(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }

 private:
  // Private, so that the object can end only through Release.
  ~AccessibleButton() { standard_->Release(); }

  HWND button_;
  IAccessible* standard_;
  // Starts at one for the creator, which accessibleButtonObject gives up once the result is made.
  LONG references_ = 1;
};

#pragma GCC diagnostic pop

}  // namespace

LRESULT accessibleButtonObject(HWND button, WPARAM flags, LPARAM objectId) {
  // Both sides are cut to 32 bits: OBJID_CLIENT is 0xFFFFFFFC, which a 64-bit LPARAM may hold as
  // that or sign-extended as -4. Requests for other parts of the window get 0.
  if (static_cast<LONG>(objectId) != static_cast<LONG>(OBJID_CLIENT)) {
    return 0;
  }
  const AccessibilityLibrary* library = AccessibilityLibrary::get();
  if (library == nullptr) {
    return 0;
  }
  // Comes before the first object is made, since handing it over needs the apartment.
  library->enterApartment();
  IAccessible* standard = nullptr;
  if (FAILED(library->createStandardObject(button, OBJID_CLIENT, kIidAccessible,
                                           reinterpret_cast<void**>(&standard))) ||
      standard == nullptr) {
    return 0;
  }
  auto* object = new AccessibleButton(button, standard);
  const LRESULT result = library->resultFromObject(kIidAccessible, flags, object);
  // Where no result was made, this is the last reference, and the wrapper goes together with the
  // standard object.
  object->Release();  // the result holds its own reference
  // A failure comes as a negative error code; the system's own object is better than none.
  return result > 0 ? result : 0;
}

}  // namespace hayamiru::win32
