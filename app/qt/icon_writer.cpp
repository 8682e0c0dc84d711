// Writes the program's icon into a hicolor icon tree at build time:
//   hayamiru_icon_writer OUTPUT_FOLDER ICON_NAME SIZE...
// gives OUTPUT_FOLDER/SIZExSIZE/apps/ICON_NAME.png for each size.

#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "stopwatch_icon.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER ICON_NAME SIZE...\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QGuiApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = QString::fromLocal8Bit(argv[i]).toInt();
    const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    if (size <= 0 || !QDir().mkpath(sizeFolder) ||
        !hayamiru::stopwatchIconImage(size).save(sizeFolder + u'/' + name +
                                                 QStringLiteral(".png"))) {
      std::fprintf(stderr, "cannot write the %s icon of size %s\n", argv[2], argv[i]);
      return 1;
    }
  }
  return 0;
}
