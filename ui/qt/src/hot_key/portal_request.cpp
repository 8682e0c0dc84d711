#include "portal_request.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

namespace hayamiru::qt {

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

QString senderPart(const QDBusConnection& bus) {
  QString name = bus.baseService();
  if (name.startsWith(u':')) {
    name.remove(0, 1);
  }
  return name.replace(u'.', u'_');
}

}  // namespace

QString portalObjectPath(const QDBusConnection& bus, const QString& kind, const QString& token) {
  return QStringLiteral("%1/%2/%3/%4").arg(kPortalPath, kind, senderPart(bus), token);
}

void PortalRequest::ask(const QDBusConnection& bus, const QString& token,
                        const std::function<QDBusPendingCall()>& send, Answered answered,
                        Failed failed) {
  stop();
  bus_ = bus;
  answered_ = std::move(answered);
  failed_ = std::move(failed);
  const QString predicted = portalObjectPath(bus_, QStringLiteral("request"), token);
  listenOn(predicted);
  auto* watcher = new QDBusPendingCallWatcher(send(), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, predicted](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            if (path_ != predicted) {
              return;  // answered already, and the next call is under way
            }
            const QDBusPendingReply<QDBusObjectPath> reply = *finished;
            if (reply.isError()) {
              const Failed refused = std::move(failed_);
              stop();
              refused(reply.error());
            } else if (reply.value().path() != predicted) {
              listenOn(reply.value().path());  // an old portal names requests itself
            }
          });
}

void PortalRequest::stop() {
  if (!path_.isEmpty()) {
    bus_.disconnect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(respond(uint, QVariantMap)));
    path_.clear();
  }
  answered_ = nullptr;
  failed_ = nullptr;
}

void PortalRequest::respond(uint response, const QVariantMap& results) {
  const Answered answered = std::move(answered_);
  stop();
  if (answered) {
    answered(response, results);
  }
}

void PortalRequest::listenOn(const QString& path) {
  if (!path_.isEmpty()) {
    bus_.disconnect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(respond(uint, QVariantMap)));
  }
  path_ = path;
  bus_.connect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"), this,
               SLOT(respond(uint, QVariantMap)));
}

}  // namespace hayamiru::qt
