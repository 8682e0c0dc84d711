// The floor of the Linux program's start-up and memory: an empty Qt Widgets window with the
// main window's outline (client size, title, border and stay-on-top), and nothing else.

#include <QApplication>
#include <QString>
#include <QWidget>

#include "hayamiru_version.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
  window.setWindowTitle(QStringLiteral("ハヤミル " HAYAMIRU_VERSION));
  window.setFixedSize(306, 46);
  window.show();
  return QApplication::exec();
}
