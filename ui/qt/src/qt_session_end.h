#pragma once

#include <QObject>
#include <array>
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
// Also tells when the user ends the program from the terminal it was started from: Ctrl+C
// (SIGINT) or the terminal closed (SIGHUP). `interrupted` then runs from the event loop; left
// to the system, either would end the process at once and leave behind what it holds outside
// itself (a GNOME custom shortcut, a portal session).
class SessionEndWatch final : public QObject {
 public:
  SessionEndWatch(std::function<void()> ended, std::function<void()> interrupted);
  ~SessionEndWatch() override;
  SessionEndWatch(const SessionEndWatch&) = delete;
  SessionEndWatch& operator=(const SessionEndWatch&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void signalled();

  std::function<void()> ended_;
  std::function<void()> interrupted_;
  std::unique_ptr<QSocketNotifier> notifier_;
  // SIGTERM, SIGINT, SIGHUP: what each had before, where this installed its own.
  std::array<struct sigaction, 3> previous_ = {};
  std::array<bool, 3> installed_ = {};
};

}  // namespace hayamiru::qt
