// The first start of the program, with no settings file beside it.
#include <gtest/gtest.h>

#include <cmath>

#include "driver/files.h"
#include "driver/windows.h"
#include "hayamiru_fixture.h"

namespace e2e {
namespace {

using StartUp = HayamiruTest;

TEST_F(StartUp, FirstStartShowsTheResetWindowCentredOnTopAndWritesNothing) {
  const MainWindow main = launch();

  EXPECT_EQ(windowText(main.window), kMainCaption);
  EXPECT_EQ(clientSize(main.window).cx, 306);
  EXPECT_EQ(clientSize(main.window).cy, 46);
  EXPECT_TRUE(isTopmost(main.window));
  // A fixed single border with a minimise box and no maximise box.
  const LONG style = GetWindowLongW(main.window, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
            WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);

  EXPECT_EQ(displayText(main), kZeroDisplay);
  EXPECT_EQ(windowText(main.name), L"名無しさんチーム");
  EXPECT_EQ(windowText(main.start), L"計測\r\nスタート");
  EXPECT_EQ(windowText(main.stop), L"計測\r\nストップ");
  EXPECT_EQ(windowText(main.copy), L"結果\r\nCOPY");
  EXPECT_EQ(windowText(main.reset), L"リセ\r\nット");
  EXPECT_EQ(availability(main), kResetPicture);

  // Centred in a rectangle of the work area's size at the screen's origin.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT outer = windowRect(main.window);
  const double width = outer.right - outer.left;
  const double height = outer.bottom - outer.top;
  EXPECT_EQ(outer.top, std::floor((work.bottom - work.top) / 2.0 - height / 2.0));
  EXPECT_EQ(outer.left, std::floor((work.right - work.left) / 2.0 - width / 2.0));

  EXPECT_FALSE(fileExists(app.settingsPath()));
  EXPECT_EQ(GetFileAttributesW(app.settingsPath().c_str()), INVALID_FILE_ATTRIBUTES);
  capture(main.window, "main-reset");
}

}  // namespace
}  // namespace e2e
