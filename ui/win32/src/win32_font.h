#pragma once

#include <windows.h>

#include <string>

#include "hayamiru/ui/geometry.h"

namespace hayamiru::win32 {

// An owned GDI font made from our font description: the height is the character height in
// pixels (the em height, not the cell), as the layout gives it at 96 dots per inch.
class FontHandle {
 public:
  FontHandle() = default;
  explicit FontHandle(const ui::Font& font);
  ~FontHandle();
  FontHandle(FontHandle&& other) noexcept;
  FontHandle& operator=(FontHandle&& other) noexcept;
  FontHandle(const FontHandle&) = delete;
  FontHandle& operator=(const FontHandle&) = delete;

  HFONT get() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

// The size that DrawTextW gives `text` in `font`, line breaks honoured.
// Measures texts in one font on a memory device context of its own, made once: the display
// label measures its text at every tick, and a screen DC per measurement is costly under Wine.
class TextMeasurer {
 public:
  explicit TextMeasurer(HFONT font);
  ~TextMeasurer();
  TextMeasurer(const TextMeasurer&) = delete;
  TextMeasurer& operator=(const TextMeasurer&) = delete;

  // The size a label shows `text` in: an empty text is one line high and 0 wide.
  SIZE measure(const std::wstring& text) const;

 private:
  HDC dc_;
  HGDIOBJ previousFont_;
};

}  // namespace hayamiru::win32
