// The main of the Qt test programs: one QApplication for the whole run, on the platform the
// program was built for (HAYAMIRU_TEST_PLATFORM), unless QT_QPA_PLATFORM names another.

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests at build time needs no display.
  if (GTEST_FLAG_GET(list_tests)) {
    return RUN_ALL_TESTS();
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", HAYAMIRU_TEST_PLATFORM);
  }
#ifndef HAYAMIRU_TEST_PRIVATE_BUS
  // A test must never reach the desktop of the person running it: no global shortcuts bound
  // in their session by accident.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/hayamiru-tests");
#endif
  const QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
