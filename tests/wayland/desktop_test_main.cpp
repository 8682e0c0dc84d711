// The desktop suites' own main: Qt's event loop turns while a test waits (QTest::qWaitFor), and
// D-Bus replies and the programs' output come in through it.

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
