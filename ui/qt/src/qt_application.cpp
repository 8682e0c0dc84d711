#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "hayamiru/core/executable_name.h"
#include "hayamiru/core/hot_key_instructions.h"
#include "hayamiru/core/user_settings.h"
#include "hayamiru/qt/qt_application.h"
#include "hayamiru/ui/error_display_text.h"
#include "hayamiru/ui/startup_timeline.h"
#include "hot_key/portal_desktop_entry.h"
#include "hot_key/toggle_service.h"
#include "qt_application_impl.h"
#include "qt_display_reach.h"
#include "qt_form.h"
#include "qt_form_accessibility.h"
#include "qt_text.h"

namespace hayamiru::qt {

namespace {

std::unique_ptr<QApplication> applicationUnlessThere(int& argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) {
    return nullptr;
  }
  return std::make_unique<QApplication>(argc, argv);
}

void showRunTimeErrorBoxOf(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("アプリケーションエラー"), toQString(text),
                  QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace

QtApplication::QtApplication(int& argc, char** argv, std::unique_ptr<GlobalHotKeys> hotKeys)
    : ownApplication_(applicationUnlessThere(argc, argv)),
      settingsFileAccess_(fileAccess_, posix::settingsFolder()),
      // `hayamiru --toggle` reaches this copy only while its loop runs.
      toggleService_(QGuiApplication::desktopFileName(),
                     [this](auto startedNs) {
                       if (!running_) {
                         return;
                       }
                       if (hotKeys_->takeToggleRequest(startedNs)) {
                         return;
                       }
                       if (onToggleRequested) {
                         onToggleRequested();
                       }
                     }),
      hotKeys_(hotKeys ? std::move(hotKeys)
                       : createGlobalHotKeys([this] { return toggleService_.serve(); })),
      executablePath_(toUtf8(QCoreApplication::applicationFilePath())),
      sessionEnd_([this] { endSession(); }, [this] { interrupted(); }) {
  // The program ends when its main window closes, not when its last window does: a dialog
  // closing while the main window is minimised must not end it.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  installFormAccessibility();
  // An entry written by an earlier run from a build tree must not hide an installed program.
  if (!QGuiApplication::desktopFileName().isEmpty()) {
    removeStaleDesktopEntry(QGuiApplication::desktopFileName());
  }
  // While the desktop asks its user about the hot key, its question is not to be hidden
  // under a window of the program's that stays on top.
  hotKeys_->onDesktopAsksChanged = [this] {
    for (QtForm* form : forms_) {
      form->applyStayOnTop();
    }
  };
  hotKeys_->onStatusChanged = [this] {
    if (onHotKeyInstructionTextChanged) {
      invoke(onHotKeyInstructionTextChanged);
    }
  };
}

QtApplication::~QtApplication() = default;

std::unique_ptr<ui::Form> QtApplication::createForm(const ui::FormOptions& options,
                                                    ui::Form* owner) {
  auto form = std::make_unique<QtForm>(*this, options, dynamic_cast<QtForm*>(owner));
  mainForm_.formCreated(*form);
  forms_.push_back(form.get());
  return form;
}

QtForm* QtApplication::mainForm() const {
  return static_cast<QtForm*>(mainForm_.get());
}

void QtApplication::run(ui::Form& mainForm) {
  mainForm_.runWith(dynamic_cast<QtForm&>(mainForm));
  mainForm.show();
  // Once the window is on its way: the bus's answer need not hold it up.
  toggleService_.serve();
  ui::markStartup(ui::StartupStep::MainWindowShown);
  running_ = true;
  QApplication::exec();
  running_ = false;
}

void QtApplication::showModal(ui::Form& form) {
  QWidget* previous = QApplication::activeWindow();
  dynamic_cast<QtForm&>(form).runModal();
  if (previous != nullptr && previous->isVisible()) {
    previous->activateWindow();
  }
}

void QtApplication::showErrorBox(const std::string& title, const std::string& text) {
  // Owned by the window in front, so that the box stays above a window that stays on top.
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr) {
    owner = QApplication::activeWindow();
  }
  if (owner == nullptr && mainForm() != nullptr && mainForm()->window()->isVisible()) {
    owner = mainForm()->window();
  }
  QMessageBox box(QMessageBox::Critical, toQString(title), toQString(text), QMessageBox::Ok, owner);
  box.exec();
}

void QtApplication::showRunTimeErrorBox(const std::string& text) {
  showRunTimeErrorBoxOf(text);
}

void QtApplication::exitProcess(int exitCode) {
  // At once, as the system ends a program: no destructors of Qt's own or of the program's run
  // after the shutdown the program has already done. What the X server was told has gone out
  // with each release; a key held outside the program goes now.
  hotKeys_->settle();
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

std::string QtApplication::settingsFilePath() const {
  return core::userSettingsPath(settingsFileAccess_.folder() + "/" +
                                std::string(core::executableFileName(executablePath_)));
}

ui::WorkArea QtApplication::workArea() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return {};
  }
  const QRect area = screen->availableGeometry();
  return {area.x(), area.y(), area.x() + area.width(), area.y() + area.height()};
}

void QtApplication::setClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::uint16_t QtApplication::globalAddAtom(std::string_view name) {
  return atoms_.add(name);
}

void QtApplication::globalDeleteAtom(std::uint16_t atom) {
  atoms_.remove(atom);
}

std::string QtApplication::hotKeyInstructionText() const {
  // Qt's Wayland platform is the one on which the program cannot keep itself above the others.
  const bool keptAboveByDesktopOnly =
      QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
  return core::hotKeyInstructionTextFor(hotKeys_->mechanism(), hotKeys_->status().utf8(),
                                        keptAboveByDesktopOnly);
}

void QtApplication::interrupted() {
  // Ended by the user as a close of the main window would end it: what the close writes is
  // written, and the shutdown gives back what the program holds. Where the window does not
  // close (a modal window is open, or the close was abandoned for an error the user has been
  // shown), the program still ends, as at the session's end.
  QtForm* main = mainForm();
  if (running_ && main != nullptr && QApplication::activeModalWidget() == nullptr) {
    main->window()->close();
    if (!main->window()->isVisible()) {
      return;
    }
  }
  endSession();
}

void QtApplication::formDestroyed(const QtForm& form) {
  mainForm_.formDestroyed(form);
  std::erase(forms_, &form);
}

void QtApplication::mainFormClosed(const QtForm& form) {
  // Only the loop of run() is ended; exit() outside it would make the next loop, a modal
  // window's for one, return at once.
  if (mainForm_.is(form) && running_) {
    QCoreApplication::exit(0);
  }
}

std::unique_ptr<ui::Application> createApplication(int& argc, char** argv) {
  std::unique_ptr<QApplication> toolkit;
  if (QCoreApplication::instance() == nullptr) {
    const std::vector<std::string> problems = unreachableDisplays(argc, argv);
    if (!problems.empty()) {
      std::cerr << (argc > 0 ? core::executableFileName(argv[0]) : "hayamiru")
                << ": ディスプレイが見つかりません。\n";
      for (const std::string& problem : problems) {
        std::cerr << "  " << problem << '\n';
      }
      return nullptr;
    }
    toolkit = std::make_unique<QApplication>(argc, argv);
  }
  // Made with the toolkit already there, so that an error of its making can still be shown.
  try {
    auto application = std::make_unique<QtApplication>(argc, argv);
    application->own(std::move(toolkit));
    return application;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    try {
      showRunTimeErrorBoxOf(ui::runTimeErrorText(
          ui::errorKindName(error),
          std::string(core::executableFileName(toUtf8(QCoreApplication::applicationFilePath()))),
          "アプリケーションの初期化中", ui::errorMessage(error, "")));
    } catch (...) {
      // The process ends with its exit code whether or not the box could be shown.
    }
    return nullptr;
  }
}

}  // namespace hayamiru::qt
