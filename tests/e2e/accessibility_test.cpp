// What a screen reader reads of the running program through the platform's accessibility
// interface, from another process as assistive technology does.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>

#include "hayamiru_fixture.h"

namespace e2e {
namespace {

constexpr GUID kIidAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

struct Reading {
  long role = 0;
  std::wstring name;
  bool unavailable = false;
};

Reading readButton(HWND button) {
  Reading reading;
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(button, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                        reinterpret_cast<void**>(&object))) ||
      object == nullptr) {
    return reading;
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT value{};
  if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4) {
    reading.role = value.lVal;
  }
  if (SUCCEEDED(object->get_accState(self, &value)) && value.vt == VT_I4) {
    reading.unavailable = (value.lVal & STATE_SYSTEM_UNAVAILABLE) != 0;
  }
  BSTR name = nullptr;
  if (SUCCEEDED(object->get_accName(self, &name)) && name != nullptr) {
    reading.name = name;
    SysFreeString(name);
  }
  object->Release();
  return reading;
}

using Accessibility = HayamiruTest;

TEST_F(Accessibility, GlassButtonsArePushButtonsNamedByTheirCaptions) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const MainWindow main = launch();
  const struct {
    HWND button;
    const wchar_t* name;
    bool unavailable;  // in the reset picture only start is available
  } buttons[] = {{main.start, L"計測スタート", false},
                 {main.stop, L"計測ストップ", true},
                 {main.copy, L"結果COPY", true},
                 {main.reset, L"リセット", true}};
  for (const auto& b : buttons) {
    const Reading reading = readButton(b.button);
    EXPECT_EQ(reading.role, ROLE_SYSTEM_PUSHBUTTON) << reading.name.size();
    EXPECT_EQ(reading.name, b.name);
    EXPECT_EQ(reading.unavailable, b.unavailable);
  }
  CoUninitialize();
}

}  // namespace
}  // namespace e2e
