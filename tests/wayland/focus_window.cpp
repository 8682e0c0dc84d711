// Another program's window, for the hot-key tests: it takes the keyboard focus when it
// appears, paints nothing that changes, and reports on standard output when it has the focus
// ("focus") and every key that reaches it ("key Alt+F5"), so a test sees which keys the desktop
// kept for a global shortcut and which it let through.

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>
#include <cstdio>

namespace {

class FocusWindow final : public QWidget {
 public:
  FocusWindow() {
    setWindowTitle(QStringLiteral("other program"));
    setFocusPolicy(Qt::StrongFocus);
    resize(320, 200);
  }

 protected:
  void focusInEvent(QFocusEvent*) override { say("focus"); }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->isAutoRepeat() || event->key() == Qt::Key_Alt || event->key() == Qt::Key_Shift ||
        event->key() == Qt::Key_Control) {
      return;
    }
    say(QStringLiteral("key ") +
        QKeySequence(event->keyCombination()).toString(QKeySequence::PortableText));
  }

 private:
  static void say(const QString& line) {
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  FocusWindow window;
  window.show();
  return QApplication::exec();
}
