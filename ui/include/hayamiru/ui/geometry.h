#pragma once

#include <cstdint>
#include <string>

namespace hayamiru::ui {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int right() const { return left + width; }
  int bottom() const { return top + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The part of the primary display not covered by the task bar and other docked bars, in
// screen pixels.
struct WorkArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class Charset { Default, ShiftJis };

// A font by face name and character height in pixels (at 96 dots per inch).
struct Font {
  std::string name = "Tahoma";
  int height = 11;
  bool bold = false;
  Charset charset = Charset::Default;
};

enum class MouseButton { Left, Right, Middle };

}  // namespace hayamiru::ui
