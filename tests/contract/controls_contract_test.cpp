// Controls: texts and captions as given, the label's fitting, the list's selection rules and
// which changes it reports, the glass button's mouse events and its enabled and bold states.

#include <chrono>
#include <string>
#include <vector>

#include "contract/contract_fixture.h"
#include "hayamiru/core/errors.h"

namespace hayamiru::tests {
namespace {

using namespace std::chrono_literals;

class Controls : public ToolkitContract {
 protected:
  void SetUp() override {
    ui::FormOptions options = layout::mainWindow();
    options.clientHeight = 260;  // room for a memo below the program's controls
    options.left = 100;
    options.top = 100;
    // The form stays hidden; tests that need it on screen call show themselves, after adding their
    // controls.
    form = app().createForm(options, nullptr);
  }

  std::unique_ptr<ui::Form> form;
};

TEST_F(Controls, RightJustifiedLabelFitsItsTextAndKeepsItsRightEdge) {
  ui::Label& label = form->addLabel(layout::display());
  show(*form);
  const ui::Rect first = label.bounds();
  // The layout gives left 105 and width 110, so the right edge is 105 + 110 = 215. The fitted
  // width may differ between fonts and back ends, which is why only this edge and the top are
  // checked as numbers.
  EXPECT_EQ(first.right(), 215);  // fitted from the start
  EXPECT_EQ(first.top, 1);
  EXPECT_GT(first.width, 0);
  EXPECT_GT(first.height, 0);

  label.setText("1");
  EXPECT_EQ(label.text(), "1");
  EXPECT_EQ(label.bounds().right(), 215);
  EXPECT_LT(label.bounds().width, first.width);

  label.setText("100:00:00.00000");
  // The longer text has to grow to the left, since the right edge stays at 215.
  EXPECT_EQ(label.bounds().right(), 215);
  EXPECT_GT(label.bounds().width, first.width);
  EXPECT_EQ(label.bounds().top, 1);

  label.setText("00:00:00.000");
  // Going back to the first text must restore the very same rectangle, so that no rounding adds up
  // over many changes.
  EXPECT_EQ(label.bounds(), first);
}

// A running display changes only digits; whatever a toolkit saves on that, each time must end
// up fitted as a label made with it would be.
TEST_F(Controls, RunningDisplayIsFittedAsAFreshLabelWouldBe) {
  ui::Label& running = form->addLabel(layout::display());
  show(*form);
  // Neighbouring texts mostly have the same length but different glyphs, and one is a character
  // shorter. The W and i rows have the display's punctuation with very wide and very narrow
  // letters, so a width reused merely because the length is unchanged would show in a proportional
  // font.
  for (const std::string text :
       {"00:00:00.300", "11:11:11.111", "00:00:01.000", "23:59:59.999", "1:11:11.111",
        "01:11:11.111", "WW:WW:WW.WWW", "ii:ii:ii.iii", "00:00:00.000"}) {
    running.setText(text);
    ui::LabelOptions options = layout::display();
    options.text = text;
    const ui::Label& fresh = form->addLabel(options);
    EXPECT_EQ(running.bounds(), fresh.bounds()) << text;
  }
}

TEST_F(Controls, LeftJustifiedLabelKeepsItsLeftEdge) {
  ui::LabelOptions options = layout::modifierCaption();
  // Far larger than the caption needs, so that fitting has to shrink the label visibly.
  options.bounds = {8, 11, 300, 40};
  ui::Label& label = form->addLabel(options);
  EXPECT_EQ(label.bounds().left, 8);
  EXPECT_LT(label.bounds().width, 300);  // fitted to "同時押し補助キー" at once
  const int width = label.bounds().width;
  label.setText("同時押し補助キー（長い）");
  EXPECT_EQ(label.bounds().left, 8);
  EXPECT_GT(label.bounds().width, width);
}

TEST_F(Controls, LabelWithoutAutoSizeKeepsItsBounds) {
  ui::LabelOptions options = layout::display();
  options.autoSize = false;
  ui::Label& label = form->addLabel(options);
  label.setText("100:00:00.00000");
  // The text is longer than the one the layout gives, yet the rectangle is the layout's own,
  // neither grown nor moved.
  EXPECT_EQ(label.bounds(), (ui::Rect{105, 1, 110, 20}));
}

TEST_F(Controls, EditHoldsItsText) {
  ui::Edit& edit = form->addEdit(layout::nameBox());
  EXPECT_EQ(edit.text(), "edtNAME");
  // Covers multi-byte text, the empty text, and characters that toolkits may read as a mnemonic or
  // as markup.
  for (const std::string text : {"名無しさんチーム", "", "A&B <c>"}) {
    edit.setText(text);
    EXPECT_EQ(edit.text(), text);
  }
}

TEST_F(Controls, MemoAppendsLinesWithLineBreaks) {
  ui::Memo& memo = form->addMemo(layout::instructions());
  EXPECT_EQ(memo.text(), "");
  memo.addLine("一行目\r\n\r\n三行目");
  memo.addLine("次");
  // Each addLine puts one "\r\n" after its text and leaves breaks inside the text alone, so two
  // calls give four line ends, two of them from within the first text.
  EXPECT_EQ(memo.text(), "一行目\r\n\r\n三行目\r\n次\r\n");
  memo.clear();
  EXPECT_EQ(memo.text(), "");
}

class Lists : public Controls {
 protected:
  void SetUp() override {
    Controls::SetUp();
    list = &form->addComboBox(layout::modifierList());
    // Set before the items are added, so that a change wrongly reported while filling would be
    // recorded too.
    list->onChange = [this] { changes.push_back(list->itemIndex()); };
    for (const char* item : {"なし", "Shift", "Ctl", "Alt"}) {
      list->addItem(item);
    }
  }

  ui::ComboBox* list = nullptr;
  std::vector<int> changes;  // the selection each change handler found
};

TEST_F(Lists, HoldItemsInOrderAndFillingSelectsNothing) {
  EXPECT_EQ(list->itemCount(), 4);
  EXPECT_EQ(list->itemText(0), "なし");
  EXPECT_EQ(list->itemText(3), "Alt");
  EXPECT_EQ(list->itemIndex(), -1);
  list->clear();
  EXPECT_EQ(list->itemCount(), 0);
  EXPECT_EQ(list->itemIndex(), -1);
  EXPECT_TRUE(changes.empty());
}

TEST_F(Lists, SelectionInCodeIsClampedAndIsNoUsersChange) {
  // Pairs of the index given and the index then read. With four items 0 to 3 are valid; anything
  // outside gives -1 and not the nearest item, so 4 does not become 3. Valid values stand between
  // the invalid ones, so that dropping to -1 is a real change of selection.
  const std::pair<int, int> cases[] = {{0, 0},    {3, 3}, {4, -1},  {2, 2},
                                       {100, -1}, {1, 1}, {-1, -1}, {-7, -1}};
  for (const auto& [given, shown] : cases) {
    list->setItemIndex(given);
    EXPECT_EQ(list->itemIndex(), shown) << given;
  }
  list->setItemIndex(2);
  list->clear();
  EXPECT_EQ(list->itemIndex(), -1);
  // A notification may be queued rather than sent at once; without this wait it could arrive after
  // the check and be missed.
  driver->pass(50ms);
  EXPECT_TRUE(changes.empty());
}

TEST_F(Lists, KeyboardChangeIsReportedWithTheNewSelection) {
  show(*form);
  list->setItemIndex(1);
  driver->pressDownKey(*list);
  // The first change is awaited before the next press, so the two steps 1 to 2 and 2 to 3 are
  // reported separately.
  EXPECT_TRUE(driver->runUntil([&] { return !changes.empty(); }));
  EXPECT_EQ(list->itemIndex(), 2);
  driver->pressDownKey(*list);
  EXPECT_TRUE(driver->runUntil([&] { return changes.size() >= 2; }));
  EXPECT_EQ(changes, (std::vector<int>{2, 3}));
}

TEST_F(Lists, AnErrorInTheChangeHandlerIsShown) {
  show(*form);
  list->onChange = [] { throw core::Exception("ファイル x を作成できません"); };
  list->setItemIndex(0);
  driver->pressDownKey(*list);
  EXPECT_TRUE(driver->runUntil([&] { return !driver->errorTexts().empty(); }));
  EXPECT_EQ(driver->errorTexts(), std::vector<std::string>{"ファイル x を作成できません."});
  // The selection had already moved from 0 to 1 when the handler threw, and the error does not
  // take it back.
  EXPECT_EQ(list->itemIndex(), 1);
}

// The program fills the dialog at start-up and shows it much later, if ever: what it set
// before the first showing is what the dialog shows, and the list moves on from there.
TEST_F(Controls, DialogShowsWhatWasSetOnItsControlsBeforeItsFirstShowing) {
  const auto dialog = makeDialog(*form);
  ui::Label& label = dialog->addLabel(layout::modifierCaption());
  ui::ComboBox& list = dialog->addComboBox(layout::modifierList());
  ui::Memo& memo = dialog->addMemo(layout::instructions());
  std::vector<int> changes;
  list.onChange = [&] { changes.push_back(list.itemIndex()); };
  for (const char* item : {"なし", "Shift", "Ctl", "Alt"}) {
    list.addItem(item);
  }
  list.setItemIndex(1);
  memo.addLine("一行目");
  memo.addLine("二行目");
  label.setText("補助キー");
  // Taken while the dialog is still hidden: fitting must not wait for the first showing, nor come
  // out differently after it.
  const ui::Rect fitted = label.bounds();

  show(*dialog);
  EXPECT_EQ(list.itemCount(), 4);
  EXPECT_EQ(list.itemText(3), "Alt");
  EXPECT_EQ(list.itemIndex(), 1);
  EXPECT_EQ(memo.text(), "一行目\r\n二行目\r\n");
  EXPECT_EQ(label.text(), "補助キー");
  EXPECT_EQ(label.bounds(), fitted);
  driver->pressDownKey(list);
  EXPECT_TRUE(driver->runUntil([&] { return !changes.empty(); }));
  // Only the key press is in the record, 1 to 2; filling the list and setting index 1 in code left
  // no entry.
  EXPECT_EQ(changes, std::vector<int>{2});
}

// Presses on a glass button, and what the program hears of them.
class GlassButtons : public Controls {
 protected:
  void SetUp() override {
    Controls::SetUp();
    button = &form->addGlassButton(layout::startButton());
    button->onMouseDown = [this](ui::MouseButton which) {
      heard.push_back(which == ui::MouseButton::Left    ? "down left"
                      : which == ui::MouseButton::Right ? "down right"
                                                        : "down middle");
    };
    button->onClick = [this] { heard.push_back("click"); };
    // Shown last, with both handlers in place, because the driver presses on a visible button.
    show(*form);
  }

  ui::GlassButton* button = nullptr;
  std::vector<std::string> heard;
};

TEST_F(GlassButtons, CaptionIsKeptAsGivenWithItsLineBreak) {
  EXPECT_EQ(button->caption(), "スタート");
  // The ampersand and the "\r\n" have to come back unchanged, even if a back end must convert them
  // to draw the caption.
  for (const std::string caption : {"計測\r\nスタート", "A&B\r\nC", ""}) {
    button->setCaption(caption);
    EXPECT_EQ(button->caption(), caption);
  }
}

TEST_F(GlassButtons, EnabledAndBoldAreKeptApart) {
  EXPECT_TRUE(button->enabled());
  EXPECT_TRUE(button->bold());  // as its font was given
  // Together with the initial state, enabled and bold, these rows cover all four combinations.
  // Both values are read after both are set, so a setter that disturbs the other state is caught.
  for (const auto& [enabled, bold] : {std::pair{false, true}, {true, false}, {false, false}}) {
    button->setEnabled(enabled);
    button->setBold(bold);
    EXPECT_EQ(button->enabled(), enabled);
    EXPECT_EQ(button->bold(), bold);
  }
}

TEST_F(GlassButtons, EachPressIsHeardFirstAndOnlyALeftReleaseOverTheButtonClicks) {
  struct Case {
    ui::MouseButton which;
    bool releaseOutside;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {ui::MouseButton::Left, false, {"down left", "click"}},
      {ui::MouseButton::Right, false, {"down right"}},
      {ui::MouseButton::Middle, false, {"down middle"}},
      {ui::MouseButton::Left, true, {"down left"}},
  };
  for (const Case& c : cases) {
    heard.clear();
    driver->pressAndRelease(*button, c.which, c.releaseOutside);
    // A fixed wait instead of runUntil: the test also has to notice an event too many, such as a
    // click after a release outside.
    driver->pass(30ms);
    EXPECT_EQ(heard, c.expected) << heard.size();
  }
}

TEST_F(GlassButtons, DisabledButtonTakesNoMouseInputAtAll) {
  button->setEnabled(false);
  for (const ui::MouseButton which :
       {ui::MouseButton::Left, ui::MouseButton::Right, ui::MouseButton::Middle}) {
    driver->pressAndRelease(*button, which);
  }
  driver->pass(30ms);
  EXPECT_TRUE(heard.empty());
  // Enabling the button again shows that the silence came from its disabled state. The exact two
  // entries also show that the earlier presses were dropped and not kept for later.
  button->setEnabled(true);
  driver->pressAndRelease(*button, ui::MouseButton::Left);
  EXPECT_TRUE(driver->runUntil([&] { return heard.size() >= 2; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"down left", "click"}));
}

TEST_F(GlassButtons, HandlerThatDisablesTheButtonOnThePressPreventsTheClick) {
  button->onMouseDown = [this](ui::MouseButton) {
    heard.push_back("down");
    // Runs between press and release, so the button is already disabled when the release comes,
    // and no click may follow.
    button->setEnabled(false);
  };
  driver->pressAndRelease(*button, ui::MouseButton::Left);
  driver->pass(30ms);
  EXPECT_EQ(heard, std::vector<std::string>{"down"});
}

TEST_F(GlassButtons, AnErrorInTheClickHandlerIsShownAndTheButtonGoesOn) {
  int clicks = 0;
  button->onClick = [&] {
    // The count goes up before the throw, so the first click fails as number 1 and the second ends
    // normally as number 2.
    if (++clicks == 1) {
      throw core::Exception("クリップボード アクセスが拒否されました を開けません");
    }
  };
  driver->pressAndRelease(*button, ui::MouseButton::Left);
  EXPECT_TRUE(driver->runUntil([&] { return !driver->errorTexts().empty(); }));
  EXPECT_EQ(driver->errorTexts(),
            std::vector<std::string>{"クリップボード アクセスが拒否されました を開けません."});
  driver->pressAndRelease(*button, ui::MouseButton::Left);
  EXPECT_TRUE(driver->runUntil([&] { return clicks == 2; }));
}

}  // namespace
}  // namespace hayamiru::tests
