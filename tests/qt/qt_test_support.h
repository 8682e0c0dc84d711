#pragma once

// What the Qt tests share: a private settings folder, finding the program's windows and
// controls the way a user or assistive technology sees them, and mouse input through the
// window system's path (which honours modality and disabled controls).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace hayamiru::tests {

// An XDG folder variable pointing at a fresh folder for as long as the object lives.
class PrivateXdgFolder {
 public:
  explicit PrivateXdgFolder(const char* variable)
      : variable_(variable), before_(qgetenv(variable)) {
    qputenv(variable_, folder_.path().toUtf8());
  }
  ~PrivateXdgFolder() {
    if (before_.isNull()) {
      qunsetenv(variable_);
    } else {
      qputenv(variable_, before_);
    }
  }
  PrivateXdgFolder(const PrivateXdgFolder&) = delete;
  PrivateXdgFolder& operator=(const PrivateXdgFolder&) = delete;

  QString path() const { return folder_.path(); }

 private:
  const char* variable_;
  QTemporaryDir folder_;
  QByteArray before_;
};

// The program's settings folder.
struct PrivateConfigHome : PrivateXdgFolder {
  PrivateConfigHome() : PrivateXdgFolder("XDG_CONFIG_HOME") {}
};

// Where the program writes its desktop entry when none is installed.
struct PrivateDataHome : PrivateXdgFolder {
  PrivateDataHome() : PrivateXdgFolder("XDG_DATA_HOME") {}
};

inline QWidget* topLevelTitled(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isWindow() && widget->windowTitle() == title) {
      return widget;
    }
  }
  return nullptr;
}

// A glass button by the name assistive technology reads for it, its caption.
inline QAbstractButton* buttonNamed(QWidget* window, const QString& caption) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->text() == caption) {
      return button;
    }
  }
  return nullptr;
}

// The centre of `widget` in the coordinates of its window.
inline QPoint centreInWindow(const QWidget* widget) {
  return widget->mapTo(widget->window(), widget->rect().center());
}

inline void pressOn(QWidget* widget, Qt::MouseButton button) {
  QTest::mousePress(widget->window()->windowHandle(), button, {}, centreInWindow(widget));
}

inline void releaseOn(QWidget* widget, Qt::MouseButton button, QPoint offset = {}) {
  QTest::mouseRelease(widget->window()->windowHandle(), button, {},
                      centreInWindow(widget) + offset);
}

inline void clickOn(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
  pressOn(widget, button);
  releaseOn(widget, button);
}

// Runs `action` from the event loop once a modal window shows, and fails the test if none
// shows within the time given. For a press that opens a modal window: call before pressing.
inline void whenModal(std::function<void(QWidget* modal)> action, int timeoutMs = 5000) {
  auto* poll = new QTimer;
  auto waited = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, action, waited, timeoutMs] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible()) {
      poll->stop();
      poll->deleteLater();
      action(modal);
    } else if ((*waited += poll->interval()) > timeoutMs) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal window showed";
    }
  });
  poll->start(10);
}

// The error boxes the program shows, answered with OK as they come.
class ErrorBoxes {
 public:
  ErrorBoxes() {
    QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon(),
                         box->buttons().size()});
        box->button(QMessageBox::Ok)->click();
      }
    });
    poll_.start(10);
  }

  struct Shown {
    std::string title;
    std::string text;
    QMessageBox::Icon icon;
    qsizetype buttonCount;
  };
  std::vector<Shown> shown;

 private:
  QTimer poll_;
};

// Ends the event loop and fails the test when a scripted run has not finished in time.
class Watchdog {
 public:
  explicit Watchdog(int timeoutMs) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      ADD_FAILURE() << "the scripted run did not finish";
      QCoreApplication::exit(1);
    });
    timer_.start(timeoutMs);
  }

 private:
  QTimer timer_;
};

}  // namespace hayamiru::tests
