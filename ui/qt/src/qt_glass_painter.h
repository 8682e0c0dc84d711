#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include "hayamiru/ui/geometry.h"

class QFont;
class QPainter;

namespace hayamiru::qt {

struct GlassLook {
  QColor background;  // the window's colour, showing at the corners and through the body
  QColor back;        // the body, laid over the background at half strength
  QColor innerBorder;
  QColor outerBorder;
  QColor shine;  // over the upper half, fading from the top edge to the middle
  QColor glow;   // while pressed, from the middle of the lower edge
  int cornerRadius = 4;
};

inline QColor toQColor(ui::Rgb rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

// Paints the face of a glass button over `area`, everything but its caption: a rounded
// rectangle with a one-pixel outer border, an inner border one pixel inside it, a body that
// lets half the background through, a shine fading down to the middle and, while pressed, a
// glow rising from the middle of the lower edge. Anti-aliased.
void paintGlassFace(QPainter& painter, const QRectF& area, const GlassLook& look, bool pressed);

// The caption, its lines (split at line breaks) centred one under the other in `area`.
void paintGlassCaption(QPainter& painter, const QRectF& area, const QString& caption,
                       const QFont& font, const QColor& colour);

}  // namespace hayamiru::qt
