// The native Linux program: the same program as on Windows, on the Qt back end.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <iostream>
#include <string_view>
#include <vector>

#include "built_in_icon.h"
#include "command_line.h"
#include "hayamiru/posix/startup_timeline.h"
#include "hayamiru/qt/qt_application.h"
#include "hayamiru/qt/remote_toggle.h"
#include "hayamiru/ui/startup_timeline.h"
#include "hayamiru_program.h"

namespace {

// In a Wayland session the program runs as an X11 client of XWayland where the session has
// one: a Wayland compositor keeps no program's window above the others nor where the program
// puts it, while GNOME and KDE honour both for X11 windows. The hot key does not depend on it
// (the portal or GNOME's shortcuts serve either platform). Without XWayland the program is a
// Wayland client. A platform the user chose stays.
void chooseThePlatformOfAWaylandSession() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return;
  }
  qputenv("QT_QPA_PLATFORM",
          qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland;xcb" : "xcb;wayland");
}

// A window this small gains nothing from sharing its pixels with the X server through shared
// memory, and with it every repaint of the running display would first wait for the server to
// have read the last one: a round trip three times a second. A choice of the user's stays.
void paintWithoutSharedMemory() {
  if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) {
    qputenv("QT_XCB_NO_MITSHM", "1");
  }
}

}  // namespace

int main(int argc, char** argv) {
  hayamiru::posix::beginStartupTimelineIfAsked();
  hayamiru::ui::markStartup(hayamiru::ui::StartupStep::ProcessEntry);
  // Read before Qt starts, so that --help and --version need no display.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const hayamiru::ParsedCommandLine commandLine = hayamiru::parseCommandLine(arguments);
  if (const auto exitCode =
          hayamiru::answerCommandLine(commandLine, "hayamiru", std::cout, std::cerr)) {
    return *exitCode;
  }
  if (commandLine.options.toggle) {
    const QCoreApplication application(argc, argv);
    return hayamiru::qt::toggleRunningProgram(HAYAMIRU_APP_ID);
  }
  chooseThePlatformOfAWaylandSession();
  paintWithoutSharedMemory();
  // Ties the windows to the desktop entry: its icon in the task bar, and the name under
  // which the desktop portal remembers the hot key and `--toggle` finds the program.
  QGuiApplication::setDesktopFileName(QStringLiteral(HAYAMIRU_APP_ID));
  const auto application = hayamiru::qt::createApplication(argc, argv);
  if (!application) {
    return 1;  // said already why
  }
  hayamiru::ui::markStartup(hayamiru::ui::StartupStep::ToolkitReady);
  // Every size built in (app/qt/CMakeLists.txt says which).
  QGuiApplication::setWindowIcon(hayamiru::builtInIcon(QStringLiteral(":/icons")));
  return hayamiru::runHayamiru(*application);
}
