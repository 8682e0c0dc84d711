#pragma once

#include <QFont>

#include "hayamiru/ui/geometry.h"

namespace hayamiru::qt {

// The font a form asks for by its Windows name and pixel height. Where the face is missing,
// as "Meiryo UI" and "Tahoma" usually are, the nearest common Linux faces stand in, and a
// Japanese face is always on the list so that kana and kanji never come out as boxes.
QFont toQFont(const ui::Font& font);

}  // namespace hayamiru::qt
