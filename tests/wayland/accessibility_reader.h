// The desktop's programs as a screen reader reads them: their objects on the accessibility bus
// (AT-SPI), read with plain D-Bus calls, each object's name, role, text and place in its window.

#pragma once

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <optional>

#include "patience.h"

namespace hayamiru::desktop_tests {

// One object on the accessibility bus: its program's bus name and its path.
struct Accessible {
  QString service;
  QString path;
};

class AccessibilityBus {
 public:
  // Connects to the session's accessibility bus, which the session bus starts when first asked.
  AccessibilityBus() {
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (address.type() == QDBusMessage::ReplyMessage) {
      bus_.emplace(QDBusConnection::connectToBus(address.arguments().value(0).toString(),
                                                 QStringLiteral("hayamiru-a11y")));
    }
  }
  bool connected() const { return bus_ && bus_->isConnected(); }

  // The programs on the bus, each the root of its objects.
  QList<Accessible> applications() {
    return children({QStringLiteral("org.a11y.atspi.Registry"),
                     QStringLiteral("/org/a11y/atspi/accessible/root")});
  }
  QList<Accessible> children(const Accessible& node) {
    QList<Accessible> list;
    const QDBusMessage reply = ask(node, kAccessible, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage) {
      return list;  // an object gone while it was read
    }
    const QDBusArgument array = reply.arguments().value(0).value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
      Accessible child;
      QDBusObjectPath path;
      array.beginStructure();
      array >> child.service >> path;
      array.endStructure();
      child.path = path.path();
      list << child;
    }
    array.endArray();
    return list;
  }
  QString name(const Accessible& node) {
    const QDBusMessage reply = ask(node, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
  }
  QString role(const Accessible& node) {
    return ask(node, kAccessible, QStringLiteral("GetRoleName")).arguments().value(0).toString();
  }
  // The text of an object that has one (a label's, an edit's); empty for others.
  QString text(const Accessible& node) {
    return ask(node, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1})
        .arguments()
        .value(0)
        .toString();
  }
  // Where the object is inside its window (a Wayland program knows no place on the screen).
  QRect extentsInWindow(const Accessible& node) {
    const QDBusMessage reply = ask(node, QStringLiteral("org.a11y.atspi.Component"),
                                   QStringLiteral("GetExtents"), {1u});  // ATSPI_COORD_TYPE_WINDOW
    if (reply.type() != QDBusMessage::ReplyMessage) {
      return {};
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const QDBusArgument box = reply.arguments().value(0).value<QDBusArgument>();
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return QRect(x, y, width, height);
  }

  // The first object under `root`, depth first, for which `matches` holds.
  std::optional<Accessible> find(const Accessible& root,
                                 const std::function<bool(const Accessible&)>& matches) {
    for (const Accessible& child : children(root)) {
      if (matches(child)) {
        return child;
      }
      if (const auto below = find(child, matches)) {
        return below;
      }
    }
    return std::nullopt;
  }
  // The first object of any program for which `matches` holds.
  std::optional<Accessible> findAnywhere(const std::function<bool(const Accessible&)>& matches) {
    for (const Accessible& application : applications()) {
      if (const auto found = find(application, matches)) {
        return found;
      }
    }
    return std::nullopt;
  }
  // The object whose name begins with `name` in the program named `application`, once it is
  // on the bus (in the newest such program where several are).
  std::optional<Accessible> waitForObject(const QString& application, const QString& name,
                                          int timeoutMs = kPatience) {
    std::optional<Accessible> found;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          const QList<Accessible> programs = applications();
          for (auto it = programs.rbegin(); it != programs.rend() && !found; ++it) {
            if (this->name(*it) == application) {
              found = find(*it, [&](const Accessible& node) {
                return this->name(node).remove(u'\n').startsWith(name);
              });
            }
          }
          return found.has_value();
        },
        timeoutMs));
    return found;
  }
  // The names and texts of every object under `root`, for a failure's message and for texts
  // whose object is not known in advance.
  QStringList textsUnder(const Accessible& root) {
    QStringList texts;
    for (const Accessible& child : children(root)) {
      texts << name(child) << text(child) << textsUnder(child);
    }
    texts.removeAll(QString());
    return texts;
  }

 private:
  static inline const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

  QDBusMessage ask(const Accessible& node, const QString& interface, const QString& method,
                   const QVariantList& arguments = {}) {
    if (!connected()) {
      return {};
    }
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    call.setArguments(arguments);
    return bus_->call(call, QDBus::Block, 5000);
  }

  std::optional<QDBusConnection> bus_;
};

}  // namespace hayamiru::desktop_tests
