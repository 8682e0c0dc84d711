#include "hayamiru/ui/glass_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace hayamiru::ui {

namespace {

struct Colour {
  double red;
  double green;
  double blue;
};

Colour fromRgb(Rgb rgb) {
  return {double(rgb.red), double(rgb.green), double(rgb.blue)};
}

std::uint32_t toPixel(Colour colour) {
  const auto channel = [](double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
  };
  return packPixel({channel(colour.red), channel(colour.green), channel(colour.blue)});
}

Colour mix(Colour under, Colour over, double alpha) {
  return {under.red + (over.red - under.red) * alpha,
          under.green + (over.green - under.green) * alpha,
          under.blue + (over.blue - under.blue) * alpha};
}

// Signed distance from a point to the edge of the rounded rectangle that fills the button:
// negative inside. Sampled at pixel centres it gives each pixel's share of a band along the
// edge, which is all the anti-aliasing needs.
double edgeDistance(double x, double y, double width, double height, double radius) {
  const double qx = std::abs(x - width / 2) - (width / 2 - radius);
  const double qy = std::abs(y - height / 2) - (height / 2 - radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// How much of the pixel lies deeper inside than `inset` pixels from the edge.
double coverage(double distance, double inset) {
  return std::clamp(0.5 - (distance + inset), 0.0, 1.0);
}

constexpr double kBackAlpha = 0.5;
constexpr double kShineAlphaAtTop = 0.7;
constexpr double kGlowAlphaAtCentre = 0.9;

}  // namespace

GlassLook glassLookFor(const GlassButtonOptions& options, Rgb windowColour) {
  return {windowColour,       options.backColor, options.innerBorderColor, options.outerBorderColor,
          options.shineColor, options.glowColor, options.cornerRadius};
}

Rgb glassCaptionColour(const GlassButtonOptions& options, bool enabled, Rgb windowText) {
  return enabled ? windowText : options.disabledCaptionColor;
}

void paintGlassFace(std::span<std::uint32_t> pixels, int width, int height, const GlassLook& look,
                    bool pressed) {
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return;
  }
  const double w = width;
  const double h = height;
  const double radius = std::clamp(double(look.cornerRadius), 0.0, std::min(w, h) / 2);
  const Colour background = fromRgb(look.background);
  const Colour outer = fromRgb(look.outerBorder);
  const Colour inner = fromRgb(look.innerBorder);
  const Colour body = mix(background, fromRgb(look.back), kBackAlpha);
  const Colour shine = fromRgb(look.shine);
  const Colour glow = fromRgb(look.glow);
  // The glow is an ellipse standing on the lower edge: a little wider than the button, most
  // of its height.
  const double glowRadiusX = w * 0.55;
  const double glowRadiusY = h * 0.85;

  for (int row = 0; row < height; ++row) {
    const double y = row + 0.5;
    for (int column = 0; column < width; ++column) {
      const double x = column + 0.5;
      const double distance = edgeDistance(x, y, w, h, radius);

      Colour face = body;
      if (y < h / 2) {
        face = mix(face, shine, kShineAlphaAtTop * (1.0 - y / (h / 2)));
      }
      if (pressed) {
        const double dx = (x - w / 2) / glowRadiusX;
        const double dy = (h - y) / glowRadiusY;
        const double reach = std::sqrt(dx * dx + dy * dy);
        face = mix(face, glow, kGlowAlphaAtCentre * std::max(0.0, 1.0 - reach));
      }

      Colour pixel = background;
      pixel = mix(pixel, outer, coverage(distance, 0.0));
      pixel = mix(pixel, inner, coverage(distance, 1.0));
      pixel = mix(pixel, face, coverage(distance, 2.0));
      pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(column)] = toPixel(pixel);
    }
  }
}

}  // namespace hayamiru::ui
