#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace hayamiru::qt {

// Telling the portal who the program is (a program outside a sandbox has no other way), so
// that the desktop can name it when it asks the user and can remember its shortcuts. The
// portal takes the id only as the first call on a bus connection, and only where a desktop
// entry of that id is installed. Qt itself may call the portal on the program's shared
// connection while the application object is made (Qt 6.11 registers there, before the
// program could write its entry), so the portal is spoken to on a connection of the program's
// own, on which Register is always the first call. The sessions wait for its answer.
//
// A refusal is kept to tell the user why the desktop then refuses the shortcut. Where the
// portal could not find the entry, it is asked again later on a fresh connection (the one
// the sessions have used is tied to what the portal guessed for it), and once it takes the
// id the sessions move there: the key works without a second start.
class PortalRegistration final : public QObject {
  Q_OBJECT

 public:
  PortalRegistration();
  ~PortalRegistration() override;
  PortalRegistration(const PortalRegistration&) = delete;
  PortalRegistration& operator=(const PortalRegistration&) = delete;

  // The connection the sessions speak to the portal on.
  const QDBusConnection& bus() const { return bus_; }
  bool answered() const { return answered_; }
  // The id the portal took for the program; empty where its registry took none, none at all
  // where the portal has no registry of programs or the program has no id.
  const std::optional<QString>& takenId() const { return takenId_; }
  // Why the portal did not take the program's id; empty where it did, or has no registry.
  const QString& refusal() const { return refusal_; }
  // The sessions have called the portal on bus(): the portal has made up its mind about it.
  void connectionUsed() { used_ = true; }
  // Whether the registry is asked again later, the refusal being one that may pass.
  bool asksAgain() const { return laterMs_ != 0; }

 signals:
  void answeredNow();
  // A later registration took the id on another connection, bus() now.
  void registeredAnew();

 private:
  QDBusConnection openConnection();
  void ask(const QDBusConnection& bus);
  void answer(const QDBusConnection& bus, const std::optional<QDBusError>& error);
  // The entry may be found later (the portal noticed it late, or the user installed the
  // program): asked again, less and less often, on a connection the sessions have not used.
  void askLater(const QDBusConnection& unused);
  void take(const QDBusConnection& bus, const QString& id);
  void finish(const QString& refusal);

  QDBusConnection bus_{QString()};
  QStringList connections_;
  QString appId_;
  QString refusal_;
  std::optional<QString> takenId_;
  int retriesLeft_ = 0;
  int laterMs_ = 0;
  bool answered_ = false;
  bool used_ = false;
};

}  // namespace hayamiru::qt
