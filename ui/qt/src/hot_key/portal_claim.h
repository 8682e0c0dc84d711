#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

namespace hayamiru::qt {

class PortalRegistration;

// The id of the program's shortcut for a combination. Stable per combination, so the desktop
// remembers what the user confirmed for it.
QString portalShortcutId(unsigned modifiers, unsigned virtualKey);

// The token of the portal session of a combination. Also stable per combination: a portal
// without an application registry (1.16 and older) names the desktop's record of the
// shortcuts after the session, so the same name finds the same record at the next start
// instead of adding one.
QString portalSessionToken(unsigned modifiers, unsigned virtualKey);

// What a session settles before it asks the portal for anything: whether this copy of the
// program may take the combination, and the shortcut's entry in KDE's registry.
//
// Another running copy of the program that holds the combination keeps it: this one asks
// the desktop for nothing, changes nothing of the other's and never fires on it. A copy holds
// a combination by owning a bus name made of it, which the bus gives up with the process,
// however it ends; a record of one in the desktop's registry that no running copy holds is a
// leftover.
class PortalClaim final : public QObject {
  Q_OBJECT

 public:
  PortalClaim(unsigned modifiers, unsigned virtualKey, const QString& description);
  // Gives the combination up, where this copy held it.
  ~PortalClaim() override;
  PortalClaim(const PortalClaim&) = delete;
  PortalClaim& operator=(const PortalClaim&) = delete;

  // Claims the combination; then, unless another running copy holds it, enters the shortcut
  // into KDE's registry on `bus` for the program as `registration` has made it known to the
  // portal. `done` runs from the event loop with whether this copy may take the combination;
  // nothing waits for the answers.
  void claim(const QDBusConnection& bus, const PortalRegistration& registration,
             std::function<void(bool ours)> done);
  // The program ends: the action leaves KDE's registry, where it was entered.
  void leaveKde(const QDBusConnection& bus);

 private:
  // Back ends of the portals without a registry of programs (Plasma 5.27's) read the
  // shortcuts of CreateSession themselves and keep them in KDE's registry under the session's
  // token: nothing is entered for them, but their record goes with the program all the same.
  void enterIntoKde(const QDBusConnection& bus, const PortalRegistration& registration,
                    std::function<void(bool ours)> done);

  unsigned modifiers_;
  unsigned virtualKey_;
  QString description_;
  QString shortcutId_;
  QString kdeComponent_;
  bool kdeEntered_ = false;
  bool claimed_ = false;  // this copy holds the combination's bus name
};

}  // namespace hayamiru::qt
