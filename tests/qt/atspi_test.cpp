// The running time as a screen reader reads it: the real program on a private X display,
// read from this process over the accessibility bus (AT-SPI) the way assistive technology
// reads it, with plain D-Bus calls. Runs on a private session bus (dbus-run-session), which
// starts the accessibility bus on demand.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace hayamiru::tests {
namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

// One object on the accessibility bus: the application's bus name and the object's path.
struct Node {
  QString service;
  QString path;
};

// Counts the name changes the program announces, object by object.
class NameChanges : public QObject {
  Q_OBJECT

 public:
  QMap<QString, int> byPath;

 public slots:
  void propertyChanged(const QDBusMessage& signal) {
    if (signal.arguments().value(0).toString() == QStringLiteral("accessible-name")) {
      ++byPath[signal.path()];
    }
  }
};

class ScreenReader : public ::testing::Test {
 protected:
  void SetUp() override {
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    ASSERT_EQ(address.type(), QDBusMessage::ReplyMessage) << address.errorMessage().toStdString();
    bus_.emplace(QDBusConnection::connectToBus(address.arguments().value(0).toString(),
                                               QStringLiteral("a11y")));
    ASSERT_TRUE(bus_->isConnected());
    // The program announces only what some reader has asked to hear.
    QDBusMessage listen = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
    listen << QStringLiteral("object:property-change:accessible-name");
    const QDBusMessage listening = bus_->call(listen);
    ASSERT_NE(listening.type(), QDBusMessage::ErrorMessage)
        << listening.errorMessage().toStdString();
    ASSERT_TRUE(bus_->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                              QStringLiteral("PropertyChange"), &changes_,
                              SLOT(propertyChanged(QDBusMessage))));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    program_.setProcessEnvironment(environment);
    program_.setProcessChannelMode(QProcess::ForwardedChannels);
    program_.start(QStringLiteral(HAYAMIRU_PROGRAM), QStringList());
    ASSERT_TRUE(program_.waitForStarted());
  }

  void TearDown() override {
    program_.terminate();  // the session's end: exit 0, nothing saved
    program_.waitForFinished();
  }

  QDBusMessage ask(const Node& node, const QString& interface, const QString& method,
                   const QList<QVariant>& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus_->call(call);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << method.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply;
  }

  QString nameOf(const Node& node) {
    const QDBusMessage reply = ask(node, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
  }

  QList<Node> childrenOf(const Node& node) {
    const QDBusMessage reply = ask(node, kAccessible, QStringLiteral("GetChildren"));
    QList<Node> children;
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

  QStringList namesUnder(const Node& root) {
    QStringList names;
    for (const Node& child : childrenOf(root)) {
      names << nameOf(child) << namesUnder(child);
    }
    return names;
  }

  // The program's main window, once it is on the accessibility bus.
  std::optional<Node> mainWindow() {
    const Node desktop{QStringLiteral("org.a11y.atspi.Registry"),
                       QStringLiteral("/org/a11y/atspi/accessible/root")};
    std::optional<Node> window;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          for (const Node& application : childrenOf(desktop)) {
            if (nameOf(application) == QStringLiteral("hayamiru")) {
              window = find(application, QRegularExpression(QStringLiteral("^ハヤミル ")));
            }
          }
          return window.has_value();
        },
        20000));
    return window;
  }

  QString textOf(const Node& node) {
    return ask(node, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1})
        .arguments()
        .value(0)
        .toString();
  }

  void press(const Node& button) {
    ask(button, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {0});
  }

  std::optional<QDBusConnection> bus_;
  NameChanges changes_;
  QTemporaryDir config_;
  QProcess program_;
};

TEST_F(ScreenReader, ReadsTheRunningTimeAndHearsOfItOnlyWhenItRests) {
  const std::optional<Node> window = mainWindow();
  ASSERT_TRUE(window) << "the main window never came onto the accessibility bus";
  const std::optional<Node> display =
      find(*window, QRegularExpression(QStringLiteral("^経過時間")));
  ASSERT_TRUE(display);
  const std::optional<Node> start = find(*window, QRegularExpression(QStringLiteral("スタート")));
  const std::optional<Node> stop = find(*window, QRegularExpression(QStringLiteral("ストップ")));
  const std::optional<Node> reset = find(*window, QRegularExpression(QStringLiteral("リセット")));
  ASSERT_TRUE(start && stop && reset) << namesUnder(*window).join(u'|').toStdString();

  // Read as a label is read: by its name, which says what it is and then the time, and by its
  // text, the time alone.
  EXPECT_EQ(nameOf(*display), QStringLiteral("経過時間 00:00:00.000"));
  const QStringList interfaces = ask(*display, kAccessible, QStringLiteral("GetInterfaces"))
                                     .arguments()
                                     .value(0)
                                     .toStringList();
  EXPECT_TRUE(interfaces.contains(QStringLiteral("org.a11y.atspi.Text")))
      << interfaces.join(u' ').toStdString();
  EXPECT_EQ(textOf(*display), QStringLiteral("00:00:00.000"));

  // Running: the time is current whenever it is asked for, and no change is announced.
  press(*start);
  const QRegularExpression pastOneSecond(QStringLiteral("^経過時間 00:00:0[1-9]\\.\\d{3}$"));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return pastOneSecond.match(nameOf(*display)).hasMatch(); }, 10000))
      << nameOf(*display).toStdString();
  EXPECT_EQ(QStringLiteral("経過時間 ") + textOf(*display), nameOf(*display));
  EXPECT_EQ(changes_.byPath.value(display->path), 0) << "announced while running";

  // Stopped: the frozen time, announced once.
  press(*stop);
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes_.byPath.value(display->path) == 1; }, 10000));
  const QString frozen = textOf(*display);
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^00:00:0[1-9]\\.\\d{3}$")).match(frozen).hasMatch())
      << frozen.toStdString();
  EXPECT_EQ(nameOf(*display), QStringLiteral("経過時間 ") + frozen);

  // Reset: back to zero, announced once.
  press(*reset);
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes_.byPath.value(display->path) >= 2; }, 10000));
  EXPECT_EQ(nameOf(*display), QStringLiteral("経過時間 00:00:00.000"));
  EXPECT_EQ(textOf(*display), QStringLiteral("00:00:00.000"));
  EXPECT_EQ(changes_.byPath.value(display->path), 2) << "a change announced more than once";
}

// The hot-key dialog's instructions, which say why a key may not work and what to do, are read
// as a label is: by the name of the box that shows them.
TEST_F(ScreenReader, ReadsTheHotKeyDialogsInstructions) {
  const std::optional<Node> window = mainWindow();
  ASSERT_TRUE(window) << "the main window never came onto the accessibility bus";
  const std::optional<Node> start = find(*window, QRegularExpression(QStringLiteral("スタート")));
  ASSERT_TRUE(start);
  // The dialog opens at a right press on the start button, where the screen shows it.
  const QDBusArgument box = ask(*start, QStringLiteral("org.a11y.atspi.Component"),
                                QStringLiteral("GetExtents"), {0u})  // ATSPI_COORD_TYPE_SCREEN
                                .arguments()
                                .value(0)
                                .value<QDBusArgument>();
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  box.beginStructure();
  box >> x >> y >> width >> height;
  box.endStructure();
  ASSERT_GT(width, 0);
  ASSERT_EQ(QProcess::execute(
                QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(x + width / 2),
                 QString::number(y + height / 2), QStringLiteral("click"), QStringLiteral("3")}),
            0);
  std::optional<Node> instructions;
  QStringList names;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const Node desktop{QStringLiteral("org.a11y.atspi.Registry"),
                           QStringLiteral("/org/a11y/atspi/accessible/root")};
        for (const Node& application : childrenOf(desktop)) {
          if (nameOf(application) == QStringLiteral("hayamiru")) {
            if (const auto dialog =
                    find(application,
                         QRegularExpression(QStringLiteral("^スタート/ストップボタンを操作$")))) {
              names = namesUnder(*dialog);
              instructions = find(
                  *dialog,
                  QRegularExpression(QStringLiteral("^キーでスタート/ストップを操作したい場合は")));
            }
          }
        }
        return instructions.has_value();
      },
      10000))
      << names.join(u'|').toStdString();
  if (instructions) {
    EXPECT_TRUE(
        nameOf(*instructions).contains(QStringLiteral("お手数ですがよろしくお願いします。")))
        << nameOf(*instructions).toStdString();
  }
}

}  // namespace
}  // namespace hayamiru::tests

#include "atspi_test.moc"
