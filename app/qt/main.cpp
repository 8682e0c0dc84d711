// The native Linux program: the same program as on Windows, on the Qt back end.

#include <QGuiApplication>
#include <QIcon>
#include <QString>
#include <iostream>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "hayamiru/qt/qt_application.h"
#include "hayamiru_program.h"

int main(int argc, char** argv) {
  // Read before Qt starts, so that --help and --version need no display.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const hayamiru::ParsedCommandLine commandLine = hayamiru::parseCommandLine(arguments);
  if (const auto exitCode =
          hayamiru::answerCommandLine(commandLine, "hayamiru", std::cout, std::cerr)) {
    return *exitCode;
  }

  // Ties the windows to the desktop entry: its icon in the task bar, and the name under
  // which the desktop portal remembers the hot key.
  QGuiApplication::setDesktopFileName(QStringLiteral(HAYAMIRU_APP_ID));
  const auto application = hayamiru::qt::createApplication(argc, argv);
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(size));
  }
  QGuiApplication::setWindowIcon(icon);
  return hayamiru::runHayamiru(*application);
}
