// The main of the Qt test programs: one QApplication for the whole run, on the platform the
// program was built for (HAYAMIRU_TEST_PLATFORM), unless QT_QPA_PLATFORM names another;
// with the test fonts and Qt's own look, whatever the machine and its desktop have.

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
  // Text sizes decide window sizes and the label's fitting: only the fonts the test profile
  // installs take part, not a CJK family or a desktop's style that a machine happens to have.
  qputenv("FONTCONFIG_FILE", HAYAMIRU_TEST_FONTS);
  for (const char* desktopLook :
       {"QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
        "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
        "KDE_FULL_SESSION", "GTK_THEME"}) {
    qunsetenv(desktopLook);
  }
#ifndef HAYAMIRU_TEST_PRIVATE_BUS
  // A test must never reach the desktop of the person running it: no global shortcuts bound
  // in their session by accident.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/hayamiru-tests");
#endif
  const QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
