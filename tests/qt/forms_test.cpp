// The forms and services of the Qt back end.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "backend_fixture.h"
#include "hayamiru/core/errors.h"
#include "hayamiru/core/hot_key_instructions.h"
#include "hayamiru/core/hot_key_tables.h"
#include "support/caption.h"

namespace hayamiru::tests {
namespace {

using Forms = BackendFixture;

TEST_F(Forms, MainWindowIsFixedSizeWithMinimiseAndTheDialogHasOnlyClose) {
  const auto main = makeForm(mainOptions());
  const auto dialog = makeForm(dialogOptions(), main.get());
  main->show();
  dialog->show();
  // windowHandle() is null until the native window exists, so the flags below can only be read
  // once the windows are shown. This is an ASSERT because the lines after it dereference that
  // handle.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->window()));

  QWidget* mainWindow = main->window();
  EXPECT_EQ(mainWindow->size(), QSize(306, 46));
  // Equal minimum and maximum sizes are what keep the user from resizing the window; checking the
  // current size alone would not show that.
  EXPECT_EQ(mainWindow->minimumSize(), mainWindow->maximumSize());
  EXPECT_EQ(main->caption(), layout::mainWindow().caption);
  const Qt::WindowFlags mainFlags = mainWindow->windowHandle()->flags();
  EXPECT_TRUE(mainFlags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(mainFlags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(mainFlags.testFlag(Qt::WindowStaysOnTopHint));

  QWidget* dialogWindow = dialog->window();
  EXPECT_EQ(dialogWindow->size(), QSize(266, 249));
  const Qt::WindowFlags dialogFlags = dialogWindow->windowHandle()->flags();
  // Qt::Dialog includes the Qt::Window bit, so the whole type field is masked out and compared
  // instead of testing a single flag.
  EXPECT_EQ(dialogFlags & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_TRUE(dialogFlags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(dialogFlags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(dialogFlags.testFlag(Qt::WindowMaximizeButtonHint));
  // A transient of the main window: above it, and no task-bar entry of its own.
  EXPECT_EQ(dialogWindow->windowHandle()->transientParent(), mainWindow->windowHandle());
}

// A dialog the user may never open costs the start no widget: its window and controls are
// made at its first showing, in the order they were added, with what was set on them.
TEST_F(Forms, AFormMakesItsWidgetsAtItsFirstShowingWithWhatWasSetOnThem) {
  const auto main = makeForm(mainOptions());
  main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main->window()));
  // Counted once the main window is up, so that its own widgets are already in the number and a
  // later difference can only come from the dialog.
  const qsizetype widgetsBefore = QApplication::allWidgets().size();

  const auto dialog = makeForm(dialogOptions(), main.get());
  ui::EditOptions editOptions;
  editOptions.bounds = {8, 8, 100, 21};
  ui::ComboBoxOptions listOptions;
  listOptions.bounds = {8, 40, 100, 21};
  ui::MemoOptions memoOptions;
  memoOptions.bounds = {8, 70, 200, 80};
  ui::GlassButtonOptions buttonOptions;
  buttonOptions.bounds = {8, 160, 80, 30};
  buttonOptions.caption = "A";
  ui::Edit& edit = dialog->addEdit(editOptions);
  ui::ComboBox& list = dialog->addComboBox(listOptions);
  ui::Memo& memo = dialog->addMemo(memoOptions);
  ui::GlassButton& button = dialog->addGlassButton(buttonOptions);
  edit.setText("チーム");
  list.addItem("F1");
  list.addItem("F2");
  list.setItemIndex(1);
  memo.addLine("一行目");
  button.setCaption("閉じる");
  button.setEnabled(false);
  // No widget exists yet, so these reads must be answered from what the form has kept of the calls
  // above.
  EXPECT_EQ(list.itemCount(), 2);
  EXPECT_EQ(list.itemText(1), "F2");
  EXPECT_EQ(list.itemIndex(), 1);
  // The memo ends each added line with CR LF in its own text, while the widget's plain text,
  // checked after the showing, has a bare LF.
  EXPECT_EQ(memo.text(), "一行目\r\n");
  EXPECT_FALSE(dialog->visible());
  EXPECT_EQ(dialog->caption(), dialogOptions().caption);
  // The count is taken after the controls were added, set and read back, so none of those steps
  // may create a widget early.
  EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);

  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->window()));
  QWidget* window = dialog->window();
  const auto* lineEdit = window->findChild<QLineEdit*>();
  auto* box = window->findChild<QComboBox*>();
  auto* text = window->findChild<QPlainTextEdit*>();
  // The button is looked up by its later caption, so finding it also shows that setCaption
  // replaced the "A" from the options.
  QWidget* glass = buttonNamed(window, QStringLiteral("閉じる"));
  ASSERT_TRUE(lineEdit != nullptr && box != nullptr && text != nullptr && glass != nullptr);
  EXPECT_EQ(lineEdit->text(), QStringLiteral("チーム"));
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_EQ(text->toPlainText(), QStringLiteral("一行目\n"));
  EXPECT_FALSE(glass->isEnabled());
  // Tab goes in the order the controls were added.
  EXPECT_EQ(lineEdit->nextInFocusChain(), box);
  EXPECT_EQ(box->nextInFocusChain(), text);
}

// Changing window flags through QWidget hides the window and may recreate the native one. The
// handle, window id, visibility and frame are therefore recorded first and compared after each
// switch.
TEST_F(Forms, StayOnTopSwitchesWithoutANewNativeWindowOrAMove) {
  const auto main = makeForm(mainOptions());
  main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main->window()));
  QWindow* native = main->window()->windowHandle();
  const WId id = main->window()->winId();
  const QRect frame = main->window()->frameGeometry();

  // The main window starts on top, so the first pass is a real change, and off, on, off covers
  // both directions.
  for (const bool onTop : {false, true, false}) {
    main->setStayOnTop(onTop);
    EXPECT_EQ(main->stayOnTop(), onTop);
    // Read from the native window, so that a form which only remembers the setting would not pass.
    EXPECT_EQ(native->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    EXPECT_EQ(main->window()->windowHandle(), native);
    EXPECT_EQ(main->window()->winId(), id);
    EXPECT_TRUE(main->visible());
    EXPECT_EQ(main->window()->frameGeometry(), frame);
  }
}

// Its timer, hot key, placement and end are the toolkit contract's; here the blocking of the
// other windows' input, which is Qt's modality.
TEST_F(Forms, ModalDialogBlocksTheMainWindowsInput) {
  const auto main = makeForm(mainOptions());
  const auto dialog = makeForm(dialogOptions(), main.get());
  ui::GlassButtonOptions buttonOptions;
  buttonOptions.bounds = {0, 1, 50, 44};
  buttonOptions.caption = "ボタン";
  ui::GlassButton& button = main->addGlassButton(buttonOptions);
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main->window()));

  QWidget* buttonWidget = buttonNamed(main->window(), QStringLiteral("ボタン"));
  bool sawModal = false;
  // Set up before showModal, since the dialog is closed from inside this callback and the checks
  // after showModal expect it to have run.
  whenModal([&](QWidget* modal) {
    sawModal = true;
    EXPECT_EQ(modal, dialog->window());
    clickOn(buttonWidget);
    dialog->window()->close();
  });
  app.showModal(*dialog);
  // Without this check, a callback that never ran would also leave clicks at 0 and the test would
  // pass without having tried a click.
  EXPECT_TRUE(sawModal);
  EXPECT_EQ(clicks, 0);

  // The same click with the dialog closed must count, which shows that the 0 above came from the
  // modality and not from a click that misses the button.
  clickOn(buttonWidget);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Forms, HotKeyIsHeldPerIdentifierUntilUnregisteredOrTheFormGoes) {
  auto main = makeForm(mainOptions());
  const FakeHotKeys::Combination altF5{core::kModAlt, 0x74};
  main->registerHotKey(0xC000, core::kModAlt, 0x74);
  main->registerHotKey(0xC000, 0, 0x70);  // the same identifier again: refused
  // Had the second call replaced the first or been added to it, the table would hold {0, 0x70};
  // one entry that is still Alt with 0x74 rules out both.
  EXPECT_EQ(hotKeys->held.size(), 1u);
  EXPECT_TRUE(hotKeys->held.contains(altF5));

  main->onHotKey = [](std::int64_t) { throw core::Exception("ホットキーの処理で失敗"); };
  // The fake calls the handler directly and returns true only after it, so the exception has to be
  // caught on the form's side or it would leave press() and fail the test.
  EXPECT_TRUE(hotKeys->press(core::kModAlt, 0x74));
  ASSERT_EQ(errors.shown.size(), 1u);  // an error in the handler goes to the error display

  // Dropping the grab is what empties the table: its destructor erases the combination from held.
  main->unregisterHotKey(0xC000);
  EXPECT_TRUE(hotKeys->held.empty());
  main->unregisterHotKey(0xC000);  // not registered: harmless

  // Registered again so that the form still holds a grab when it is destroyed.
  main->registerHotKey(0xC000, core::kModAlt, 0x74);
  main.reset();
  EXPECT_TRUE(hotKeys->held.empty());
}

TEST_F(Forms, RefusedHotKeyIsNoErrorAndCanBeTriedAgain) {
  const auto main = makeForm(mainOptions());
  // Makes the fake's grab() return null for this combination, as when another program has it.
  hotKeys->heldElsewhere = {core::kModShift, 0x1B};
  main->registerHotKey(0xC000, core::kModShift, 0x1B);
  EXPECT_TRUE(hotKeys->held.empty());
  // Nothing was grabbed under this identifier, yet unregistering it must do no harm and leave it
  // free for the next attempt.
  main->unregisterHotKey(0xC000);
  hotKeys->heldElsewhere = {};
  main->registerHotKey(0xC000, core::kModShift, 0x1B);
  EXPECT_EQ(hotKeys->held.size(), 1u);
  EXPECT_TRUE(errors.shown.empty());
}

TEST_F(Forms, ErrorBoxIsACriticalMessageWithOneOkButton) {
  app.showErrorBox("Hayamiru", "設定ファイルを開けません.\r\n二行目");
  ASSERT_EQ(errors.shown.size(), 1u);
  EXPECT_EQ(errors.shown[0].title, "Hayamiru");
  // The CR LF given to showErrorBox arrives in the message box as a single LF.
  EXPECT_EQ(errors.shown[0].text, "設定ファイルを開けません.\n二行目");
  EXPECT_EQ(errors.shown[0].icon, QMessageBox::Critical);
  EXPECT_EQ(errors.shown[0].buttonCount, 1);
}

TEST_F(Forms, ServicesComeFromTheDesktop) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const ui::WorkArea area = app.workArea();
  EXPECT_EQ(area.left, available.left());
  EXPECT_EQ(area.top, available.top());
  // Widths are compared rather than right edges because QRect::right() is left + width - 1, one
  // less than the edge a left-plus-width area would give.
  EXPECT_EQ(area.width(), available.width());
  EXPECT_EQ(area.height(), available.height());

  // Japanese text, a full-width space and ASCII together, so that a wrong conversion between UTF-8
  // and Qt's UTF-16 would change the bytes compared.
  const std::string line =
      "名無しさんチームのただいまの記録 『 05.123秒 』　(2024/04/05 21:07　" HAYAMIRU_TEST_CAPTION
      " 調べ)";
  app.setClipboardText(line);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), line);

  // The executable is where it is; the settings file goes to the user's configuration
  // folder, named after the executable. Asking makes no folder.
  EXPECT_EQ(app.executablePath(), QCoreApplication::applicationFilePath().toStdString());
  // For an executable called forms_test the expected path ends in hayamiru/forms_test_ユーザー設定.ini.
  const std::string folder = config.path().toStdString() + "/hayamiru";
  EXPECT_EQ(app.settingsFilePath(),
            folder + "/" +
                QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString() +
                "_ユーザー設定.ini");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder)));

  const std::uint16_t atom = app.globalAddAtom("Hayamiru");
  EXPECT_EQ(app.globalAddAtom("Hayamiru"), atom);
  // Two failed calls would both give 0 and pass the equality above, so zero is ruled out
  // separately.
  EXPECT_NE(atom, 0);
  // Deleted twice because the name was added twice.
  app.globalDeleteAtom(atom);
  app.globalDeleteAtom(atom);
}

TEST_F(Forms, InstructionTextFollowsTheHotKeyMechanism) {
  // X11 is the mechanism FakeHotKeys reports unless it is constructed with another.
  EXPECT_EQ(app.hotKeyInstructionText(),
            core::hotKeyInstructionTextFor(core::HotKeyMechanism::X11));
}

}  // namespace
}  // namespace hayamiru::tests
