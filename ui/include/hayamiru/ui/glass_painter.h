#pragma once

#include <cstdint>
#include <span>

#include "hayamiru/ui/form.h"
#include "hayamiru/ui/geometry.h"

namespace hayamiru::ui {

// What the face of a glass button is painted from.
struct GlassLook {
  Rgb background;  // the window's colour, showing at the corners and through the body
  Rgb back;        // the body, laid over the background at half strength
  Rgb innerBorder;
  Rgb outerBorder;
  Rgb shine;  // over the upper half, fading from the top edge to the middle
  Rgb glow;   // while pressed, from the middle of the lower edge
  int cornerRadius = 4;
};

// The look a button made with `options` has on a window of colour `windowColour`.
GlassLook glassLookFor(const GlassButtonOptions& options, Rgb windowColour);

// The caption's colour: the window text colour while enabled, the options' grey while not.
Rgb glassCaptionColour(const GlassButtonOptions& options, bool enabled, Rgb windowText);

// One pixel as 0x00RRGGBB: the layout of a 32-bit DIB on Windows, and of QImage's RGB32 once
// the unused top byte is set, so a back end puts the buffer on screen as it is.
constexpr std::uint32_t packPixel(Rgb colour) {
  return (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) |
         std::uint32_t{colour.blue};
}

constexpr Rgb unpackPixel(std::uint32_t pixel) {
  return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
          static_cast<std::uint8_t>(pixel)};
}

// Paints the face of a glass button, everything but its caption, into `pixels` (`width` x
// `height`, rows top-down), anti-aliased along the rounded edges. Works on plain memory so
// that the look can be checked without a screen, and every back end draws the same face.
void paintGlassFace(std::span<std::uint32_t> pixels, int width, int height, const GlassLook& look,
                    bool pressed);

}  // namespace hayamiru::ui
