/*
 * Renders a small button face into memory with paintGlassFace and checks single pixels of the
 * result. Each call to paint() starts from a fresh buffer, and at() turns one packed pixel back
 * into a colour. Borders are compared exactly, while the shaded parts are checked by tolerance or
 * by comparing pixels, so small changes in blending don't break them.
 */
#include "hayamiru/ui/glass_painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/case_names.h"

namespace hayamiru::ui {
namespace {

constexpr int kWidth = 50;
constexpr int kHeight = 44;
constexpr Rgb kFace{240, 240, 240};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// The last colour is the only one whose channels differ; the others are greys. A pixel with more
// blue than red has therefore taken on some of that colour, which is how the glow tests detect it.
GlassLook buttonLook() {
  return {kFace, kWhite, kBlack, kWhite, kWhite, Rgb{141, 189, 255}, 4};
}

std::vector<std::uint32_t> paint(bool pressed, GlassLook look = buttonLook()) {
  // The filler has a non-zero top byte, so a pixel the painter skipped is caught by
  // PaintsEveryPixel.
  std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xDEADBEEF);
  paintGlassFace(pixels, kWidth, kHeight, look, pressed);
  return pixels;
}

Rgb at(const std::vector<std::uint32_t>& pixels, int x, int y) {
  // Rows are stored one after another from the top: (25, 22) is element 22 * 50 + 25 = 1125.
  // Nothing checks the range, so x and y must lie inside the face.
  return unpackPixel(pixels[static_cast<std::size_t>(y * kWidth + x)]);
}

int blueExcess(Rgb colour) {
  // Zero for any grey, and 255 - 141 = 114 for the pure glow colour.
  return int{colour.blue} - int{colour.red};
}

TEST(GlassPainter, PaintsEveryPixel) {
  for (const bool pressed : {false, true}) {
    for (const std::uint32_t pixel : paint(pressed)) {
      EXPECT_EQ(pixel & 0xFF000000u, 0u) << "pressed " << pressed;
    }
  }
}

struct ExactPixel {
  const char* what;
  int x;
  int y;
  Rgb expected;
};

class GlassPainterExactPixels : public testing::TestWithParam<ExactPixel> {};

TEST_P(GlassPainterExactPixels, HasItsColour) {
  const ExactPixel& c = GetParam();
  // The same colour is expected in both states, so the pressed look must leave corners and borders
  // untouched.
  EXPECT_EQ(at(paint(false), c.x, c.y), c.expected) << c.what;
  EXPECT_EQ(at(paint(true), c.x, c.y), c.expected) << c.what << " (pressed)";
}

INSTANTIATE_TEST_SUITE_P(
    Borders, GlassPainterExactPixels,
    testing::Values(ExactPixel{"window colour in the top left corner", 0, 0, kFace},
                    ExactPixel{"window colour in the top right corner", kWidth - 1, 0, kFace},
                    ExactPixel{"window colour in the bottom left corner", 0, kHeight - 1, kFace},
                    ExactPixel{"window colour in the bottom right corner", kWidth - 1, kHeight - 1,
                               kFace},
                    ExactPixel{"outer border along the top", kWidth / 2, 0, kWhite},
                    ExactPixel{"outer border along the left", 0, kHeight / 2, kWhite},
                    ExactPixel{"outer border along the bottom", kWidth / 2, kHeight - 1, kWhite},
                    ExactPixel{"inner border along the top", kWidth / 2, 1, kBlack},
                    ExactPixel{"inner border along the right", kWidth - 2, kHeight / 2, kBlack},
                    ExactPixel{"inner border along the bottom", kWidth / 2, kHeight - 2, kBlack}),
    tests::NamedByWhat());

TEST(GlassPainter, CornerIsAntiAliased) {
  // Where the rounded edge cuts a pixel, it is a blend: neither the window colour nor white.
  const auto pixels = paint(false);
  const Rgb cut = at(pixels, 1, 1);
  EXPECT_NE(cut, kFace);
  EXPECT_NE(cut, kWhite);
}

TEST(GlassPainter, BodyIsHalfWayBetweenWindowAndBackColour) {
  // Just below the middle neither shine nor glow reaches.
  const Rgb body = at(paint(false), kWidth / 2, kHeight / 2 + 2);
  // The exact mean is 247.5, so a tolerance of 1 accepts 247 or 248, whichever way the blend
  // rounds.
  EXPECT_NEAR(body.red, (240 + 255) / 2.0, 1);
  EXPECT_NEAR(body.green, (240 + 255) / 2.0, 1);
  EXPECT_NEAR(body.blue, (240 + 255) / 2.0, 1);
}

TEST(GlassPainter, ShineFadesFromTopToMiddle) {
  GlassLook look = buttonLook();
  look.back = kBlack;  // a dark body makes the white shine measurable
  const auto pixels = paint(false, look);
  // Row 2 is the first one inside the two border rows. The other samples are rows 11, 22 and 33;
  // equal values at the last two show that the shine has ended by the middle.
  const int top = at(pixels, kWidth / 2, 2).green;
  const int upper = at(pixels, kWidth / 2, kHeight / 4).green;
  const int middle = at(pixels, kWidth / 2, kHeight / 2).green;
  const int lower = at(pixels, kWidth / 2, kHeight * 3 / 4).green;
  EXPECT_GT(top, upper);
  EXPECT_GT(upper, middle);
  EXPECT_EQ(middle, lower);
}

TEST(GlassPainter, GlowOnlyWhilePressed) {
  const auto released = paint(false);
  const auto pressed = paint(true);
  // Row 41 is the lowest inside the borders, as rows 42 and 43 are the inner and outer border.
  EXPECT_EQ(blueExcess(at(released, kWidth / 2, kHeight - 3)), 0);
  EXPECT_GT(blueExcess(at(pressed, kWidth / 2, kHeight - 3)), 40);
}

TEST(GlassPainter, GlowIsStrongestAtTheMiddleOfTheLowerEdge) {
  const auto pixels = paint(true);
  const int bottomCentre = blueExcess(at(pixels, kWidth / 2, kHeight - 3));
  EXPECT_GT(bottomCentre, blueExcess(at(pixels, 3, kHeight - 3)));           // side
  EXPECT_GT(bottomCentre, blueExcess(at(pixels, kWidth / 2, kHeight / 2)));  // higher up
  EXPECT_GT(blueExcess(at(pixels, kWidth / 2, kHeight / 2)),
            blueExcess(at(pixels, kWidth / 2, 3)));  // fading towards the top
}

TEST(GlassPainter, IgnoresTooSmallBuffers) {
  // The face needs 50 * 44 = 2200 pixels. With only 10 the painter must write nothing at all, and
  // the value 7 would reveal a partial paint.
  std::vector<std::uint32_t> pixels(10, 7);
  paintGlassFace(pixels, kWidth, kHeight, buttonLook(), false);
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(10, 7));
}

}  // namespace
}  // namespace hayamiru::ui
