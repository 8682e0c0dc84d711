// The running program as a screen reader reads it: over the accessibility bus (AT-SPI) of the
// session bus, from another process, with plain D-Bus calls. The program must have its
// accessibility switched on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 where no reader runs).

#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QTest>
#include <optional>

namespace hayamiru::tests {

class AtspiReader {
 public:
  // One object on the accessibility bus: the application's bus name and the object's path.
  struct Node {
    QString service;
    QString path;
  };

  // Connects to the accessibility bus the session bus names; false when it names none.
  bool connect() {
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (address.type() != QDBusMessage::ReplyMessage) {
      return false;
    }
    bus_.emplace(QDBusConnection::connectToBus(address.arguments().value(0).toString(),
                                               QStringLiteral("a11y")));
    return bus_->isConnected();
  }

  QDBusMessage ask(const Node& node, const QString& interface, const QString& method,
                   const QList<QVariant>& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    call.setArguments(arguments);
    return bus_->call(call);
  }

  QString nameOf(const Node& node) {
    return ask(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
               {kAccessible, QStringLiteral("Name")})
        .arguments()
        .value(0)
        .value<QDBusVariant>()
        .variant()
        .toString();
  }

  QList<Node> childrenOf(const Node& node) {
    const QDBusMessage reply = ask(node, kAccessible, QStringLiteral("GetChildren"));
    QList<Node> children;
    if (reply.type() != QDBusMessage::ReplyMessage) {
      return children;
    }
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      Node child;
      QDBusObjectPath path;
      list.beginStructure();
      list >> child.service >> path;
      list.endStructure();
      child.path = path.path();
      children << child;
    }
    list.endArray();
    return children;
  }

  // The first object under `root` whose name matches, found as a reader walks the tree. A
  // line break in a name (a button's caption on two lines) counts as nothing.
  std::optional<Node> find(const Node& root, const QRegularExpression& name) {
    for (const Node& child : childrenOf(root)) {
      if (name.match(nameOf(child).remove(u'\n')).hasMatch()) {
        return child;
      }
      if (const auto below = find(child, name)) {
        return below;
      }
    }
    return std::nullopt;
  }

  // The object named `name` in the window whose name matches `window`, of the application
  // named `application`, once it is on the bus (the newest such application when several are).
  std::optional<Node> waitFor(const QString& application, const QRegularExpression& window,
                              const QRegularExpression& name, int timeoutMs = 20000) {
    const Node desktop{QStringLiteral("org.a11y.atspi.Registry"),
                       QStringLiteral("/org/a11y/atspi/accessible/root")};
    std::optional<Node> found;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          const QList<Node> applications = childrenOf(desktop);
          for (auto it = applications.rbegin(); it != applications.rend() && !found; ++it) {
            if (nameOf(*it) == application) {
              if (const auto top = find(*it, window)) {
                found = find(*top, name);
              }
            }
          }
          return found.has_value();
        },
        timeoutMs));
    return found;
  }

  // What the object's text says, as a reader reads a label.
  QString textOf(const Node& node) {
    return ask(node, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1})
        .arguments()
        .value(0)
        .toString();
  }

 private:
  const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
  std::optional<QDBusConnection> bus_;
};

}  // namespace hayamiru::tests
