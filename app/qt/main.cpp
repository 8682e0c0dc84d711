// The native Linux program: the same program as on Windows, on the Qt back end.

#include <QGuiApplication>
#include <QIcon>
#include <QString>

#include "hayamiru/qt/qt_application.h"
#include "hayamiru_program.h"

int main(int argc, char** argv) {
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
