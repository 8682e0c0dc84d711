#include "toggle_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <utility>

#include "hot_key_log.h"
#include "toggle_adaptor.h"

namespace hayamiru::qt {

ToggleService::ToggleService(const QString& name, ToggleHandler toggle)
    : name_(name), toggle_(std::move(toggle)) {}

bool ToggleService::serve() {
  if (asked_) {
    return serving_;
  }
  asked_ = true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (name_.isEmpty() || !bus.isConnected()) {
    return false;
  }
  // The adaptor is a child of this object, and the bus serves what it declares.
  new HayamiruToggleAdaptor(this);
  if (!bus.registerObject(QString::fromLatin1(kObjectPath), this,
                          QDBusConnection::ExportAdaptors)) {
    return false;
  }
  // Not queued: a second instance must not take over the name when the first one ends while
  // the user still expects the first one's behaviour.
  serving_ = bus.registerService(name_);
  if (!serving_) {
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
  }
  qCDebug(hotKeyLog, "toggle command: %s %s", qUtf8Printable(name_),
          serving_ ? "served here" : "served by another instance");
  return serving_;
}

ToggleService::~ToggleService() {
  if (serving_) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(name_);
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
  }
}

void ToggleService::Toggle() {
  qCDebug(hotKeyLog, "toggle command received");
  if (toggle_) {
    toggle_(std::nullopt);
  }
}

void ToggleService::ToggleStartedAt(qlonglong startedNs) {
  qCDebug(hotKeyLog, "toggle command received");
  if (toggle_) {
    toggle_(startedNs);
  }
}

}  // namespace hayamiru::qt
