/*
 * Draws a glass button in two independent passes, the face and then the caption, on a painter the
 * caller supplies. The face is built from the outside in: two filled rounded rectangles leave the
 * borders showing, the body covers the rest, and the shine and glow go on top, clipped to the
 * body. Both functions save and restore the painter, so its pen, font and clip come back
 * unchanged.
 */
#include "qt_glass_painter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <algorithm>

namespace hayamiru::qt {

namespace {

// The same strengths as the Windows button, so both read alike.
constexpr double kBackAlpha = 0.5;
constexpr double kShineAlphaAtTop = 0.7;
constexpr double kGlowAlphaAtCentre = 0.9;
// The glow is an ellipse standing on the lower edge: a little wider than the button, most
// of its height.
constexpr double kGlowWidthShare = 0.55;
constexpr double kGlowHeightShare = 0.85;

QPainterPath roundedRect(const QRectF& rect, double radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// Gives an opaque colour: alpha 0 yields `under`, 1 yields `over`, and 0.5 the midpoint of each
// channel.
QColor mix(const QColor& under, const QColor& over, double alpha) {
  return QColor::fromRgbF(
      static_cast<float>(under.redF() + (over.redF() - under.redF()) * alpha),
      static_cast<float>(under.greenF() + (over.greenF() - under.greenF()) * alpha),
      static_cast<float>(under.blueF() + (over.blueF() - under.blueF()) * alpha));
}

QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(static_cast<float>(alpha));
  return colour;
}

}  // namespace

void paintGlassFace(QPainter& painter, const QRectF& area, const GlassLook& look, bool pressed) {
  // The body is inset two pixels on every side, so at a width or height of 4 nothing would be left
  // of it.
  if (area.width() <= 4 || area.height() <= 4) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Half the shorter side is the largest radius that fits: a radius of 15 on a 100 by 20 area
  // becomes 10.
  const double radius =
      std::clamp(double(look.cornerRadius), 0.0, std::min(area.width(), area.height()) / 2);

  // Each band is the rounded rectangle one pixel further in, with a radius one pixel smaller,
  // so the borders keep their width round the corners.
  painter.fillPath(roundedRect(area, radius), look.outerBorder);
  painter.fillPath(roundedRect(area.adjusted(1, 1, -1, -1), std::max(radius - 1, 0.0)),
                   look.innerBorder);
  const QPainterPath body = roundedRect(area.adjusted(2, 2, -2, -2), std::max(radius - 2, 0.0));
  painter.fillPath(body, mix(look.background, look.back, kBackAlpha));
  // Keeps the shine and glow, which are filled as plain rectangles, off the borders and rounded
  // corners. Intersecting respects a clip the caller has already set.
  painter.setClipPath(body, Qt::IntersectClip);

  const double middle = area.top() + area.height() / 2;
  QLinearGradient shine(0, area.top(), 0, middle);
  shine.setColorAt(0, withAlpha(look.shine, kShineAlphaAtTop));
  shine.setColorAt(1, withAlpha(look.shine, 0));
  painter.fillRect(QRectF(area.left(), area.top(), area.width(), area.height() / 2), shine);

  if (pressed) {
    QRadialGradient glow(QPointF(0, 0), 1.0);
    glow.setColorAt(0, withAlpha(look.glow, kGlowAlphaAtCentre));
    glow.setColorAt(1, withAlpha(look.glow, 0));
    QBrush brush(glow);
    // Stretches the unit circle into an ellipse centred on the lower edge. For a 100 by 40 area
    // its half-axes are 55 and 34, so the glow reaches 34 pixels up and is cut off at the sides.
    brush.setTransform(
        QTransform::fromTranslate(area.center().x(), area.bottom())
            .scale(area.width() * kGlowWidthShare, area.height() * kGlowHeightShare));
    painter.fillRect(area, brush);
  }
  painter.restore();
}

void paintGlassCaption(QPainter& painter, const QRectF& area, const QString& caption,
                       const QFont& font, const QColor& colour) {
  const QStringList lines = caption.split(u'\n');
  const QFontMetricsF metrics(font);
  const double lineHeight = metrics.height();
  // Two lines of height 15 in an area 40 high start 5 below its top. Text taller than the area
  // makes the offset negative, so it starts above the area.
  double top = area.top() + (area.height() - lineHeight * double(lines.size())) / 2;
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  for (const QString& line : lines) {
    painter.drawText(QRectF(area.left(), top, area.width(), lineHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
    top += lineHeight;
  }
  painter.restore();
}

}  // namespace hayamiru::qt
