#pragma once

#include <cstdint>
#include <span>

#include "hayamiru/ui/geometry.h"

namespace hayamiru::win32 {

struct GlassLook {
  ui::Rgb background;  // the window's colour, showing at the corners and through the body
  ui::Rgb back;        // the body, laid over the background at half strength
  ui::Rgb innerBorder;
  ui::Rgb outerBorder;
  ui::Rgb shine;  // over the upper half, fading from the top edge to the middle
  ui::Rgb glow;   // while pressed, from the middle of the lower edge
  int cornerRadius = 4;
};

// One pixel as 0x00RRGGBB, the layout of a 32-bit top-down DIB.
constexpr std::uint32_t packPixel(ui::Rgb colour) {
  return (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) |
         std::uint32_t{colour.blue};
}

constexpr ui::Rgb unpackPixel(std::uint32_t pixel) {
  return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
          static_cast<std::uint8_t>(pixel)};
}

// Paints the face of a glass button, everything but its caption, into `pixels` (`width` x
// `height`, rows top-down), anti-aliased along the rounded edges. Works on plain memory so
// that the look can be checked without a screen.
void paintGlassFace(std::span<std::uint32_t> pixels, int width, int height, const GlassLook& look,
                    bool pressed);

}  // namespace hayamiru::win32
