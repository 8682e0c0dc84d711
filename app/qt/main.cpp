// The native Linux program: the same program as on Windows, on the Qt back end.

#include <QGuiApplication>

#include "hayamiru/qt/qt_application.h"
#include "hayamiru_program.h"
#include "stopwatch_icon.h"

int main(int argc, char** argv) {
  // Ties the windows to the desktop entry: its icon in the task bar, and the name under
  // which the desktop portal remembers the hot key.
  QGuiApplication::setDesktopFileName(QStringLiteral(HAYAMIRU_APP_ID));
  const auto application = hayamiru::qt::createApplication(argc, argv);
  QGuiApplication::setWindowIcon(hayamiru::stopwatchIcon());
  return hayamiru::runHayamiru(*application);
}
