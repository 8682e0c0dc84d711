// The controls of the Qt back end, worked through the window system's input path.

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "backend_fixture.h"
#include "hayamiru/core/errors.h"
#include "layout.h"

namespace hayamiru::tests {
namespace {

// Exercises the Qt controls in a real, shown window. Each test adds a control through the `ui`
// interface, finds the Qt widget behind it and compares the two views: text, focus policy, grabbed
// pixels or painted areas. `Controls` supplies the form, and the display tests add an
// application-wide event filter that records layout and paint requests. `GlassButtons` builds on
// the same form with a button whose handlers write what they hear into a list, so that the order
// of press, look and click can be checked against simulated mouse and key input.
class Controls : public BackendFixture {
 protected:
  // The window has to be on screen before a test paints, grabs or sends input. A failed assertion
  // here also keeps the test body from running.
  void SetUp() override {
    form = makeForm(mainOptions());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window()));
  }

  // Being a member of the derived class, the form is destroyed before the application object held
  // by the base fixture, as Qt requires of widgets.
  std::unique_ptr<qt::QtForm> form;
};

TEST_F(Controls, ListIsASelectOnlyBoxThatOpensToItsRowCount) {
  ui::ComboBox& list = form->addComboBox(layout::modifierList());
  for (const char* item : {"なし", "Shift", "Ctl", "Alt"}) {
    list.addItem(item);
  }
  // The search goes by type and returns one match, so a test using it adds a single control of
  // that kind.
  auto* box = form->window()->findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isEditable());
  // Only four items were added, so the eight is the box's limit for the opened list and not its
  // item count.
  EXPECT_EQ(box->maxVisibleItems(), 8);
  EXPECT_EQ(box->focusPolicy(), Qt::ClickFocus);  // not a tab stop
}

TEST_F(Controls, OpenedListShowsEightRowsBelowTheBoxAndScrolls) {
  ui::ComboBoxOptions options;
  options.bounds = {136, 42, 120, 25};
  options.font = {"Meiryo UI", 13, false, ui::Charset::ShiftJis};
  ui::ComboBox& list = form->addComboBox(options);
  // With 29 items against eight visible rows, the list has to scroll.
  for (int i = 0; i < 29; ++i) {
    list.addItem("キー" + std::to_string(i));
  }
  // Some styles open the list with the current row lying over the box. With row 20 chosen, that
  // would lift the list's top above the box and fail the position check at the end.
  list.setItemIndex(20);
  auto* box = form->window()->findChild<QComboBox*>();
  box->showPopup();
  QAbstractItemView* view = box->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
  // The hint is -1 when the view has no such row, so it is checked before it is used as a divisor.
  const int row = view->sizeHintForRow(0);
  ASSERT_GT(row, 0);
  // Integer division allows a remainder smaller than one row: with rows of 20 pixels, heights from
  // 160 to 179 all count as eight.
  EXPECT_EQ(view->viewport()->height() / row, 8);
  // One pixel of overlap between the list and the lower edge of the box is tolerated.
  EXPECT_GE(view->window()->geometry().top(),
            box->mapToGlobal(QPoint(0, box->height())).y() - 1);  // below the box
  box->hidePopup();
}

TEST_F(Controls, MemoAppendsLinesAndReadsThemBackWithWindowsLineBreaks) {
  ui::MemoOptions options;
  options.bounds = {8, 80, 248, 160};
  options.font = {"Meiryo UI", 12, false, ui::Charset::ShiftJis};
  ui::Memo& memo = form->addMemo(options);
  memo.addLine("一行目\r\n\r\n三行目");
  memo.addLine("次");
  // One call may carry several lines, the empty one included, and each call ends its text with a
  // line break. That is why the text read back ends in "\r\n" although neither argument did.
  EXPECT_EQ(memo.text(), "一行目\r\n\r\n三行目\r\n次\r\n");
  memo.clear();
  EXPECT_EQ(memo.text(), "");

  auto* box = form->window()->findChild<QPlainTextEdit*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // The memo's background takes the window's own colour instead of the usual white of an input
  // field.
  EXPECT_EQ(box->palette().color(QPalette::Base),
            form->window()->palette().color(QPalette::Window));
}

TEST_F(Controls, EditHoldsItsTextAndIsReachedByClickNotByTab) {
  ui::EditOptions options;
  options.bounds = {105, 22, 110, 21};
  options.text = "edtNAME";
  options.tabStop = false;
  ui::Edit& edit = form->addEdit(options);
  EXPECT_EQ(edit.text(), "edtNAME");
  edit.setText("チームA");
  auto* box = form->window()->findChild<QLineEdit*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QStringLiteral("チームA"));
  // Typing goes straight to the widget, so the next check shows that `text()` reads the live
  // contents and not the string last set. The "!" lands at the end because setting the text leaves
  // the cursor there.
  QTest::keyClicks(box, QStringLiteral("!"));
  EXPECT_EQ(edit.text(), "チームA!");
  EXPECT_EQ(box->focusPolicy(), Qt::ClickFocus);
}

// Every paint and layout request of the application's widgets, the painted areas in the
// coordinates of `window`.
class RepaintWatch final : public QObject {
 public:
  // A filter on the application object sees the events of every widget before they are delivered,
  // so an instance must be created after the application and go before it.
  explicit RepaintWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~RepaintWatch() override { qApp->removeEventFilter(this); }
  RepaintWatch(const RepaintWatch&) = delete;
  RepaintWatch& operator=(const RepaintWatch&) = delete;

  // Layout requests are recorded for widgets of any window, paints only for those inside the
  // watched one. Separate dirty patches of one paint are merged into their bounding rectangle, so
  // the recorded width includes unchanged pixels between them. Returning false lets each event go
  // on to its receiver.
  bool eventFilter(QObject* receiver, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget != nullptr && event->type() == QEvent::LayoutRequest) {
      laidOut.push_back(widget->metaObject()->className());
    } else if (widget != nullptr && event->type() == QEvent::Paint && widget->window() == window_) {
      const QRect area = static_cast<QPaintEvent*>(event)->region().boundingRect();
      painted.push_back({widget, QRect(widget->mapTo(window_, area.topLeft()), area.size())});
    }
    return false;
  }

  bool paintedWidget(const QWidget* widget) const {
    return std::any_of(painted.begin(), painted.end(),
                       [widget](const auto& paint) { return paint.first == widget; });
  }

  std::vector<std::string> laidOut;
  std::vector<std::pair<const QWidget*, QRect>> painted;

 private:
  QWidget* window_;
};

// The running display's tick: its new text repaints the digits that changed, inside the
// display, and nothing in the window is laid out again.
TEST_F(Controls, NewDisplayTextRepaintsOnlyItsChangedDigitsAndLaysOutNothing) {
  ui::Label& display = form->addLabel(layout::display());
  auto* label = form->window()->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  RepaintWatch watch(form->window());
  // The first text gets the initial full paint out of the way, so the loop measures only changes
  // from one twelve-character text to the next. The display's rectangle is read after this, once
  // pending layout work has been delivered.
  display.setText("00:00:01.234");
  ASSERT_TRUE(QTest::qWaitFor([&] { return watch.paintedWidget(label); }));
  QCoreApplication::sendPostedEvents();
  const QRect own(label->mapTo(form->window(), QPoint()), label->size());

  for (const char* text : {"00:00:01.567", "00:00:01.890", "00:00:02.123"}) {
    watch.laidOut.clear();
    watch.painted.clear();
    display.setText(text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.paintedWidget(label); })) << text;
    // A layout request would be posted with the text, before the repaint; here it would be
    // delivered at the latest.
    QCoreApplication::sendPostedEvents();
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the class names of the widgets laid out.
    EXPECT_EQ(watch.laidOut, std::vector<std::string>{}) << text;
    for (const auto& [widget, area] : watch.painted) {
      EXPECT_TRUE(own.contains(area))
          << text << ": " << widget->metaObject()->className() << " painted outside the display";
      // At most the last four of twelve characters changed: "00:00:0" is not drawn again.
      EXPECT_LT(area.width(), own.width() / 2) << text;
    }
    EXPECT_EQ(display.text(), text);
  }
}

// What the window shows after many ticks, each drawing only the digits that changed: the
// picture of the last text as a plain label draws it, with no digit of an earlier one left.
TEST_F(Controls, DisplayOnScreenAfterManyTicksIsThePlainLabelOfItsLastText) {
  ui::Label& display = form->addLabel(layout::display());
  auto* label = form->window()->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  RepaintWatch watch(form->window());
  const char* last = nullptr;
  for (const char* text : {"00:00:00.000", "00:00:00.301", "00:00:00.602", "00:00:09.999",
                           "00:00:10.300", "00:59:59.700", "01:00:00.001", "01:00:00.301"}) {
    watch.painted.clear();
    display.setText(text);
    // Without waiting for each paint, Qt would merge the updates and draw only the last text, and
    // the intermediate steps would go untested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.paintedWidget(label); })) << text;
    last = text;
  }
  const QRect own(label->mapTo(form->window(), QPoint()), label->size());
  // The picture is taken from the screen because grabbing the widget would draw it afresh and hide
  // any digit left over from an earlier partial repaint.
  const QImage shown =
      form->window()
          ->screen()
          ->grabWindow(form->window()->winId(), own.x(), own.y(), own.width(), own.height())
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
  // The reference label is made only after the screen picture is taken. As a child added to a
  // window already shown it stays hidden, but `grab()` renders it all the same, and the window
  // owns it.
  auto* plain = new QLabel(form->window());
  plain->setTextFormat(label->textFormat());
  plain->setFont(label->font());
  plain->setAlignment(label->alignment());
  plain->setGeometry(label->geometry());
  plain->setText(QString::fromLatin1(last));
  // Both pictures are converted to the same format because images of different formats do not
  // compare equal.
  EXPECT_EQ(shown, plain->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// The running display draws its digits from glyphs shaped once; on screen it must be the
// label Qt would draw, pixel for pixel, for the first text and for every one after it.
TEST_F(Controls, DisplayLooksAsAPlainLabelOfItsTextAtEveryTick) {
  ui::Label& display = form->addLabel(layout::display());
  auto* label = form->window()->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  auto* plain = new QLabel(form->window());
  plain->setTextFormat(label->textFormat());
  plain->setFont(label->font());
  plain->setAlignment(label->alignment());
  // Besides ordinary ticks, the list holds texts shorter and longer than twelve characters and
  // ends with the first text again, so that nothing kept from the texts between may alter its
  // picture.
  for (const char* text : {"00:00:00.000", "00:00:01.234", "00:00:56.789", "00:01:00.000",
                           "12:34:56.789", "1", "100:00:00.00000", "00:00:00.000"}) {
    display.setText(text);
    plain->setText(QString::fromLatin1(text));
    // The geometry is read again for each text so that both pictures have the same size even if
    // the text resized the display. The shift of 24 pixels moves only the position, which a grab
    // does not show.
    plain->setGeometry(label->geometry().translated(0, 24));
    EXPECT_EQ(label->grab().toImage().convertToFormat(QImage::Format_RGB32),
              plain->grab().toImage().convertToFormat(QImage::Format_RGB32))
        << text;
  }
}

// Presses and releases on a glass button, and what the program hears of them.
class GlassButtons : public Controls {
 protected:
  ui::GlassButton& addButton(bool tabStop, ui::Rect bounds = {0, 1, 50, 44}) {
    ui::GlassButtonOptions options;
    options.bounds = bounds;
    options.font = {"Meiryo UI", 12, true, ui::Charset::ShiftJis};
    options.caption = "計測\r\nスタート";
    options.hint = "右クリックにてショートカットキーの設定が可能です";
    options.tabStop = tabStop;
    ui::GlassButton& button = form->addGlassButton(options);
    // The handler keeps a pointer so that it can look at this very button while the press is being
    // reported.
    ui::GlassButton* self = &button;
    button.onMouseDown = [this, self](ui::MouseButton which) {
      heard.push_back(which == ui::MouseButton::Left    ? "down left"
                      : which == ui::MouseButton::Right ? "down right"
                                                        : "down middle");
      // Sampled inside the handler, this records the look at the moment the program hears of the
      // press, before control returns to the widget.
      glowAtMouseDown = glowing(*self);
    };
    button.onClick = [this] { heard.push_back("click"); };
    return button;
  }

  // Finds the widget by the button's current caption, with "\r\n" turned into the widget's "\n".
  // Two buttons therefore need different captions, and a caption containing "&" cannot be found
  // this way because the widget's text doubles it.
  QAbstractButton* widgetOf(const ui::GlassButton& button) {
    return buttonNamed(form->window(), QString::fromStdString(button.caption())
                                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }

  // The light-blue glow at the middle of the lower edge, as the screen shows it.
  bool glowing(const ui::GlassButton& button) {
    // In a grey or white pixel red and blue are equal, so the difference is 0. A light blue such
    // as (180, 220, 255) gives 75 and passes the limit of 40. The sample lies a few pixels up to
    // stay clear of the border.
    const QImage face = widgetOf(button)->grab().toImage();
    const QColor bottom = face.pixelColor(face.width() / 2, face.height() - 4);
    return bottom.blue() - bottom.red() > 40;
  }

  // The darkest pixel inside the borders: the caption's colour.
  int darkestCaptionPixel(const ui::GlassButton& button) {
    // Three pixels are left out on each side so that a dark border is not taken for the caption.
    const QImage face = widgetOf(button)->grab().toImage();
    int darkest = 255;
    for (int y = 3; y < face.height() - 3; ++y) {
      for (int x = 3; x < face.width() - 3; ++x) {
        darkest = std::min(darkest, qGray(face.pixel(x, y)));
      }
    }
    return darkest;
  }

  std::vector<std::string> heard;
  // Starts as true so that finding it false proves the press handler ran and saw no glow.
  bool glowAtMouseDown = true;
};

TEST_F(GlassButtons, PressComesFirstThenThePressedLookThenTheClickOnRelease) {
  ui::GlassButton& button = addButton(false);
  QAbstractButton* widget = widgetOf(button);
  ASSERT_NE(widget, nullptr);
  pressOn(widget, Qt::LeftButton);
  EXPECT_FALSE(glowAtMouseDown);
  EXPECT_TRUE(glowing(button));
  EXPECT_EQ(heard, (std::vector<std::string>{"down left"}));
  releaseOn(widget, Qt::LeftButton);
  EXPECT_FALSE(glowing(button));
  EXPECT_EQ(heard, (std::vector<std::string>{"down left", "click"}));
}

TEST_F(GlassButtons, GlowFollowsTheHeldLeftButtonOutAndBackAndNeverTheKeyboard) {
  // The button is a tab stop because the second half of the test needs it to hold the focus.
  ui::GlassButton& button = addButton(true);
  QAbstractButton* widget = widgetOf(button);
  QWindow* window = widget->window()->windowHandle();
  pressOn(widget, Qt::LeftButton);
  EXPECT_TRUE(glowing(button));
  // The button is 50 pixels wide, so 120 pixels right of its centre is well outside it. The moves
  // arrive through the event loop, hence the waiting.
  QTest::mouseMove(window, centreInWindow(widget) + QPoint(120, 0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !glowing(button); }, 1000)) << "glows outside";
  QTest::mouseMove(window, centreInWindow(widget));
  EXPECT_TRUE(QTest::qWaitFor([&] { return glowing(button); }, 1000)) << "back over it";
  releaseOn(widget, Qt::LeftButton);
  EXPECT_FALSE(glowing(button));

  widget->setFocus();
  heard.clear();
  // Space clicks on release and reports no mouse press, so "click" stands alone in the list.
  QTest::keyPress(widget, Qt::Key_Space);
  EXPECT_FALSE(glowing(button)) << "Space held";
  QTest::keyRelease(widget, Qt::Key_Space);
  EXPECT_EQ(heard, (std::vector<std::string>{"click"}));
}

TEST_F(GlassButtons, EnterOnAFocusedButtonClicksAtOnceAndItsRepeatsDoNot) {
  ui::GlassButton& button = addButton(true);
  QAbstractButton* widget = widgetOf(button);
  widget->setFocus();
  ASSERT_TRUE(widget->hasFocus());
  QTest::keyPress(widget, Qt::Key_Return);
  EXPECT_EQ(heard, (std::vector<std::string>{"click"}));
  // The last argument marks the event as an auto-repeat, as a held key produces it. It is sent by
  // hand because `QTest::keyPress` makes only fresh presses.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(widget, &repeat);
  QTest::keyRelease(widget, Qt::Key_Return);
  EXPECT_EQ(heard, (std::vector<std::string>{"click"}));
  // The keypad's Enter has a key code of its own, apart from Return, and must click as well.
  QTest::keyClick(widget, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(heard, (std::vector<std::string>{"click", "click"}));
}

TEST_F(GlassButtons, HintShowsWhileTheWindowIsNotActive) {
  ui::GlassButton& button = addButton(false);
  QWidget other;
  other.setGeometry(600, 400, 100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(form->window()->isActiveWindow());
  // Onto the button from elsewhere: an earlier test may have left the pointer over it.
  QTest::mouseMove(form->window()->windowHandle(), QPoint(200, 40));
  QTest::mouseMove(form->window()->windowHandle(), centreInWindow(widgetOf(button)));
  // Tooltips appear only after a delay, and by default Qt shows none for a window that is not
  // active, so the wait succeeds only if the button's window asks for them.
  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("右クリックにてショートカットキーの設定が可能です"));
  QToolTip::hideText();
}

TEST_F(GlassButtons, OnlyALeftReleaseOverTheButtonClicks) {
  struct Case {
    Qt::MouseButton button;
    QPoint releaseOffset;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {Qt::RightButton, {}, {"down right"}},
      {Qt::MiddleButton, {}, {"down middle"}},
      {Qt::LeftButton, {120, 0}, {"down left"}},  // released elsewhere on the window
  };
  // One button serves all the cases, so a pressed state left behind by one of them would show up
  // in the next.
  ui::GlassButton& button = addButton(false);
  QAbstractButton* widget = widgetOf(button);
  for (const Case& c : cases) {
    heard.clear();
    pressOn(widget, c.button);
    // The right and middle buttons are reported to the program but do not change the look.
    EXPECT_EQ(glowing(button), c.button == Qt::LeftButton);
    releaseOn(widget, c.button, c.releaseOffset);
    EXPECT_EQ(heard, c.expected) << c.button;
    EXPECT_FALSE(glowing(button));
  }
}

TEST_F(GlassButtons, DisabledButtonTakesNoInputAndDrawsItsCaptionGrey) {
  ui::GlassButton& button = addButton(false);
  QAbstractButton* widget = widgetOf(button);
  EXPECT_LT(darkestCaptionPixel(button), 40);  // black while enabled
  button.setEnabled(false);
  EXPECT_FALSE(button.enabled());
  for (const Qt::MouseButton which : {Qt::LeftButton, Qt::RightButton}) {
    clickOn(widget, which);
  }
  EXPECT_TRUE(heard.empty());
  // The darkest caption pixel must now lie between 116 and 140, a middle grey, where it was below
  // 40 before.
  EXPECT_NEAR(darkestCaptionPixel(button), 128, 12);
  button.setEnabled(true);
  clickOn(widget);
  // The list holds only the click made after enabling, so the earlier ones were dropped and not
  // kept for later.
  EXPECT_EQ(heard, (std::vector<std::string>{"down left", "click"}));
}

TEST_F(GlassButtons, OnlyTabStopButtonsTakeTheFocusAndSpaceClicksThem) {
  ui::GlassButton& plain = addButton(false);
  ui::GlassButton& tabStop = addButton(true, {218, 1, 50, 44});
  // Both buttons start with the same caption, so this one is renamed before `widgetOf` has to tell
  // them apart.
  tabStop.setCaption("結果\r\nCOPY");
  ui::EditOptions editOptions;
  editOptions.bounds = {105, 22, 110, 21};
  form->addEdit(editOptions);
  auto* edit = form->window()->findChild<QLineEdit*>();
  // The edit holds the focus first, so a button that takes it on a click is noticed by the edit
  // losing it.
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());

  clickOn(widgetOf(plain));
  EXPECT_TRUE(edit->hasFocus());
  clickOn(widgetOf(tabStop));
  EXPECT_TRUE(widgetOf(tabStop)->hasFocus());
  heard.clear();
  QTest::keyClick(widgetOf(tabStop), Qt::Key_Space);
  EXPECT_EQ(heard, (std::vector<std::string>{"click"}));
}

TEST_F(GlassButtons, CaptionHintAndBoldAreWhatAssistiveTechnologyAndTheEyeGet) {
  ui::GlassButton& button = addButton(false);
  button.setCaption("A&B\r\nスタート");
  // Qt reads a single "&" in a button's text as the mark of a shortcut letter and draws "&&" as
  // one "&". The widget therefore holds the doubled form while `caption()` returns the text as it
  // was set.
  QAbstractButton* widget = buttonNamed(form->window(), QStringLiteral("A&&B\nスタート"));
  ASSERT_NE(widget, nullptr);  // "&" is no mnemonic mark here
  EXPECT_EQ(button.caption(), "A&B\r\nスタート");
  EXPECT_EQ(widget->toolTip(), QStringLiteral("右クリックにてショートカットキーの設定が可能です"));
  EXPECT_TRUE(button.bold());
  EXPECT_TRUE(widget->font().bold());
  button.setBold(false);
  EXPECT_FALSE(button.bold());
  EXPECT_FALSE(widget->font().bold());
}

}  // namespace
}  // namespace hayamiru::tests
