/*
 * Creates real forms through the Application interface and checks the resulting windows with plain
 * Win32 calls, so each expectation compares the wrapper's answer with the system's. A form is
 * found again by its caption through findForm, which is why forms alive at the same time carry
 * different captions. A main form has its window from creation, while a dialog gets one at its
 * first showing. Tests that need a running message loop drive it from form timers and end it by
 * posting WM_CLOSE. RefusedWindows makes chosen window creations fail, for the recovery tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "hayamiru/core/errors.h"
#include "hayamiru/win32/win32_application.h"
#include "support/case_names.h"
#include "win32_test_support.h"
#include "win32_text.h"
namespace hayamiru::win32 {
namespace {

using testing_support::ErrorBoxWatcher;
using testing_support::findChild;
using testing_support::findForm;
using testing_support::pumpUntil;

// The application is a fixture member while forms are locals of the test bodies, so forms are
// destroyed before the application that created them.
class Win32FormTest : public testing::Test {
 protected:
  // Sets the client size, not the outer one; placement, position and stay-on-top keep the defaults
  // of FormOptions unless the caller changes them afterwards.
  static ui::FormOptions options(const std::string& caption, ui::BorderStyle border, int width,
                                 int height) {
    ui::FormOptions result;
    result.caption = caption;
    result.border = border;
    result.clientWidth = width;
    result.clientHeight = height;
    return result;
  }

  // A null owner makes this a top-level main form. The form is not shown here; tests that need it
  // visible call show() or run().
  std::unique_ptr<ui::Form> makeMain(const std::string& caption, bool stayOnTop = true) {
    ui::FormOptions mainOptions = options(caption, ui::BorderStyle::Single, 306, 46);
    mainOptions.stayOnTop = stayOnTop;
    return application->createForm(mainOptions, nullptr);
  }

  // The owner has to outlive the dialog. Tests get this by declaring main before dialog, since
  // locals are destroyed in reverse order.
  std::unique_ptr<ui::Form> makeDialog(const std::string& caption, ui::Form& owner) {
    ui::FormOptions dialogOptions = options(caption, ui::BorderStyle::Dialog, 266, 249);
    dialogOptions.placement = ui::FormPlacement::MainFormCenter;
    return application->createForm(dialogOptions, &owner);
  }

  static LONG_PTR style(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }
  static LONG_PTR exStyle(HWND window) { return GetWindowLongPtrW(window, GWL_EXSTYLE); }

  std::unique_ptr<ui::Application> application = createApplication();
};

// One parameter set: a border style with the client area to ask for.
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
  // GetClientRect gives left and top as zero, so right and bottom are the width and height
  // themselves. GetWindowRect below gives screen coordinates and needs the subtraction.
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
                                         ClientSize{ui::BorderStyle::Dialog, 266, 249}),
                         [](const auto& testInfo) {
                           // One branch is a std::string, so the conditional's common type is
                           // std::string and the literal in the other branch is converted to it.
                           return testInfo.param.border == ui::BorderStyle::Single
                                      ? std::string("Single")
                                      : "Dialog";
                         });

// Minimise and maximise boxes are separate style bits, and WS_THICKFRAME is the sizing border, so
// its absence is what makes the size fixed for the user.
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
  // The dialog has to be shown before it is looked up, because its window does not exist until
  // then.
  dialog->show();
  HWND dialogWindow = findForm(L"ダイアログ");
  const LONG_PTR s = style(dialogWindow);
  EXPECT_NE(s & WS_SYSMENU, 0);
  EXPECT_EQ(s & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_NE(exStyle(dialogWindow) & WS_EX_DLGMODALFRAME, 0);
  // FALSE asks for the window's own system menu rather than resetting it to the default.
  // GetMenuState answers -1 for an item that is not in the menu, so the next two checks demand
  // that the items are gone and not merely greyed.
  HMENU menu = GetSystemMenu(dialogWindow, FALSE);
  EXPECT_EQ(GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND), UINT(-1));
  EXPECT_EQ(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), UINT(-1));
  EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
  // Owned: above the main window and without a task-bar button of its own.
  EXPECT_EQ(GetWindow(dialogWindow, GW_OWNER), mainWindow);
  EXPECT_EQ(GetWindow(mainWindow, GW_OWNER), nullptr);
  EXPECT_EQ(exStyle(dialogWindow) & WS_EX_APPWINDOW, 0);
}

// The form starts on top, so the sequence false, true, false is a real change at every step.
// Finding the same handle afterwards shows that the switch works on the live window, and the
// visible() check that switching does not show a hidden form as a side effect.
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

// Covers the flag being left off at creation, where the test above covers switching it later.
TEST_F(Win32FormTest, NotStayOnTopWhenNotAsked) {
  const auto form = makeMain("普通", false);
  EXPECT_FALSE(form->stayOnTop());
  EXPECT_EQ(exStyle(findForm(L"普通")) & WS_EX_TOPMOST, 0);
}

// A minimised window's own rectangle is parked away from where the user left it. The form must
// therefore report the restored position, which the system keeps in rcNormalPosition.
TEST_F(Win32FormTest, MinimisedWindowReportsItsRestoredPlace) {
  const auto form = makeMain("最小化");
  HWND window = findForm(L"最小化");
  form->setTop(200);
  form->setLeft(100);
  form->show();
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(pumpUntil([&] { return IsIconic(window) != FALSE; }));
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement requires the structure's length to be filled in before the call.
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  EXPECT_EQ(form->top(), placement.rcNormalPosition.top);
  EXPECT_EQ(form->left(), placement.rcNormalPosition.left);
  // The work area here starts at the screen's corner, so the two counts agree.
  EXPECT_EQ(form->top(), 200);
  EXPECT_EQ(form->left(), 100);
}

// The system may end the process as soon as its final notice has been answered: the program's
// shutdown runs and the process ends (exit code 0) before the answer, without the main
// window being asked to close.
TEST_F(Win32FormTest, EndOfTheLogonShutsDownAndEndsTheProcessBeforeAnswering) {
  // EXPECT_EXIT runs the block in a child process, so ending the process does not end the test
  // run. Each wrong path has its own exit code: 3 if the main form was asked to close, 4 if the
  // query was refused, 5 if WM_ENDSESSION returned to its sender. Code 0 together with "shut down"
  // on stderr therefore means that onEndSession ran and the process ended inside the second
  // SendMessageW.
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

// Two timers of the main form act as the script. The opener calls showModal from inside run(), and
// that call returns once the dialog has closed; meanwhile the second timer ticks in the dialog's
// loop, takes the readings and closes it.
TEST_F(Win32FormTest, ModalShowingDisablesTheOthersAndKeepsTheirEventsFlowing) {
  const auto main = makeMain("モーダル主");
  const auto dialog = makeDialog("モーダル", *main);
  HWND mainWindow = findForm(L"モーダル主");
  HWND dialogWindow = nullptr;  // made at its first showing
  auto& opener = main->addTimer(30);
  auto& during = main->addTimer(40);
  std::vector<std::int64_t> hotKeys;
  main->onHotKey = [&](std::int64_t id) { hotKeys.push_back(id); };
  // Each flag starts at the opposite of its expected value, so a callback that never ran fails the
  // test instead of passing unnoticed.
  bool mainEnabledDuring = true;
  bool dialogVisibleDuring = false;
  bool mainEnabledAfter = false;
  bool dialogVisibleAfter = true;
  int duringTicks = 0;

  opener.onTimer = [&] {
    // Switched off before the modal loop starts; otherwise this timer would tick again inside it
    // and try to show the same dialog a second time.
    opener.setEnabled(false);
    during.setEnabled(true);
    application->showModal(*dialog);
    mainEnabledAfter = IsWindowEnabled(mainWindow) != FALSE;
    dialogVisibleAfter = IsWindowVisible(dialogWindow) != FALSE;
    // Closing the main form ends run(), which lets the test go on to its expectations.
    PostMessageW(mainWindow, WM_CLOSE, 0, 0);
  };
  // Runs inside the dialog's loop: the main window's timer and hot key still arrive.
  during.onTimer = [&] {
    if (++duringTicks == 1) {
      dialogWindow = findForm(L"モーダル");
      mainEnabledDuring = IsWindowEnabled(mainWindow) != FALSE;
      dialogVisibleDuring = IsWindowVisible(dialogWindow) != FALSE;
      // A disabled window is cut off from mouse and keyboard input but still receives posted
      // messages, so the hot key must reach onHotKey with its id, 0xC123, unchanged. The dialog is
      // closed one tick later, which leaves the loop time to deliver it.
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

// The system refuses top-level windows of one caption for as long as this lives, where
// CreateWindowEx would fail with the desktop's heap or the handles used up.
class RefusedWindows {
 public:
  // The hook covers the calling thread alone, so windows have to be created on the thread that
  // made this object. The caption is kept as a pointer and must stay valid as long as the object
  // does.
  explicit RefusedWindows(const wchar_t* caption)
      : hook_(SetWindowsHookExW(WH_CBT, refuse, nullptr, GetCurrentThreadId())) {
    refusedCaption = caption;
  }
  ~RefusedWindows() {
    // Unhooked first, so the procedure no longer runs for this object by the time the caption is
    // cleared.
    UnhookWindowsHookEx(hook_);
    refusedCaption = nullptr;
  }
  RefusedWindows(const RefusedWindows&) = delete;
  RefusedWindows& operator=(const RefusedWindows&) = delete;

 private:
  // A nonzero answer to HCBT_CREATEWND makes the system abandon the creation, and CreateWindowEx
  // returns null. The match is by caption alone, so a child control whose initial text equals it
  // is refused too.
  static LRESULT CALLBACK refuse(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && refusedCaption != nullptr) {
      const CREATESTRUCTW* creation = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
      // The name may be null or a small integer instead of a string. IS_INTRESOURCE is true for
      // both, which keeps them from being read as text.
      if (!IS_INTRESOURCE(creation->lpszName) &&
          std::wstring_view(creation->lpszName) == refusedCaption) {
        return 1;
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // A hook procedure receives no user data, so the caption has to be static. That allows one
  // RefusedWindows at a time: a second would overwrite the caption of the first.
  static inline const wchar_t* refusedCaption = nullptr;
  HHOOK hook_;
};

// showModal disables the other windows around its loop, so a failure to make the dialog must leave
// them enabled, or the program would stay without a usable window.
TEST_F(Win32FormTest, ADialogRefusedAtItsFirstShowingLeavesTheOthersEnabledAndIsMadeLater) {
  const auto main = makeMain("拒否主");
  const auto dialog = makeDialog("拒否", *main);
  main->show();
  HWND mainWindow = findForm(L"拒否主");
  {
    // The inner scope lifts the refusal before the second showing.
    const RefusedWindows refused(L"拒否");
    EXPECT_THROW(application->showModal(*dialog), core::EWindowCreateError);
  }
  EXPECT_TRUE(IsWindowEnabled(mainWindow));
  EXPECT_EQ(findForm(L"拒否"), nullptr);

  // The next showing makes the window and runs modally as ever.
  auto& closer = main->addTimer(30);
  bool shownModally = false;
  // Runs inside the modal loop of the second showModal; no application->run is needed here.
  // Posting WM_CLOSE is what lets that call return.
  closer.onTimer = [&] {
    closer.setEnabled(false);
    HWND dialogWindow = findForm(L"拒否");
    shownModally =
        dialogWindow != nullptr && IsWindowVisible(dialogWindow) && !IsWindowEnabled(mainWindow);
    PostMessageW(dialogWindow, WM_CLOSE, 0, 0);
  };
  closer.setEnabled(true);
  application->showModal(*dialog);
  EXPECT_TRUE(shownModally);
  EXPECT_TRUE(IsWindowEnabled(mainWindow));
}

// A control refused while its dialog is made: the dialog goes with it, and the next showing
// makes the whole dialog again, every control with what was set on it, also where its window
// held it (a list's selection, a memo's text).
TEST_F(Win32FormTest, AControlRefusedAtTheFirstShowingComesWithTheWholeDialogAtTheNext) {
  const ui::Font font{"Meiryo UI", 13, false, ui::Charset::ShiftJis};
  const auto main = makeMain("拒否主");
  const auto dialog = makeDialog("拒否", *main);
  ui::ComboBox& list = dialog->addComboBox({{8, 8, 120, 24}, font});
  list.addItem("一");
  list.addItem("二");
  // Selection and text are set while no dialog window exists yet, so the controls have to remember
  // them until the window is made.
  list.setItemIndex(1);
  ui::Memo& memo = dialog->addMemo({{8, 40, 200, 80}, font});
  memo.addLine("説明");
  // The edit's initial text is its window name at creation, which is what the hook compares. Its
  // caption differs from the dialog's, so the dialog itself is allowed and the failure comes
  // halfway through.
  dialog->addEdit({{8, 130, 120, 24}, font, "拒否子"});
  main->show();
  HWND mainWindow = findForm(L"拒否主");
  {
    const RefusedWindows refused(L"拒否子");
    EXPECT_THROW(application->showModal(*dialog), core::EWindowCreateError);
  }
  EXPECT_TRUE(IsWindowEnabled(mainWindow));
  EXPECT_EQ(findForm(L"拒否"), nullptr) << "the dialog without its control is kept";
  // Read after the half-made dialog is gone, so these values must have survived the loss of their
  // windows.
  EXPECT_EQ(list.itemIndex(), 1);
  EXPECT_EQ(memo.text(), "説明\r\n");

  auto& closer = main->addTimer(30);
  std::wstring editText, memoText;
  // CB_GETCURSEL answers -1 when nothing is selected, so the starting value cannot pass for the
  // expected index 1.
  LRESULT selection = -1;
  closer.onTimer = [&] {
    closer.setEnabled(false);
    HWND dialogWindow = findForm(L"拒否");
    // A memo and a one-line edit share the EDIT class. The memo was added first and has index 0,
    // the edit index 1.
    editText = windowText(findChild(dialogWindow, L"EDIT", 1));
    memoText = windowText(findChild(dialogWindow, L"EDIT", 0));
    selection = SendMessageW(findChild(dialogWindow, L"COMBOBOX"), CB_GETCURSEL, 0, 0);
    PostMessageW(dialogWindow, WM_CLOSE, 0, 0);
  };
  closer.setEnabled(true);
  application->showModal(*dialog);
  EXPECT_EQ(editText, L"拒否子");
  EXPECT_EQ(memoText, L"説明\r\n");
  EXPECT_EQ(selection, 1);
  EXPECT_EQ(list.itemIndex(), 1);
}

TEST_F(Win32FormTest, ErrorBoxShowsTitleAndTextWithOneButton) {
  const auto main = makeMain("エラー表示");
  std::vector<std::wstring> texts;
  {
    // The watcher has to exist before the box is shown, and its texts are taken before it is
    // destroyed. The whole list is compared, so an extra text fails as a missing one does.
    ErrorBoxWatcher watcher(L"テスト題名");
    application->showErrorBox("テスト題名", "ファイルを作成できません.");
    texts = watcher.texts();
  }
  EXPECT_EQ(texts, std::vector<std::wstring>{L"ファイルを作成できません."});
}

// SetLocaleInfoW changes the user's real setting and sends no notice itself. The separators must
// stay as they were until WM_SETTINGCHANGE with "intl" arrives. The saved separator is put back
// and announced at the end, which also checks the way back.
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

// Checks each service against an independent source: the program's file name, a Win32 call or a
// known delay.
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
  // Milliseconds, within the clock's step: where the interrupt time is missing (Wine 8, Windows
  // before 10) the tick count takes over, which moves in steps of about 16 ms.
  EXPECT_GE(second - first, 50 - 17);
  // The upper bound catches a wrong unit: 50 ms counted in microseconds would give about 50000.
  EXPECT_LT(second - first, 1000);
  const core::LocalDateTime now = application->localClock().now();
  SYSTEMTIME system{};
  GetLocalTime(&system);
  // The two clocks are read one after the other, so the comparison stays with fields that hardly
  // ever change in between.
  EXPECT_EQ(now.year, system.wYear);
  EXPECT_EQ(now.month, system.wMonth);
}

}  // namespace
}  // namespace hayamiru::win32
