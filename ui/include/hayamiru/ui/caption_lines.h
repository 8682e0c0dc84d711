#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hayamiru::ui {

// The lines of a caption, broken at CR LF; a bare LF breaks a line as well. An empty caption
// is one empty line.
std::vector<std::string> captionLines(std::string_view caption);

// The top of the first of `lineCount` lines, each `lineHeight` high, centred as one block in
// a height of `height`; negative when the block is the taller.
int centredLinesTop(int height, int lineHeight, int lineCount);

}  // namespace hayamiru::ui
