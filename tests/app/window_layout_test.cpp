/*
 * Turns the creation options of two windows into lists of text lines and compares them with lists
 * written out in full. The fixture builds both forms, describeForm walks their recorded controls
 * kind by kind, and the small helpers render fonts, rectangles and tab stops in one fixed
 * notation. A changed option therefore appears as a text difference on the line of its own
 * control. Because the description groups controls by kind, it cannot show the order in which they
 * were made, so a separate test checks the recorded creation order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "support/caption.h"

namespace hayamiru::tests {
namespace {

// One line per window or control with everything its creation options fix, so that a wrong
// font, place, tab stop, hint or caption shows as one differing line.
std::string describe(const ui::Font& font) {
  // Only a set flag leaves a word behind: height 12 with both set gives "Meiryo UI 12 bold
  // shift-jis", and a plain font ends after its height, as in "Tahoma 11". Any charset other than
  // ShiftJis adds nothing.
  return font.name + " " + std::to_string(font.height) + (font.bold ? " bold" : "") +
         (font.charset == ui::Charset::ShiftJis ? " shift-jis" : "");
}

std::string describe(const ui::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
         "x" + std::to_string(r.height);
}

std::string tab(bool tabStop) {
  return tabStop ? " tab stop" : "";
}

// The order of kinds is fixed here: the form itself, buttons, labels, edits, lists, memos, timers.
// Within a kind the order is that of the form's own container. The expected lists below rely on
// both, so moving a loop breaks them even when the layout is unchanged.
std::vector<std::string> describeForm(const FakeForm& form) {
  const ui::FormOptions& o = form.options;
  std::vector<std::string> lines{
      "form \"" + o.caption + "\" " + std::to_string(o.clientWidth) + "x" +
      std::to_string(o.clientHeight) +
      (o.border == ui::BorderStyle::Single ? " single" : " dialog") +
      (o.placement == ui::FormPlacement::MainFormCenter ? " on main form" : "") + " at " +
      std::to_string(o.left) + "," + std::to_string(o.top) + (o.stayOnTop ? " topmost" : "") +
      "; " + describe(o.font)};
  for (const auto& b : form.buttons) {
    const ui::GlassButtonOptions& g = b->options;
    // The hint part is left out when the hint is empty, which is how the two buttons without one
    // end at "tab stop".
    lines.push_back("button \"" + g.caption + "\" " + describe(g.bounds) + "; " + describe(g.font) +
                    tab(g.tabStop) + (g.hint.empty() ? "" : "; hint " + g.hint));
  }
  for (const auto& l : form.labels) {
    const ui::LabelOptions& o2 = l->options;
    lines.push_back("label \"" + o2.text + "\" " + describe(o2.bounds) + "; " + describe(o2.font) +
                    (o2.autoSize ? " auto-size" : "") + (o2.rightJustify ? " right" : "") +
                    (o2.accessibleName.empty() ? "" : "; read as " + o2.accessibleName));
  }
  for (const auto& e : form.edits) {
    lines.push_back("edit \"" + e->options.text + "\" " + describe(e->options.bounds) + "; " +
                    describe(e->options.font) + tab(e->options.tabStop));
  }
  for (const auto& c : form.lists) {
    lines.push_back("list " + describe(c->options.bounds) + "; " + describe(c->options.font) +
                    tab(c->options.tabStop) + "; " + std::to_string(c->options.dropDownCount) +
                    " rows");
  }
  for (const auto& m : form.memos) {
    lines.push_back("memo " + describe(m->options.bounds) + "; " + describe(m->options.font) +
                    tab(m->options.tabStop) + (m->options.verticalScrollBar ? " scroll bar" : "") +
                    (m->options.wordWrap ? " word wrap" : ""));
  }
  for (const auto& t : form.timers) {
    lines.push_back("timer " + std::to_string(t->interval) + " ms" +
                    (t->enabled() ? " on" : " off"));
  }
  return lines;
}

class WindowLayout : public AppFixture {
 protected:
  void SetUp() override {
    // The layout as created, before the creation handlers change captions and place.
    form3 = std::make_unique<TForm3>(app);
    // The second form takes the first by reference, so form3 has to exist before this line.
    form4 = std::make_unique<TForm4>(app, *form3);
  }
};

TEST_F(WindowLayout, MainWindowAsCreated) {
  const std::string hint = "右クリックにてショートカットキーの設定が可能です";
  // The caption macro is joined to its neighbours as adjacent literals, so it has to expand to a
  // string literal. A std::string there would not compile.
  EXPECT_EQ(describeForm(mainForm()),
            (std::vector<std::string>{
                "form \"" HAYAMIRU_TEST_CAPTION "\" 306x46 single at 0,0 topmost; Tahoma 11",
                "button \"スタート\" 0,1 50x44; Meiryo UI 12 bold shift-jis; hint " + hint,
                "button \"ストップ\" 51,1 50x44; Meiryo UI 12 bold shift-jis; hint " + hint,
                "button \"結果コピー\" 218,1 50x44; Tahoma 12 bold tab stop",
                "button \"リセット\" 269,1 35x44; Tahoma 12 bold tab stop",
                "label \"00:00:00.000\" 105,1 110x20; Meiryo UI 16 shift-jis auto-size right; "
                "read as 経過時間",
                "edit \"edtNAME\" 105,22 110x21; Tahoma 11",
                "timer 300 ms off",
            }));
}

TEST_F(WindowLayout, ControlsAreMadeInTabOrder) {
  // Here the edit stands between the label and the last two buttons, an order the grouped
  // description above would hide. Lists, memo and timer are recorded by kind alone, so exchanging
  // the two lists would go unnoticed here and show only in their bounds.
  EXPECT_EQ(
      mainForm().creationOrder,
      (std::vector<std::string>{"button スタート", "button ストップ", "label 00:00:00.000",
                                "edit edtNAME", "button 結果コピー", "button リセット", "timer"}));
  EXPECT_EQ(dialog().creationOrder,
            (std::vector<std::string>{"label 同時押し補助キー", "label スタート/ストップ用キー",
                                      "list", "list", "memo"}));
}

TEST_F(WindowLayout, DialogAsCreated) {
  // "at 0,0" is the place in the options, not where the dialog appears; the centring is only
  // named, by "on main form". No line says "tab stop", so giving one of these lists or the memo a
  // tab stop fails the test.
  EXPECT_EQ(describeForm(dialog()),
            (std::vector<std::string>{
                "form \"スタート/ストップボタンを操作\" 266x249 dialog on main form at 0,0; "
                "Tahoma 11",
                "label \"同時押し補助キー\" 8,11 96x17; Meiryo UI 13 shift-jis auto-size",
                "label \"スタート/ストップ用キー\" 8,45 117x17; Meiryo UI 13 shift-jis auto-size",
                "list 136,8 120x25; Meiryo UI 13 shift-jis; 8 rows",
                "list 136,42 120x25; Meiryo UI 13 shift-jis; 8 rows",
                "memo 8,80 248x160; Meiryo UI 12 shift-jis scroll bar word wrap",
            }));
}

}  // namespace
}  // namespace hayamiru::tests
