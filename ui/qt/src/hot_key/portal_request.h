#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class PortalRequestProxy;

namespace hayamiru::qt {

// Where the desktop portal serves its interfaces.
inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The path of an object the portal makes for the caller on `bus`, of `kind` ("request",
// "session"): the portal names it after the caller's unique bus name and a token of the
// caller's choosing, so the caller can listen for the answer before it asks.
QString portalObjectPath(const QDBusConnection& bus, const QString& kind, const QString& token);

// A portal call whose answer comes later, as the Response signal of a request object; one
// call at a time.
class PortalRequest final : public QObject {
  Q_OBJECT

 public:
  using Answered = std::function<void(uint response, const QVariantMap& results)>;
  using Failed = std::function<void(const QDBusError& error)>;

  explicit PortalRequest(QObject* parent = nullptr) : QObject(parent) {}
  ~PortalRequest() override;
  PortalRequest(const PortalRequest&) = delete;
  PortalRequest& operator=(const PortalRequest&) = delete;

  // Listens for the answer where the portal puts the request of `token` on `bus`, then sends
  // the call that `send` makes. `answered` runs with the answer, or `failed` where the
  // portal refused the call itself; either once at most, and neither once the next call is
  // asked or stop() is called.
  void ask(const QDBusConnection& bus, const QString& token,
           const std::function<QDBusPendingCall()>& send, Answered answered, Failed failed);
  // The answer to the call asked last is no longer waited for.
  void stop();

 private:
  void respond(uint response, const QVariantMap& results);
  // Listens for the Response of the request object at `path` and for no other.
  void listenOn(const QString& path);
  void stopListening();

  QDBusConnection bus_{QString()};
  PortalRequestProxy* request_ = nullptr;  // where the answer is listened for
  Answered answered_;
  Failed failed_;
};

}  // namespace hayamiru::qt
