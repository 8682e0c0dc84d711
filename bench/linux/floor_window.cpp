// The floors of the Linux program's start-up and memory: an empty Qt Widgets window with the
// main window's outline (client size, title, border and stay-on-top), and nothing else; and,
// built with HAYAMIRU_FLOOR_TEXT, the same window drawing one line of Japanese text in the
// face and size of the program's time display, as any program of its kind must: fontconfig,
// a Japanese face and its glyphs are in that floor too. Started with `--running MS`, that
// window also shows a running time below its line, drawn again every MS milliseconds as a
// plain Qt program draws it: the floor of the processor time a running display costs.

#include <QApplication>
#include <QString>
#include <QWidget>

#include "hayamiru_version.h"

#ifdef HAYAMIRU_FLOOR_TEXT
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QTimer>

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

// The time as the program shows it, hours to milliseconds.
QString timeText(qint64 milliseconds) {
  const auto part = [](qint64 value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
  };
  return part(milliseconds / 3600000, 2) + u':' + part(milliseconds / 60000 % 60, 2) + u':' +
         part(milliseconds / 1000 % 60, 2) + u'.' + part(milliseconds % 1000, 3);
}

class TextWindow final : public QWidget {
 public:
  using QWidget::QWidget;

  void run(int intervalMs) {
    running_ = true;
    clock_.start();
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { update(timeArea()); });
    timer_.start(intervalMs);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font_);
    const QString line = QStringLiteral("スタート ストップ 00:00.000 結果コピー");
    if (!running_) {
      painter.drawText(rect(), Qt::AlignCenter, line);
      return;
    }
    painter.drawText(QRect(0, 0, width(), height() / 2), Qt::AlignCenter, line);
    painter.drawText(timeArea(), Qt::AlignCenter, timeText(clock_.elapsed()));
  }

 private:
  QRect timeArea() const { return {0, height() / 2, width(), height() / 2}; }

  QFont font_ = programFont();
  bool running_ = false;
  QElapsedTimer clock_;
  QTimer timer_;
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
#ifdef HAYAMIRU_FLOOR_TEXT
  const QStringList arguments = QApplication::arguments();
  const qsizetype running = arguments.indexOf(QStringLiteral("--running"));
  if (running > 0 && running + 1 < arguments.size()) {
    window.run(arguments[running + 1].toInt());
  }
#endif
  window.show();
  return QApplication::exec();
}
