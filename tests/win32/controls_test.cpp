/*
 * Tests the controls of a form by comparing two views of them: what the ui interfaces report, and
 * what Win32 says about the real windows behind them. A shared fixture creates an application and
 * a main form, finds the form's window by its caption, and lets each test add the controls it
 * needs. Most checks then go through window handles, styles and messages. One test covers an owned
 * form, whose controls must keep their state before any window exists, and the last covers a timer
 * message still waiting in the queue.
 */
#include <gtest/gtest.h>

#include <string>

#include "hayamiru/win32/win32_application.h"
#include "support/case_names.h"
#include "win32_test_support.h"
#include "win32_text.h"
namespace hayamiru::win32 {
namespace {

using testing_support::findChild;
using testing_support::findForm;
using testing_support::pumpUntil;

const ui::Font kDisplayFont{"Meiryo UI", 16, false, ui::Charset::ShiftJis};
const ui::Font kListFont{"Meiryo UI", 13, false, ui::Charset::ShiftJis};

// Creates a form without an owner, whose window can be looked up straight after createForm and
// before any show. Tests add controls to the form and then find their windows below this handle.
class Win32ControlsTest : public testing::Test {
 protected:
  Win32ControlsTest() {
    ui::FormOptions options;
    options.caption = "コントロール";
    options.clientWidth = 306;
    options.clientHeight = 260;
    form = application->createForm(options, nullptr);
    window = findForm(L"コントロール");
  }

  // Declared before the form so that it is destroyed after it, since members go in reverse order.
  std::unique_ptr<ui::Application> application = createApplication();
  std::unique_ptr<ui::Form> form;
  HWND window = nullptr;
};

struct LabelCase {
  bool rightJustify;
  const char* text;
};

class Win32LabelAutoSize : public Win32ControlsTest,
                           public testing::WithParamInterface<LabelCase> {};

TEST_P(Win32LabelAutoSize, FitsTheTextAndKeepsTheJustifiedEdge) {
  const LabelCase& c = GetParam();
  ui::LabelOptions options;
  options.bounds = {105, 1, 110, 20};
  options.font = kDisplayFont;
  options.text = "00:00:00.000";
  options.rightJustify = c.rightJustify;
  ui::Label& label = form->addLabel(options);
  // Width fitted to the 12 characters of the starting text, the yardstick for the comparisons
  // below.
  const int initialWidth = label.bounds().width;

  label.setText(c.text);
  EXPECT_EQ(label.text(), c.text);
  const ui::Rect bounds = label.bounds();
  if (c.rightJustify) {
    // The right edge of the given bounds is 105 + 110 = 215. A right-justified label has to keep
    // it and move its left edge when the text changes width.
    EXPECT_EQ(bounds.right(), 215);
  } else {
    EXPECT_EQ(bounds.left, 105);
  }
  EXPECT_EQ(bounds.top, 1);
  // Length in UTF-16 units against the 12 of \"00:00:00.000\": \"1\" has 1 and must be narrower,
  // \"100:00:00.00000\" has 15 and must be wider. \"00:00:01.234\" also has 12, and its equal
  // width relies on the digits of this font being equally wide.
  const int textLength = static_cast<int>(toWide(c.text).size());
  if (textLength > 12) {
    EXPECT_GT(bounds.width, initialWidth);
  } else if (textLength < 12) {
    EXPECT_LT(bounds.width, initialWidth);
  } else {
    EXPECT_EQ(bounds.width, initialWidth);
  }
  EXPECT_GT(bounds.height, 10);
  // The window text is what another program reads, and the window stands where the label
  // says it does.
  HWND labelWindow = findChild(window, L"STATIC");
  EXPECT_EQ(windowText(labelWindow), toWide(c.text));
  RECT real{};
  GetWindowRect(labelWindow, &real);
  // GetWindowRect gives screen coordinates while bounds() is relative to the form's client area.
  // The count of 2 converts both corners of the rectangle.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&real), 2);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((ui::Rect{real.left, real.top, real.right - real.left, real.bottom - real.top}),
            bounds);
}

INSTANTIATE_TEST_SUITE_P(Texts, Win32LabelAutoSize,
                         testing::Values(LabelCase{true, "00:00:00.000"},
                                         LabelCase{true, "00:00:01.234"}, LabelCase{true, "1"},
                                         LabelCase{true, "100:00:00.00000"}, LabelCase{false, "1"},
                                         LabelCase{false, "100:00:00.00000"}),
                         [](const auto& testInfo) {
                           // \"1\" and the longest text occur with both justifications, so the
                           // prefix is needed to keep the test names unique.
                           return (testInfo.param.rightJustify ? "RightJustified"
                                                               : "LeftJustified") +
                                  tests::spelledName(testInfo.param.text);
                         });

TEST_F(Win32ControlsTest, ShrinkingLabelLeavesNoOldTextBehind) {
  ui::LabelOptions options;
  options.bounds = {105, 1, 110, 20};
  options.font = kDisplayFont;
  options.text = "100:00:00.000";
  options.rightJustify = true;
  ui::Label& label = form->addLabel(options);
  form->show();
  // Paints at once, so that the long text really is on screen before it is replaced.
  UpdateWindow(window);
  const ui::Rect wide = label.bounds();
  label.setText("1");
  // Carries out the repaint of the uncovered area now; without it the pixels below could be read
  // before the form has erased the old text.
  UpdateWindow(window);
  HDC dc = GetDC(window);
  int leftovers = 0;
  // The right edge stays put, so shrinking uncovers the strip between the old and the new left
  // edge. Each pixel there must have the form's background colour again.
  for (int x = wide.left; x < label.bounds().left; ++x) {
    for (int y = wide.top; y < wide.bottom(); ++y) {
      leftovers += GetPixel(dc, x, y) != GetSysColor(COLOR_BTNFACE) ? 1 : 0;
    }
  }
  ReleaseDC(window, dc);
  EXPECT_EQ(leftovers, 0);
}

TEST_F(Win32ControlsTest, EditHoldsItsText) {
  ui::EditOptions options;
  options.bounds = {105, 22, 110, 21};
  options.text = "edtNAME";
  options.tabStop = false;
  ui::Edit& edit = form->addEdit(options);
  HWND editWindow = findChild(window, L"EDIT");
  EXPECT_EQ(edit.text(), "edtNAME");
  EXPECT_EQ(GetWindowLongPtrW(editWindow, GWL_STYLE) & WS_TABSTOP, 0);
  for (const std::string& text : {std::string("名無しさんチーム"), std::string()}) {
    edit.setText(text);
    EXPECT_EQ(edit.text(), text);
    EXPECT_EQ(windowText(editWindow), toWide(text));
  }
}

// Adds a select-only list with four items to the form before each test and finds its window by
// class.
class Win32ComboBoxTest : public Win32ControlsTest {
 protected:
  Win32ComboBoxTest() {
    ui::ComboBoxOptions options;
    options.bounds = {136, 8, 120, 25};
    options.font = kListFont;
    options.tabStop = false;
    list = &form->addComboBox(options);
    list->onChange = [this] { changes.push_back(list->itemIndex()); };
    for (const char* item : {"なし", "Shift", "Ctl", "Alt"}) {
      list->addItem(item);
    }
    listWindow = findChild(window, L"COMBOBOX");
  }

  ui::ComboBox* list = nullptr;
  HWND listWindow = nullptr;
  std::vector<int> changes;
};

TEST_F(Win32ComboBoxTest, IsASelectOnlyListThatOpensToEightRows) {
  // The kind of combo box sits in the lowest two bits of the style, and CBS_DROPDOWNLIST has both
  // set, so the mask is needed to tell it from the other kinds.
  EXPECT_EQ(GetWindowLongPtrW(listWindow, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  // With the four items of the fixture this makes 24 rows, so the height of the opened list is set
  // by its limit and not by a lack of items.
  for (int i = 0; i < 20; ++i) {
    list->addItem(std::to_string(i));
  }
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  // The opened list is a window of its own, not a child of the form, and its handle comes from the
  // combo box.
  ASSERT_TRUE(GetComboBoxInfo(listWindow, &info));
  SendMessageW(listWindow, CB_SHOWDROPDOWN, TRUE, 0);
  RECT opened{};
  GetWindowRect(info.hwndList, &opened);
  SendMessageW(listWindow, CB_SHOWDROPDOWN, FALSE, 0);
  const auto row = static_cast<int>(SendMessageW(listWindow, CB_GETITEMHEIGHT, 0, 0));
  const int listHeight = opened.bottom - opened.top;
  // Eight whole rows must fit, and the list's border may add less than one more row.
  EXPECT_GE(listHeight, 8 * row);
  EXPECT_LT(listHeight, 9 * row);
}

TEST_F(Win32ControlsTest, MemoAppendsLinesAndHasTheWindowColour) {
  ui::MemoOptions options;
  options.bounds = {8, 80, 248, 160};
  options.tabStop = false;
  ui::Memo& memo = form->addMemo(options);
  HWND memoWindow = findChild(window, L"EDIT");
  const LONG_PTR style = GetWindowLongPtrW(memoWindow, GWL_STYLE);
  EXPECT_NE(style & ES_MULTILINE, 0);
  EXPECT_NE(style & WS_VSCROLL, 0);
  EXPECT_EQ(style & (WS_HSCROLL | ES_AUTOHSCROLL), 0);  // wraps at its width
  memo.addLine("キーで操作\r\n\r\n「win32_tests」");
  memo.addLine("二行目");
  // Each addLine ends its text with a line break, and breaks inside the text are kept, including
  // the blank line.
  EXPECT_EQ(memo.text(), "キーで操作\r\n\r\n「win32_tests」\r\n二行目\r\n");
  memo.clear();
  EXPECT_EQ(memo.text(), "");

  HDC dc = GetDC(memoWindow);
  // Sends the form the message an edit control sends its parent before painting. The answer has
  // two parts that must agree: the returned brush fills the empty area, and the background colour
  // set in the device context goes behind the letters.
  const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
      window, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(memoWindow)));
  EXPECT_EQ(brush, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(memoWindow, dc);
}

TEST_F(Win32ControlsTest, ControlsAreChildWindowsInCreationOrder) {
  ui::GlassButtonOptions button;
  button.bounds = {0, 1, 50, 44};
  button.caption = "スタート";
  form->addGlassButton(button);
  ui::LabelOptions label;
  label.text = "00:00:00.000";
  form->addLabel(label);
  form->addEdit({});
  form->addComboBox({});
  form->addMemo({});
  std::vector<std::wstring> classes;
  // Walks the siblings from the top of the z-order downwards, which has to match the order of the
  // add calls above.
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    classes.emplace_back(name);
  }
  const std::vector<std::wstring> expected = {L"HayamiruGlassButton", L"Static", L"Edit",
                                              L"ComboBox", L"Edit"};
  // Stops here on a different count, because the loop indexes both vectors by the expected size.
  ASSERT_EQ(classes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Window class names ignore case, so the system may report a standard class in another
    // spelling than the one listed; TRUE makes the comparison ignore case too.
    EXPECT_EQ(CompareStringOrdinal(classes[i].c_str(), -1, expected[i].c_str(), -1, TRUE),
              CSTR_EQUAL)
        << i;
  }
}

// Starts from the default options of a control and sets only its bounds.
template <class Options>
Options withBounds(const ui::Rect& bounds) {
  Options options;
  options.bounds = bounds;
  return options;
}

// An owned window and its controls are made at its first showing; what the program set on
// the form and its controls before then is what the windows show.
TEST_F(Win32ControlsTest, OwnedFormIsMadeAtItsFirstShowingWithWhatWasSetBefore) {
  ui::FormOptions options;
  options.caption = "後から";
  options.border = ui::BorderStyle::Dialog;
  options.clientWidth = 306;
  options.clientHeight = 200;
  // Passing an owner is what puts off making the window until show(); the fixture's form has none.
  const auto dialog = application->createForm(options, form.get());
  auto labelOptions = withBounds<ui::LabelOptions>({8, 8, 200, 20});
  labelOptions.font = kListFont;
  labelOptions.text = "前";
  ui::Label& label = dialog->addLabel(labelOptions);
  ui::Edit& edit = dialog->addEdit(withBounds<ui::EditOptions>({8, 30, 100, 21}));
  auto listOptions = withBounds<ui::ComboBoxOptions>({8, 60, 120, 25});
  listOptions.font = kListFont;
  ui::ComboBox& list = dialog->addComboBox(listOptions);
  ui::Memo& memo = dialog->addMemo(withBounds<ui::MemoOptions>({8, 90, 200, 40}));
  auto buttonOptions = withBounds<ui::GlassButtonOptions>({220, 8, 60, 44});
  buttonOptions.caption = "押す";
  ui::GlassButton& button = dialog->addGlassButton(buttonOptions);

  label.setText("長いほうの見出し");
  // Measured while the label has no window yet. The real window is compared with it after showing,
  // so both ways of fitting the text must agree.
  const ui::Rect fitted = label.bounds();
  edit.setText("チーム");
  for (const char* item : {"なし", "Shift", "Ctl"}) {
    list.addItem(item);
  }
  list.setItemIndex(2);
  for (int line = 1; line <= 6; ++line) {
    memo.addLine(std::to_string(line) + "行目");
  }
  button.setCaption("押して\r\nください");
  button.setEnabled(false);
  button.setBold(true);
  dialog->setLeft(40);
  dialog->setTop(50);

  // The setters above must not have created the window, and the getters below must answer from
  // stored values.
  EXPECT_EQ(findForm(L"後から"), nullptr) << "made before its first showing";
  EXPECT_EQ(dialog->caption(), "後から");
  EXPECT_EQ(dialog->left(), 40);
  EXPECT_EQ(dialog->top(), 50);
  EXPECT_FALSE(dialog->visible());
  EXPECT_EQ(list.itemIndex(), 2);
  EXPECT_EQ(list.itemText(1), "Shift");
  EXPECT_FALSE(button.enabled());

  dialog->show();
  HWND dialogWindow = findForm(L"後から");
  ASSERT_NE(dialogWindow, nullptr);
  EXPECT_EQ(GetWindow(dialogWindow, GW_OWNER), window);
  RECT outer{};
  GetWindowRect(dialogWindow, &outer);
  EXPECT_EQ(outer.left, 40);
  EXPECT_EQ(outer.top, 50);

  HWND labelWindow = findChild(dialogWindow, L"STATIC");
  EXPECT_EQ(GetWindow(dialogWindow, GW_CHILD), labelWindow) << "creation order";
  EXPECT_EQ(windowText(labelWindow), L"長いほうの見出し");
  RECT real{};
  GetWindowRect(labelWindow, &real);
  MapWindowPoints(nullptr, dialogWindow, reinterpret_cast<POINT*>(&real), 2);
  EXPECT_EQ((ui::Rect{real.left, real.top, real.right - real.left, real.bottom - real.top}),
            fitted);
  EXPECT_EQ(windowText(findChild(dialogWindow, L"EDIT")), L"チーム");
  HWND listWindow = findChild(dialogWindow, L"COMBOBOX");
  EXPECT_EQ(SendMessageW(listWindow, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(listWindow, CB_GETCURSEL, 0, 0), 2);
  EXPECT_NE(SendMessageW(listWindow, WM_GETFONT, 0, 0), 0);
  // The memo is an EDIT window as well, so index 1 selects it after the single-line edit at index
  // 0.
  HWND memoWindow = findChild(dialogWindow, L"EDIT", 1);
  EXPECT_EQ(windowText(memoWindow), L"1行目\r\n2行目\r\n3行目\r\n4行目\r\n5行目\r\n6行目\r\n");
  // The lines added beforehand must not leave the memo scrolled down when it first appears.
  EXPECT_EQ(SendMessageW(memoWindow, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  HWND buttonWindow = findChild(dialogWindow, L"HayamiruGlassButton");
  EXPECT_EQ(windowText(buttonWindow), L"押して\r\nください");
  EXPECT_FALSE(IsWindowEnabled(buttonWindow));
  EXPECT_TRUE(button.bold());

  // From now on the windows are the controls' state.
  SendMessageW(listWindow, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(list.itemIndex(), 0);
  SetWindowTextW(memoWindow, L"手で");
  EXPECT_EQ(memo.text(), "手で");
}

TEST_F(Win32ControlsTest, TimerTickPostedBeforeStoppingIsDropped) {
  ui::Timer& timer = form->addTimer(1000);
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  timer.setEnabled(true);
  // Stands for a tick that was already queued when the timer stopped. Windows does not remove
  // posted WM_TIMER messages when a timer is killed, so the form must drop it itself. The 1 has to
  // be the id of the form's only timer for the message to reach it.
  PostMessageW(window, WM_TIMER, 1, 0);
  timer.setEnabled(false);
  // The condition is never true, so messages are pumped for the full 50 ms, giving the queued tick
  // its chance to arrive.
  pumpUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace hayamiru::win32
