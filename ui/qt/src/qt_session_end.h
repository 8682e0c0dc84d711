#pragma once

#include <QObject>
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace hayamiru::qt {

// Tells when the user's session is ending: the X session manager's last word (which Qt turns
// into a quit request to the application), or SIGTERM, which is how a session, a service
// manager or a shutdown ends the programs that remain. Either way `ended` runs from the event
// loop. Qt's own answer to the quit request would close every window, as if the user had
// closed the main window, and the program would save; this takes it first.
class SessionEndWatch final : public QObject {
 public:
  explicit SessionEndWatch(std::function<void()> ended);
  ~SessionEndWatch() override;
  SessionEndWatch(const SessionEndWatch&) = delete;
  SessionEndWatch& operator=(const SessionEndWatch&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void signalled();

  std::function<void()> ended_;
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction previous_ = {};
  bool installed_ = false;
};

}  // namespace hayamiru::qt
