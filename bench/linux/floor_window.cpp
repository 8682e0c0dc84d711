// The floors of the Linux program's start-up and memory: an empty Qt Widgets window with the
// main window's outline (client size, title, border and stay-on-top), and nothing else; and,
// built with HAYAMIRU_FLOOR_TEXT, the same window drawing one line of Japanese text in the
// face and size of the program's time display, as any program of its kind must: fontconfig,
// a Japanese face and its glyphs are in that floor too.

#include <QApplication>
#include <QString>
#include <QWidget>

#include "hayamiru_version.h"

#ifdef HAYAMIRU_FLOOR_TEXT
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QSet>
#include <QStringList>

namespace {

// The program's choice for its time display ("Meiryo UI", 16 pixels): the faces of its list
// that are installed, condensed where Meiryo UI itself is missing (ui/qt/src/qt_fonts.cpp).
QFont programFont() {
  const QStringList wanted{QStringLiteral("Meiryo UI"),        QStringLiteral("Meiryo"),
                           QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Source Han Sans JP"),
                           QStringLiteral("IPAexGothic"),      QStringLiteral("IPAGothic"),
                           QStringLiteral("VL Gothic"),        QStringLiteral("TakaoPGothic")};
  QSet<QString> installed;
  for (const QString& name : QFontDatabase::families()) {
    installed.insert(name.toCaseFolded());
  }
  QStringList families;
  for (const QString& family : wanted) {
    if (installed.contains(family.toCaseFolded())) {
      families += family;
    }
  }
  QFont font;
  if (!families.isEmpty()) {
    font.setFamilies(families);
  }
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(16);
  if (!installed.contains(QStringLiteral("meiryo ui"))) {
    font.setStretch(85);
  }
  return font;
}

class TextWindow final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font_);
    painter.drawText(rect(), Qt::AlignCenter,
                     QStringLiteral("スタート ストップ 00:00.000 結果コピー"));
  }

 private:
  QFont font_ = programFont();
};

}  // namespace

using FloorWindow = TextWindow;
#else
using FloorWindow = QWidget;
#endif

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  FloorWindow window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                  Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
  window.setWindowTitle(QStringLiteral("ハヤミル " HAYAMIRU_VERSION));
  window.setFixedSize(306, 46);
  window.show();
  return QApplication::exec();
}
