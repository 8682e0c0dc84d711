// What a screen reader reads of the running program through the platform's accessibility
// interface, from another process as assistive technology does.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>

#include "driver/files.h"
#include "driver/text.h"
#include "hayamiru_fixture.h"

#ifndef HAYAMIRU_E2E_PLANTED_OLEACC
#define HAYAMIRU_E2E_PLANTED_OLEACC ""
#endif

namespace e2e {
namespace {

constexpr GUID kIidAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

struct Reading {
  long role = 0;
  std::wstring name;
  std::wstring value;
  bool unavailable = false;
};

std::wstring takeString(BSTR text) {
  std::wstring taken = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return taken;
}

// The window's client object as a screen reader asks for it.
Reading readWindow(HWND window) {
  Reading reading;
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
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
  BSTR text = nullptr;
  if (object->get_accName(self, &text) == S_OK) {
    reading.name = takeString(text);
  }
  text = nullptr;
  if (object->get_accValue(self, &text) == S_OK) {
    reading.value = takeString(text);
  }
  object->Release();
  return reading;
}

// What a screen reader speaks of the time display: its name, and its value where it has one.
std::wstring spokenTime(HWND display) {
  const Reading reading = readWindow(display);
  return reading.value.empty() ? reading.name : reading.name + L" " + reading.value;
}

// Wine's own DLLs otherwise win over one beside the program, whatever name the program asks
// for; on Windows there are no others, and a bare name finds the one beside the program first.
// For as long as this lives, Wine finds `module` for Hayamiru.exe as Windows does.
class NativeDllsFirst {
 public:
  explicit NativeDllsFirst(const wchar_t* module) : module_(module) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_,
                        nullptr) == ERROR_SUCCESS) {
      constexpr wchar_t kOrder[] = L"native,builtin";
      RegSetValueExW(key_, module_, 0, REG_SZ, reinterpret_cast<const BYTE*>(kOrder),
                     sizeof kOrder);
    }
  }
  ~NativeDllsFirst() {
    if (key_ != nullptr) {
      RegDeleteValueW(key_, module_);
      RegCloseKey(key_);
    }
  }
  NativeDllsFirst(const NativeDllsFirst&) = delete;
  NativeDllsFirst& operator=(const NativeDllsFirst&) = delete;

 private:
  static constexpr wchar_t kKey[] = L"Software\\Wine\\AppDefaults\\Hayamiru.exe\\DllOverrides";
  const wchar_t* module_;
  HKEY key_ = nullptr;
};

class Accessibility : public HayamiruTest {
 protected:
  void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void TearDown() override { CoUninitialize(); }

  void expectButtonsRead(const MainWindow& main) {
    const struct {
      HWND button;
      const wchar_t* name;
      bool unavailable;  // in the reset picture only start is available
    } buttons[] = {{main.start, L"計測スタート", false},
                   {main.stop, L"計測ストップ", true},
                   {main.copy, L"結果COPY", true},
                   {main.reset, L"リセット", true}};
    for (const auto& b : buttons) {
      const Reading reading = readWindow(b.button);
      EXPECT_EQ(reading.role, ROLE_SYSTEM_PUSHBUTTON) << narrow(b.name);
      EXPECT_EQ(reading.name, b.name);
      EXPECT_EQ(reading.unavailable, b.unavailable) << narrow(b.name);
    }
  }
};

TEST_F(Accessibility, GlassButtonsArePushButtonsNamedByTheirCaptions) {
  const MainWindow main = launch();
  expectButtonsRead(main);
}

// A portable program is often started from Downloads, where a DLL named like a system one may
// lie beside it: the program reads its buttons out through the system's own.
TEST_F(Accessibility, ADllOfTheSystemsNameBesideTheProgramIsNeverLoaded) {
  const std::wstring planted = app.folder() + L"\\oleacc.dll";
  ASSERT_TRUE(CopyFileW(windowsPathFromBuildPath(HAYAMIRU_E2E_PLANTED_OLEACC).c_str(),
                        planted.c_str(), FALSE));
  const NativeDllsFirst nativeFirst(L"*oleacc");
  const MainWindow main = launch();
  expectButtonsRead(main);
  EXPECT_FALSE(fileExists(planted + L".loaded")) << "the program loaded the planted oleacc.dll";
  EXPECT_EQ(closeAndWaitForExit(main), 0u);
  EXPECT_FALSE(fileExists(planted + L".loaded")) << "the program loaded the planted oleacc.dll";
}

// The time as a screen reader reads it is the time on the display: while the watch runs, when
// it stops, and after a reset.
TEST_F(Accessibility, TheTimeDisplayReadsAsTheTimeItShows) {
  const MainWindow main = launch();
  EXPECT_NE(spokenTime(main.display).find(kZeroDisplay), std::wstring::npos)
      << narrow(spokenTime(main.display));

  click(main.start);
  ASSERT_TRUE(waitForAvailability(main, kRunningPicture));
  ASSERT_TRUE(waitUntil([&] { return displayedMs(displayText(main)).value_or(0) > 0; }));
  // Running, the reading falls between the display's texts just before and just after it, and
  // moves on with them.
  long long lastRead = 0;
  for (int reading = 0; reading < 3; ++reading) {
    const auto before = displayedMs(displayText(main));
    const std::wstring spoken = spokenTime(main.display);
    const auto after = displayedMs(displayText(main));
    const auto at = spoken.find(L':');
    ASSERT_TRUE(at != std::wstring::npos && at >= 2) << "no time in " << narrow(spoken);
    const auto read = displayedMs(spoken.substr(at - 2, kZeroDisplay.size()));
    ASSERT_TRUE(before && after && read) << narrow(spoken);
    EXPECT_GE(*read, *before) << narrow(spoken);
    EXPECT_LE(*read, *after) << narrow(spoken);
    EXPECT_GT(*read, lastRead) << "the reading stands still at " << narrow(spoken);
    lastRead = *read;
    ASSERT_TRUE(waitUntil([&] { return displayedMs(displayText(main)) > after; }));
  }

  click(main.stop);
  ASSERT_TRUE(waitForAvailability(main, kStoppedPicture));
  const std::wstring frozen = displayText(main);
  EXPECT_NE(spokenTime(main.display).find(frozen), std::wstring::npos)
      << narrow(spokenTime(main.display)) << " for " << narrow(frozen);

  click(main.reset);
  ASSERT_TRUE(waitForAvailability(main, kResetPicture));
  EXPECT_NE(spokenTime(main.display).find(kZeroDisplay), std::wstring::npos)
      << narrow(spokenTime(main.display));
}

// The hot-key dialog's instruction text says why a key may not work and what to do: a screen
// reader reads it whole, as the value of a text box. (Its name is the system's own guess from
// a caption near it.)
TEST_F(Accessibility, TheHotKeyDialogsInstructionTextReadsWhole) {
  const MainWindow main = launch();
  const HotKeyDialog dialog = rightPressForDialog(main.start);
  ASSERT_NE(dialog.memo, nullptr) << "the dialog or its instruction text did not appear";
  const Reading reading = readWindow(dialog.memo);
  EXPECT_EQ(reading.role, ROLE_SYSTEM_TEXT);
  EXPECT_EQ(reading.value, instructionText(L"Hayamiru"));
}

}  // namespace
}  // namespace e2e
