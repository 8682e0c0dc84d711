/*
 * Creates and frees GDI fonts through a move-only owner, and measures text with a font selected
 * into a memory device context. TextMeasurer only borrows its font, which must stay alive until
 * the measurer is gone.
 */
#include "win32_font.h"

#include <string>
#include <utility>

#include "win32_text.h"

namespace hayamiru::win32 {

FontHandle::FontHandle(const ui::Font& font) {
  const BYTE charset = font.charset == ui::Charset::ShiftJis ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
  // Negated because GDI takes a positive height as the cell height: 12 goes in as -12.
  font_ = CreateFontW(-font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                      charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, toWide(font.name).c_str());
}

FontHandle::~FontHandle() {
  if (font_ != nullptr) {
    DeleteObject(font_);
  }
}

FontHandle::FontHandle(FontHandle&& other) noexcept : font_(std::exchange(other.font_, nullptr)) {}

FontHandle& FontHandle::operator=(FontHandle&& other) noexcept {
  if (this != &other) {
    if (font_ != nullptr) {
      DeleteObject(font_);
    }
    font_ = std::exchange(other.font_, nullptr);
  }
  return *this;
}

TextMeasurer::TextMeasurer(HFONT font)
    : dc_(CreateCompatibleDC(nullptr)), previousFont_(SelectObject(dc_, font)) {}

TextMeasurer::~TextMeasurer() {
  // The font must not be deleted while selected, so the earlier one goes back before the context
  // is freed.
  SelectObject(dc_, previousFont_);
  DeleteDC(dc_);
}

SIZE TextMeasurer::measure(const std::wstring& text) const {
  RECT bounds{0, 0, 0, 0};
  // An empty text still has the height of one line, as a label shows it.
  const std::wstring measured = text.empty() ? std::wstring(L" ") : text;
  // DT_CALCRECT draws nothing and only sizes bounds; DT_NOPREFIX measures an ampersand as itself.
  DrawTextW(dc_, measured.c_str(), static_cast<int>(measured.size()), &bounds,
            DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  SIZE size{bounds.right - bounds.left, bounds.bottom - bounds.top};
  if (text.empty()) {
    size.cx = 0;
  }
  return size;
}

}  // namespace hayamiru::win32
