/*
 * Splits a caption at line feeds and centres the block of lines vertically.
 */
#include "hayamiru/ui/caption_lines.h"

namespace hayamiru::ui {

std::vector<std::string> captionLines(std::string_view caption) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = caption.find('\n');
    std::string_view line = caption.substr(0, end);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    // An empty caption gives one empty line, and "a\r\nb\n" gives "a", "b" and "".
    if (end == std::string_view::npos) {
      return lines;
    }
    caption.remove_prefix(end + 1);
  }
}

int centredLinesTop(int height, int lineHeight, int lineCount) {
  return (height - lineHeight * lineCount) / 2;
}

}  // namespace hayamiru::ui
