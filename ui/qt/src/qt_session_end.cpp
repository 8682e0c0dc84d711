#include "qt_session_end.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <cerrno>

namespace hayamiru::qt {

namespace {

// The signal handler may only write to a descriptor; the loop reads the other end.
int signalPipe[2] = {-1, -1};

void onTerminate(int /*signal*/) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

SessionEndWatch::SessionEndWatch(std::function<void()> ended) : ended_(std::move(ended)) {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->installEventFilter(this);
  }
  if (signalPipe[0] < 0 &&
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, &SessionEndWatch::signalled);
  struct sigaction action = {};
  action.sa_handler = onTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed_ = ::sigaction(SIGTERM, &action, &previous_) == 0;
}

SessionEndWatch::~SessionEndWatch() {
  if (installed_) {
    ::sigaction(SIGTERM, &previous_, nullptr);
  }
}

bool SessionEndWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
    if (ended_) {
      ended_();
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void SessionEndWatch::signalled() {
  char bytes[16];
  while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
  }
  if (ended_) {
    ended_();
  }
}

}  // namespace hayamiru::qt
