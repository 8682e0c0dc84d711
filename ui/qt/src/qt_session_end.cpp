/*
 * Turns SIGTERM, SIGINT, SIGHUP and Qt's quit event into calls of two handlers made from the event
 * loop. The signal handler writes the signal's number into a socket pair; a notifier on the other
 * end wakes the loop, and signalled() empties the pair and picks one handler. The pair belongs to
 * the process and outlasts a watch, while the signal actions are put back when the watch goes.
 */
#include "qt_session_end.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace hayamiru::qt {

namespace {

// The signal handler may only write to a descriptor; the loop reads the other end.
int signalPipe[2] = {-1, -1};

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// Runs in signal context, where write() is allowed but Qt calls and allocation are not. errno is
// restored because the interrupted code may be about to read it.
void onTerminate(int signal) {
  const int savedErrno = errno;
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

SessionEndWatch::SessionEndWatch(std::function<void()> ended, std::function<void()> interrupted)
    : ended_(std::move(ended)), interrupted_(std::move(interrupted)) {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->installEventFilter(this);
  }
  // Made once and reused by a later watch. Non-blocking, so a full buffer cannot hang the handler
  // and the reading loop ends when nothing is left. Without a pair, only the quit event is
  // watched.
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
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    installed_[i] = ::sigaction(kSignals[i], &action, &previous_[i]) == 0;
  }
}

SessionEndWatch::~SessionEndWatch() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (installed_[i]) {
      ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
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
  // The session's end outweighs the user's interruption that came with it.
  bool terminated = false;
  char bytes[16];
  ssize_t count = 0;
  // Signals that came together give one call: the bytes 2 (SIGINT) and 15 (SIGTERM) run only
  // ended_.
  while ((count = ::read(signalPipe[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      terminated = terminated || bytes[i] == SIGTERM;
    }
  }
  const std::function<void()>& handler = terminated ? ended_ : interrupted_;
  if (handler) {
    handler();
  }
}

}  // namespace hayamiru::qt
