#include "portal_request.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

#include "portal_request_proxy.h"

namespace hayamiru::qt {

namespace {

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

PortalRequest::~PortalRequest() {
  stop();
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
            if (request_ == nullptr || request_->path() != predicted) {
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
  stopListening();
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
  stopListening();
  // The path is the request's own; the proxy is made for it on the connection it is asked on.
  request_ = new PortalRequestProxy(kPortalService, path, bus_, this);
  connect(request_, &PortalRequestProxy::Response, this, &PortalRequest::respond);
}

void PortalRequest::stopListening() {
  if (request_ != nullptr) {
    // Perhaps from inside its own signal: it goes once that has returned.
    request_->disconnect(this);
    request_->deleteLater();
    request_ = nullptr;
  }
}

}  // namespace hayamiru::qt
