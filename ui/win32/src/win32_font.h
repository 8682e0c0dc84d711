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
SIZE measureText(HFONT font, const std::wstring& text);

}  // namespace hayamiru::win32
