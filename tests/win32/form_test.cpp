#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "hayamiru/core/errors.h"
#include "hayamiru/win32/win32_application.h"
#include "win32_test_support.h"
#include "win32_text.h"

namespace hayamiru::win32 {
namespace {

using testing_support::findForm;
using testing_support::pumpUntil;

class Win32FormTest : public testing::Test {
 protected:
  static ui::FormOptions options(const std::string& caption, ui::BorderStyle border, int width,
                                 int height) {
    ui::FormOptions result;
    result.caption = caption;
    result.border = border;
    result.clientWidth = width;
    result.clientHeight = height;
    return result;
  }

  std::unique_ptr<ui::Form> makeMain(const std::string& caption, bool stayOnTop = true) {
    ui::FormOptions mainOptions = options(caption, ui::BorderStyle::Single, 306, 46);
    mainOptions.stayOnTop = stayOnTop;
    return application->createForm(mainOptions, nullptr);
  }

  std::unique_ptr<ui::Form> makeDialog(const std::string& caption, ui::Form& owner) {
    ui::FormOptions dialogOptions = options(caption, ui::BorderStyle::Dialog, 266, 249);
    dialogOptions.placement = ui::FormPlacement::MainFormCenter;
    return application->createForm(dialogOptions, &owner);
  }

  static LONG_PTR style(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }
  static LONG_PTR exStyle(HWND window) { return GetWindowLongPtrW(window, GWL_EXSTYLE); }

  std::unique_ptr<ui::Application> application = createApplication();
};

struct ClientSize {
  ui::BorderStyle border;
  int width;
  int height;
};

class Win32FormClientSize : public Win32FormTest, public testing::WithParamInterface<ClientSize> {};

TEST_P(Win32FormClientSize, IsExactlyAsAskedAndTheOuterSizeIsTheFrames) {
  const ClientSize& c = GetParam();
  const auto form =
      application->createForm(options("サイズ", c.border, c.width, c.height), nullptr);
  HWND window = findForm(L"サイズ");
  ASSERT_NE(window, nullptr);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, c.width);
  EXPECT_EQ(client.bottom, c.height);
  RECT outer{};
  GetWindowRect(window, &outer);
  EXPECT_EQ(form->width(), outer.right - outer.left);
  EXPECT_EQ(form->height(), outer.bottom - outer.top);
  EXPECT_GT(form->height(), c.height);  // the caption is outside the client area
}

INSTANTIATE_TEST_SUITE_P(Borders, Win32FormClientSize,
                         testing::Values(ClientSize{ui::BorderStyle::Single, 306, 46},
                                         ClientSize{ui::BorderStyle::Dialog, 266, 249}));

TEST_F(Win32FormTest, SingleBorderIsFixedWithMinimiseButNoMaximise) {
  const auto form = makeMain("単一枠");
  const LONG_PTR s = style(findForm(L"単一枠"));
  EXPECT_NE(s & WS_CAPTION, 0);
  EXPECT_NE(s & WS_SYSMENU, 0);
  EXPECT_NE(s & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(s & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(s & WS_THICKFRAME, 0);
}

TEST_F(Win32FormTest, DialogFrameHasOnlyTheCloseBoxAndIsOwned) {
  const auto main = makeMain("主窓");
  const auto dialog = makeDialog("ダイアログ", *main);
  HWND mainWindow = findForm(L"主窓");
  HWND dialogWindow = findForm(L"ダイアログ");
  const LONG_PTR s = style(dialogWindow);
  EXPECT_NE(s & WS_SYSMENU, 0);
  EXPECT_EQ(s & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_NE(exStyle(dialogWindow) & WS_EX_DLGMODALFRAME, 0);
  HMENU menu = GetSystemMenu(dialogWindow, FALSE);
  EXPECT_EQ(GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND), UINT(-1));
  EXPECT_EQ(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), UINT(-1));
  EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
  // Owned: above the main window and without a task-bar button of its own.
  EXPECT_EQ(GetWindow(dialogWindow, GW_OWNER), mainWindow);
  EXPECT_EQ(GetWindow(mainWindow, GW_OWNER), nullptr);
  EXPECT_EQ(exStyle(dialogWindow) & WS_EX_APPWINDOW, 0);
}

TEST_F(Win32FormTest, CreatedHiddenAndPlacedWhereTold) {
  const auto form = makeMain("位置");
  EXPECT_FALSE(form->visible());
  form->setTop(123);
  form->setLeft(-45);
  EXPECT_EQ(form->top(), 123);
  EXPECT_EQ(form->left(), -45);
  RECT outer{};
  GetWindowRect(findForm(L"位置"), &outer);
  EXPECT_EQ(outer.top, 123);
  EXPECT_EQ(outer.left, -45);
  EXPECT_EQ(form->caption(), "位置");
}

TEST_F(Win32FormTest, StayOnTopSwitchesWithoutMovingOrReplacingTheWindow) {
  const auto form = makeMain("最前面");
  HWND window = findForm(L"最前面");
  form->setTop(50);
  form->setLeft(60);
  EXPECT_TRUE(form->stayOnTop());
  EXPECT_NE(exStyle(window) & WS_EX_TOPMOST, 0);
  for (const bool onTop : {false, true, false}) {
    form->setStayOnTop(onTop);
    EXPECT_EQ(form->stayOnTop(), onTop);
    EXPECT_EQ((exStyle(window) & WS_EX_TOPMOST) != 0, onTop);
    EXPECT_EQ(findForm(L"最前面"), window);
    EXPECT_EQ(form->top(), 50);
    EXPECT_EQ(form->left(), 60);
    EXPECT_FALSE(form->visible());
  }
}

TEST_F(Win32FormTest, NotStayOnTopWhenNotAsked) {
  const auto form = makeMain("普通", false);
  EXPECT_FALSE(form->stayOnTop());
  EXPECT_EQ(exStyle(findForm(L"普通")) & WS_EX_TOPMOST, 0);
}

TEST_F(Win32FormTest, MinimisedWindowReportsItsRestoredPlace) {
  const auto form = makeMain("最小化");
  HWND window = findForm(L"最小化");
  form->setTop(200);
  form->setLeft(100);
  form->show();
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(pumpUntil([&] { return IsIconic(window) != FALSE; }));
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  EXPECT_EQ(form->top(), placement.rcNormalPosition.top);
  EXPECT_EQ(form->left(), placement.rcNormalPosition.left);
  // The work area here starts at the screen's corner, so the two counts agree.
  EXPECT_EQ(form->top(), 200);
  EXPECT_EQ(form->left(), 100);
}

struct Centring {
  const char* what;
  int mainLeft;
  int mainTop;
};

class Win32FormCentring : public Win32FormTest, public testing::WithParamInterface<Centring> {};

TEST_P(Win32FormCentring, DialogOpensCentredOnTheMainWindowThenWhereItWasLeft) {
  const Centring& c = GetParam();
  const auto main = makeMain("中央主");
  const auto dialog = makeDialog("中央ダイアログ", *main);
  main->setLeft(c.mainLeft);
  main->setTop(c.mainTop);
  dialog->show();
  const int expectedLeft = c.mainLeft + (main->width() - dialog->width()) / 2;
  const int expectedTop = c.mainTop + (main->height() - dialog->height()) / 2;
  EXPECT_EQ(dialog->left(), std::max(expectedLeft, 0)) << c.what;
  EXPECT_EQ(dialog->top(), std::max(expectedTop, 0)) << c.what;
  dialog->hide();
  dialog->setLeft(7);
  dialog->setTop(9);
  main->setLeft(c.mainLeft + 50);
  dialog->show();
  EXPECT_EQ(dialog->left(), 7) << c.what;
  EXPECT_EQ(dialog->top(), 9) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Places, Win32FormCentring,
                         testing::Values(Centring{"middle of the screen", 300, 300},
                                         Centring{"top left corner: kept on the desktop", 0, 0}));

TEST_F(Win32FormTest, CloseOfTheMainWindowEndsTheRun) {
  const auto main = makeMain("閉じる");
  int closes = 0;
  main->onClose = [&] { ++closes; };
  PostMessageW(findForm(L"閉じる"), WM_CLOSE, 0, 0);
  application->run(*main);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(main->visible());  // hiding is left to whoever destroys it
}

// Watches for the error display from another thread, the way a user sees it.
class ErrorBoxWatcher {
 public:
  explicit ErrorBoxWatcher(std::wstring title)
      : title_(std::move(title)), thread_([this] { watch(); }) {}
  ~ErrorBoxWatcher() {
    stop_ = true;
    thread_.join();
  }
  // Runs after each box has been dismissed.
  std::function<void()> afterDismissal;
  std::vector<std::wstring> texts() {
    std::lock_guard lock(mutex_);
    return texts_;
  }

 private:
  void watch() {
    while (!stop_) {
      if (HWND box = FindWindowW(L"#32770", title_.c_str()); box && IsWindowVisible(box)) {
        std::wstring text = windowText(GetDlgItem(box, 0xFFFF));
        {
          std::lock_guard lock(mutex_);
          texts_.push_back(text);
        }
        HWND ok = GetDlgItem(box, IDOK) ? GetDlgItem(box, IDOK) : GetDlgItem(box, IDCANCEL);
        SendMessageW(ok, BM_CLICK, 0, 0);
        while (IsWindow(box) && !stop_) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (afterDismissal) {
          afterDismissal();
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::wstring title_;
  std::mutex mutex_;
  std::vector<std::wstring> texts_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

TEST_F(Win32FormTest, FailedCloseHandlerIsShownAndTheWindowStays) {
  const auto main = makeMain("失敗する閉じる");
  HWND window = findForm(L"失敗する閉じる");
  int closes = 0;
  main->onClose = [&] {
    if (++closes == 1) {
      throw core::Exception("書き込めません");
    }
  };
  std::atomic<bool> visibleAfterError = false;
  {
    ErrorBoxWatcher watcher(toWide(application->title()));
    watcher.afterDismissal = [&] {
      visibleAfterError = IsWindowVisible(window) != FALSE;
      PostMessageW(window, WM_CLOSE, 0, 0);
    };
    PostMessageW(window, WM_CLOSE, 0, 0);
    application->run(*main);
    EXPECT_EQ(watcher.texts(), std::vector<std::wstring>{L"書き込めません."});
  }
  EXPECT_EQ(closes, 2);
  EXPECT_TRUE(visibleAfterError);
}

// The system may end the process as soon as its final notice has been answered: the program's
// shutdown runs and the process ends (exit code 0) before the answer, without the main
// window being asked to close.
TEST_F(Win32FormTest, EndOfTheLogonShutsDownAndEndsTheProcessBeforeAnswering) {
  EXPECT_EXIT(
      {
        const auto main = makeMain("ログオフ");
        HWND window = findForm(L"ログオフ");
        main->onClose = [] { std::exit(3); };
        application->onEndSession = [] { std::fputs("shut down\n", stderr); };
        if (SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) == 0) {
          std::exit(4);
        }
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        std::exit(5);  // answered: too late for the shutdown
      },
      ::testing::ExitedWithCode(0), "shut down");
}

TEST_F(Win32FormTest, ClosingAnotherWindowOnlyHidesIt) {
  const auto main = makeMain("主窓2");
  const auto dialog = makeDialog("ダイアログ2", *main);
  auto& timer = main->addTimer(20);
  int dialogCloses = 0;
  dialog->onClose = [&] { ++dialogCloses; };
  int ticks = 0;
  timer.onTimer = [&] {
    ++ticks;
    if (ticks == 1) {
      dialog->show();
      PostMessageW(findForm(L"ダイアログ2"), WM_CLOSE, 0, 0);
    } else if (ticks == 3) {
      PostMessageW(findForm(L"主窓2"), WM_CLOSE, 0, 0);
    }
  };
  timer.setEnabled(true);
  application->run(*main);
  EXPECT_EQ(dialogCloses, 1);
  EXPECT_FALSE(dialog->visible());
  EXPECT_NE(findForm(L"ダイアログ2"), nullptr);
}

TEST_F(Win32FormTest, ModalShowingDisablesTheOthersAndKeepsTheirEventsFlowing) {
  const auto main = makeMain("モーダル主");
  const auto dialog = makeDialog("モーダル", *main);
  HWND mainWindow = findForm(L"モーダル主");
  HWND dialogWindow = findForm(L"モーダル");
  auto& opener = main->addTimer(30);
  auto& during = main->addTimer(40);
  std::vector<std::int64_t> hotKeys;
  main->onHotKey = [&](std::int64_t id) { hotKeys.push_back(id); };
  bool mainEnabledDuring = true;
  bool dialogVisibleDuring = false;
  bool mainEnabledAfter = false;
  bool dialogVisibleAfter = true;
  int duringTicks = 0;

  opener.onTimer = [&] {
    opener.setEnabled(false);
    during.setEnabled(true);
    application->showModal(*dialog);
    mainEnabledAfter = IsWindowEnabled(mainWindow) != FALSE;
    dialogVisibleAfter = IsWindowVisible(dialogWindow) != FALSE;
    PostMessageW(mainWindow, WM_CLOSE, 0, 0);
  };
  // Runs inside the dialog's loop: the main window's timer and hot key still arrive.
  during.onTimer = [&] {
    if (++duringTicks == 1) {
      mainEnabledDuring = IsWindowEnabled(mainWindow) != FALSE;
      dialogVisibleDuring = IsWindowVisible(dialogWindow) != FALSE;
      PostMessageW(mainWindow, WM_HOTKEY, 0xC123, 0);
    } else if (duringTicks == 2) {
      during.setEnabled(false);
      PostMessageW(dialogWindow, WM_CLOSE, 0, 0);
    }
  };
  opener.setEnabled(true);
  application->run(*main);

  EXPECT_FALSE(mainEnabledDuring);
  EXPECT_TRUE(dialogVisibleDuring);
  EXPECT_EQ(hotKeys, std::vector<std::int64_t>{0xC123});
  EXPECT_TRUE(mainEnabledAfter);
  EXPECT_FALSE(dialogVisibleAfter);
}

TEST_F(Win32FormTest, ErrorBoxShowsTitleAndTextWithOneButton) {
  const auto main = makeMain("エラー表示");
  std::vector<std::wstring> texts;
  {
    ErrorBoxWatcher watcher(L"テスト題名");
    application->showErrorBox("テスト題名", "ファイルを作成できません.");
    texts = watcher.texts();
  }
  EXPECT_EQ(texts, std::vector<std::wstring>{L"ファイルを作成できません."});
}

TEST_F(Win32FormTest, InvokeShowsTheErrorAndReportsIt) {
  std::vector<std::wstring> texts;
  bool result = true;
  {
    ErrorBoxWatcher watcher(toWide(application->title()));
    result = application->invoke([] { throw core::Exception("タイマーを取得できません"); });
    texts = watcher.texts();
  }
  EXPECT_FALSE(result);
  EXPECT_EQ(texts, std::vector<std::wstring>{L"タイマーを取得できません."});
}

TEST_F(Win32FormTest, HotKeyPressArrivesWithItsIdentifier) {
  const auto main = makeMain("ホットキー");
  std::vector<std::int64_t> received;
  main->onHotKey = [&](std::int64_t id) { received.push_back(id); };
  const std::uint16_t atom = application->globalAddAtom("HayamiruWin32Test");
  ASSERT_NE(atom, 0);
  main->registerHotKey(atom, MOD_CONTROL, VK_F9);
  const auto pressKey = [] {
    INPUT keys[4] = {};
    for (INPUT& key : keys) {
      key.type = INPUT_KEYBOARD;
    }
    keys[0].ki.wVk = VK_CONTROL;
    keys[1].ki.wVk = VK_F9;
    keys[2].ki.wVk = VK_F9;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = VK_CONTROL;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, keys, sizeof(INPUT));
  };
  pressKey();
  EXPECT_TRUE(pumpUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received, std::vector<std::int64_t>{atom});

  main->unregisterHotKey(atom);
  application->globalDeleteAtom(atom);
  pressKey();
  pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(Win32FormTest, SeparatorsAreReadAgainWhenTheSystemAnnouncesAChange) {
  const auto main = makeMain("地域");
  const core::Separators before = application->regionalSettings().separators();
  wchar_t saved[16] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, saved, 16);
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, L"."));
  EXPECT_EQ(application->regionalSettings().separators(), before);  // until announced
  SendMessageW(findForm(L"地域"), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(application->regionalSettings().separators().time, ".");
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, saved);
  SendMessageW(findForm(L"地域"), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(application->regionalSettings().separators(), before);
}

TEST_F(Win32FormTest, SystemServices) {
  const std::string path = application->executablePath();
  EXPECT_TRUE(path.ends_with("win32_tests.exe")) << path;
  EXPECT_EQ(application->settingsFilePath(), path + "_ユーザー設定.ini");  // beside it
  const ui::WorkArea area = application->workArea();
  EXPECT_GT(area.width(), 0);
  EXPECT_GT(area.height(), 0);
  EXPECT_EQ(application->title(), "win32_tests");
  const std::int64_t first = application->monotonicClock().nowMilliseconds();
  Sleep(50);
  const std::int64_t second = application->monotonicClock().nowMilliseconds();
  EXPECT_GE(second - first, 40);
  EXPECT_LT(second - first, 1000);
  const core::LocalDateTime now = application->localClock().now();
  SYSTEMTIME system{};
  GetLocalTime(&system);
  EXPECT_EQ(now.year, system.wYear);
  EXPECT_EQ(now.month, system.wMonth);
}

}  // namespace
}  // namespace hayamiru::win32
