// The whole program, runHayamiru, on the Qt back end: the windows worked the way a user works
// them, the settings file on disk, the clipboard, and the hot key as the desktop delivers it.

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "backend_fixture.h"
#include "hayamiru/core/hot_key_instructions.h"
#include "hayamiru/core/hot_key_tables.h"
#include "program_support.h"
#include "support/caption.h"
#include "support/failing_creation_application.h"

namespace hayamiru::tests {
namespace {

constexpr unsigned kF5 = 0x74;

class Program : public BackendFixture {
 protected:
  QString settingsPath() const { return settingsPathOf(app); }
  void writeSettings(const QByteArray& bytes) { writeSettingsOf(app, bytes); }
  QByteArray settingsBytes() const { return settingsBytesOf(app); }

  int runProgram(const std::function<void()>& script) {
    return runScripted(app, [&](QWidget* window) {
      main = window;
      script();
    });
  }

  QAbstractButton* button(const char* caption) {
    return buttonNamed(main, QString::fromUtf8(caption));
  }
  QString display() const { return displayOf(main); }
  QLineEdit* nameBox() const { return main->findChild<QLineEdit*>(); }
  std::string availability() const { return availabilityOf(main); }

  QWidget* main = nullptr;
};

TEST_F(Program, FirstStartShowsTheResetPictureCentredAndCloseSavesPositionAndName) {
  const int code = runProgram([&] {
    EXPECT_EQ(main->size(), QSize(306, 46));
    EXPECT_TRUE(main->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Centred on the work area, floored as on Windows, by the size known before the window
    // is first shown: the window manager's frame comes only then.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = main->frameGeometry();
    EXPECT_EQ(frame.x(), (area.width() - 306) / 2);
    EXPECT_EQ(frame.y(), (area.height() - 46) / 2);

    EXPECT_EQ(availability(), "S---");
    EXPECT_EQ(display(), QStringLiteral("00:00:00.000"));
    const QRect label = main->findChild<QLabel*>()->geometry();
    EXPECT_EQ(label.x() + label.width(), 215);
    EXPECT_EQ(nameBox()->text(), QStringLiteral("名無しさんチーム"));
    EXPECT_EQ(button("計測\nスタート")->toolTip(),
              QStringLiteral("右クリックにてショートカットキーの設定が可能です"));
    EXPECT_TRUE(button("結果\nCOPY")->toolTip().isEmpty());
    // Nothing written before the close; not even the settings folder is there yet.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(settingsPath()).path()));

    main->move(123, 45);
    nameBox()->setText(QStringLiteral("チームB"));
    main->close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(settingsBytes(), QByteArray("\xEF\xBB\xBF[System]\r\nForm1Top=45\r\nForm1Left=123\r\n"
                                        "NAME=チームB\r\n\r\n"));
  EXPECT_TRUE(errors.shown.empty());
}

TEST_F(Program, ButtonsAndTheHotKeyRunStopContinueAndCopy) {
  writeSettings("[System]\r\nKey2AddNumber=3\r\nKey2Number=6\r\nNAME=チームA\r\n");
  const int code = runProgram([&] {
    EXPECT_TRUE(hotKeys->held.contains({core::kModAlt, kF5}));

    clickOn(button("計測\nスタート"));
    EXPECT_EQ(availability(), "-E--");
    EXPECT_TRUE(QTest::qWaitFor([&] { return display() != QStringLiteral("00:00:00.000"); }, 2000));

    EXPECT_TRUE(hotKeys->press(core::kModAlt, kF5));
    EXPECT_EQ(availability(), "S-CR");
    const QString frozen = display();
    QTest::qWait(400);
    EXPECT_EQ(display(), frozen);

    clickOn(button("結果\nCOPY"));
    const QString line = QGuiApplication::clipboard()->text();
    const QRegularExpression expected(
        QStringLiteral("^チームAのただいまの記録 『 \\d\\d\\.\\d\\d\\d秒 "
                       "』　\\(\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d　ハヤミル 1\\.40 調べ\\)$"));
    EXPECT_TRUE(expected.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(line.contains(frozen.mid(6)));  // the same seconds and milliseconds

    // The hot key continues the stopped run from the frozen time.
    EXPECT_TRUE(hotKeys->press(core::kModAlt, kF5));
    EXPECT_EQ(availability(), "-E--");
    EXPECT_TRUE(QTest::qWaitFor([&] { return display() > frozen; }, 2000));
    clickOn(button("計測\nストップ"));
    clickOn(button("リセ\nット"));
    EXPECT_EQ(availability(), "S---");
    EXPECT_EQ(display(), QStringLiteral("00:00:00.000"));
    main->close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(hotKeys->held.empty());  // released when the program ended
}

TEST_F(Program, RightPressOpensTheDialogWhoseChoiceTakesEffectWhenItCloses) {
  const int code = runProgram([&] {
    EXPECT_TRUE(hotKeys->held.empty());
    bool sawDialog = false;
    whenModal([&](QWidget* dialog) {
      sawDialog = true;
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("スタート/ストップボタンを操作"));
      EXPECT_FALSE(main->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
      const QList<QComboBox*> lists = dialog->findChildren<QComboBox*>();
      ASSERT_EQ(lists.size(), 2);
      QComboBox* modifiers = lists[0];
      QComboBox* keys = lists[1];
      EXPECT_EQ(modifiers->count(), 4);
      EXPECT_EQ(keys->count(), 29);
      EXPECT_EQ(modifiers->currentText(), QStringLiteral("なし"));
      EXPECT_EQ(keys->currentText(), QStringLiteral("キーで操作しない"));
      EXPECT_EQ(keys->itemText(28), QStringLiteral("PrtSc"));
      const QString instructions = dialog->findChild<QPlainTextEdit*>()->toPlainText();
      const QString linuxText =
          QString::fromStdString(core::hotKeyInstructionTextFor(core::HotKeyMechanism::X11))
              .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      EXPECT_EQ(instructions, linuxText + u'\n');
      const auto* memo = dialog->findChild<QPlainTextEdit*>();
      EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
      EXPECT_EQ(memo->cursorForPosition(QPoint(4, 4)).blockNumber(), 0)
          << "the instruction text does not open at its first line";

      // Chosen with the keyboard: every step is saved at once, nothing is registered yet.
      modifiers->setFocus();
      for (int i = 0; i < 3; ++i) {
        QTest::keyClick(modifiers, Qt::Key_Down);
      }
      keys->setFocus();
      for (int i = 0; i < 6; ++i) {
        QTest::keyClick(keys, Qt::Key_Down);
      }
      EXPECT_EQ(keys->currentText(), QStringLiteral("F5"));
      EXPECT_TRUE(settingsBytes().contains("Key2AddNumber=3\r\nKey2Number=6\r\n"));
      EXPECT_TRUE(hotKeys->held.empty());
      // The main window keeps counting and takes no clicks meanwhile.
      EXPECT_EQ(availability(), "-E--");
      clickOn(button("計測\nストップ"));
      EXPECT_EQ(availability(), "-E--");
      dialog->close();
    });
    clickOn(button("計測\nスタート"));  // a run in progress while the dialog shows
    pressOn(button("計測\nストップ"), Qt::RightButton);
    releaseOn(button("計測\nストップ"), Qt::RightButton);
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(main->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(hotKeys->held.contains({core::kModAlt, kF5}));
    EXPECT_EQ(availability(), "-E--");  // the right press was no click
    EXPECT_TRUE(hotKeys->press(core::kModAlt, kF5));
    EXPECT_EQ(availability(), "S-CR");
    main->close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(errors.shown.empty());
}

TEST_F(Program, AssistiveTechnologyReadsAFrameAndADialogAndTheBlockedFrameNotSensitive) {
  const auto accessible = [](QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
  };
  const int code = runProgram([&] {
    QAccessibleInterface* frame = accessible(main);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);  // a frame to AT-SPI
    EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral(HAYAMIRU_TEST_CAPTION));
    EXPECT_FALSE(frame->state().disabled);
    QAccessibleInterface* display = accessible(main->findChild<QLabel*>());
    EXPECT_EQ(display->text(QAccessible::Name), QStringLiteral("経過時間 00:00:00.000"));

    bool sawDialog = false;
    whenModal([&](QWidget* dialog) {
      sawDialog = true;
      EXPECT_EQ(accessible(dialog)->role(), QAccessible::Dialog);
      EXPECT_FALSE(accessible(dialog)->state().disabled);
      EXPECT_TRUE(frame->state().disabled) << "the blocked main window reads as sensitive";
      dialog->close();
    });
    pressOn(button("計測\nスタート"), Qt::RightButton);
    releaseOn(button("計測\nスタート"), Qt::RightButton);
    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(frame->state().disabled);
    main->close();
  });
  EXPECT_EQ(code, 0);
}

TEST_F(Program, UnreadableSettingsAreReportedAndTheStoredLayoutShows) {
  writeSettings("[System]\r\nNAME=\x82\xA0\r\n");  // Shift-JIS, not UTF-8
  const int code = runProgram([&] {
    EXPECT_EQ(main->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(availability(), "SECR");
    EXPECT_NE(button("スタート"), nullptr);  // the one-line caption of the stored layout
    EXPECT_EQ(nameBox()->text(), QStringLiteral("edtNAME"));
    EXPECT_TRUE(hotKeys->held.empty());
    main->close();  // the close cannot save either
    EXPECT_TRUE(main->isVisible());
    QFile::remove(settingsPath());
    main->close();
  });
  EXPECT_EQ(code, 0);
  // The main window's creation, the dialog's, then the first close.
  ASSERT_EQ(errors.shown.size(), 3u);
  EXPECT_EQ(errors.shown[0].title, app.title());
  EXPECT_EQ(errors.shown[0].text, errors.shown[1].text);
  EXPECT_EQ(errors.shown[0].text, errors.shown[2].text);
}

TEST_F(Program, CloseThatCannotWriteIsReportedAndTheWindowStaysUntilItCan) {
  // A folder where the file should be: loading reads it as no file, saving fails.
  ASSERT_TRUE(QDir().mkpath(settingsPath()));
  const int code = runProgram([&] {
    main->close();
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_NE(errors.shown[0].text.find("を作成できません"), std::string::npos)
        << errors.shown[0].text;
    ASSERT_TRUE(QDir(settingsPath()).removeRecursively());
    main->close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(settingsBytes().contains("NAME=名無しさんチーム"));
}

TEST_F(Program, WindowThatCannotBeMadeShowsTheRunTimeErrorBoxAndGivesExitCodeOne) {
  FailingCreationApplication failing(app, 2);  // the dialog
  const Watchdog watchdog(30000);
  EXPECT_EQ(runHayamiru(failing), 1);
  ASSERT_EQ(errors.shown.size(), 1u);
  EXPECT_EQ(errors.shown[0].title, "アプリケーションエラー");
  const std::string module =
      QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
  EXPECT_EQ(errors.shown[0].text, "モジュール " + module +
                                      " のダイアログの作成中に例外 runtime_error が発生しました。"
                                      "\n\nウィンドウを作成できません.");
  EXPECT_EQ(errors.shown[0].icon, QMessageBox::Critical);
  EXPECT_EQ(errors.shown[0].buttonCount, 1);
  const QWidget* mainWindow = topLevelTitled(QStringLiteral(HAYAMIRU_TEST_CAPTION));
  EXPECT_TRUE(mainWindow == nullptr || !mainWindow->isVisible());
}

// The session manager's last word (Qt makes it a quit request) and SIGTERM end the program
// the same way: the shutdown runs, nothing is saved, and the process ends with exit code 0.
// Ctrl+C in the terminal the program was started from (SIGINT) and the terminal closed
// (SIGHUP) end it as a close of its main window does: what the close writes is written, the
// hot key given back, exit code 0.
struct SessionEndCase {
  const char* how;
  int signal;  // 0: the session manager's quit request
  const char* expected;
};

class ProgramSessionEnd : public Program, public ::testing::WithParamInterface<SessionEndCase> {};

TEST_P(ProgramSessionEnd, ShutsDownGivesTheKeyBackAndExitsWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const SessionEndCase& c = GetParam();
  const QByteArray stored("[System]\r\nKey2Number=6\r\n");
  const auto session = [&] {
    writeSettings(stored);
    const auto report = [&] {
      std::fprintf(stderr, "held %zu, file %s\n", hotKeys->held.size(),
                   settingsBytes() == stored                  ? "unchanged"
                   : settingsBytes().contains("NAME=チームB") ? "saved"
                                                              : "changed");
    };
    const int code = runProgram([&] {
      const auto shutDown = app.onEndSession;
      app.onEndSession = [&, shutDown] {
        shutDown();
        report();
      };
      nameBox()->setText(QStringLiteral("チームB"));
      if (c.signal != 0) {
        ::raise(c.signal);
      } else {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
      }
    });
    // Only a close comes back from the run; the session's end has ended the process by then.
    // Ended as the program's own exit does after its shutdown, the test's objects left as
    // they are.
    report();
    std::fflush(nullptr);
    std::_Exit(code);
  };
  EXPECT_EXIT(session(), ::testing::ExitedWithCode(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramSessionEnd,
    ::testing::Values(SessionEndCase{"SIGTERM", SIGTERM, "held 0, file unchanged"},
                      SessionEndCase{"SessionManager", 0, "held 0, file unchanged"},
                      SessionEndCase{"SIGINT", SIGINT, "held 0, file saved"},
                      SessionEndCase{"SIGHUP", SIGHUP, "held 0, file saved"}),
    [](const auto& testInfo) { return std::string(testInfo.param.how); });

TEST_F(Program, SettingsFolderThatCannotBeMadeIsACreateErrorUntilItCan) {
  // A file where the settings folder should be.
  const QString folder = QFileInfo(settingsPath()).path();
  {
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  const int code = runProgram([&] {
    main->close();
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text.rfind(
                  "ファイル \"" + settingsPath().toStdString() + "\" を作成できません。", 0),
              0u)
        << errors.shown[0].text;
    ASSERT_TRUE(QFile::remove(folder));
    main->close();  // now the folder is made and the file saved into it
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_TRUE(settingsBytes().contains("NAME=名無しさんチーム"));
}

}  // namespace
}  // namespace hayamiru::tests
