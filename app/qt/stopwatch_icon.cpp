#include "stopwatch_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

namespace hayamiru {

namespace {

// The glass buttons' glow colour marks the time run so far.
const QColor kGlow(141, 189, 255);
const QColor kCase(36, 52, 71);
const QColor kCaseLight(74, 101, 130);
const QColor kHand(214, 56, 48);

QPointF onCircle(QPointF centre, double radius, double degreesFromTwelve) {
  const double radians = degreesFromTwelve * M_PI / 180.0;
  return {centre.x() + radius * std::sin(radians), centre.y() - radius * std::cos(radians)};
}

// Drawn on a 256-unit square; small sizes drop the detail they cannot show.
void paint(QPainter& painter, int size) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 256.0, size / 256.0);
  const bool small = size < 32;
  const QPointF centre(128, 146);

  // Crown and stem on top, a second button at the upper right.
  painter.setPen(Qt::NoPen);
  painter.setBrush(kCase);
  painter.drawRoundedRect(QRectF(120, 22, 16, 24), 3, 3);
  painter.drawRoundedRect(QRectF(102, 6, 52, 22), 8, 8);
  if (!small) {
    painter.save();
    painter.translate(onCircle(centre, 104, 45));
    painter.rotate(45);
    painter.drawRoundedRect(QRectF(-12, -14, 24, 18), 5, 5);
    painter.restore();
  }

  // The case.
  QLinearGradient caseShade(0, 36, 0, 256);
  caseShade.setColorAt(0, kCaseLight);
  caseShade.setColorAt(1, kCase);
  painter.setBrush(caseShade);
  painter.drawEllipse(centre, 106, 106);

  // The dial, white with a hint of the glow towards its lower edge.
  const double dial = small ? 80 : 88;
  QRadialGradient face(centre.x(), centre.y() + dial, dial * 2);
  face.setColorAt(0, QColor(214, 231, 255));
  face.setColorAt(0.6, Qt::white);
  painter.setBrush(face);
  painter.drawEllipse(centre, dial, dial);

  // The time run so far, from twelve to the hand.
  constexpr double kHandAngle = 130;
  QPainterPath run;
  run.moveTo(centre);
  run.arcTo(QRectF(centre.x() - dial, centre.y() - dial, dial * 2, dial * 2), 90, -kHandAngle);
  run.closeSubpath();
  QColor runColour = kGlow;
  runColour.setAlpha(150);
  painter.setBrush(runColour);
  painter.drawPath(run);

  if (!small) {
    for (int tick = 0; tick < 12; ++tick) {
      const bool major = tick % 3 == 0;
      painter.setPen(QPen(kCase, major ? 9 : 5, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(onCircle(centre, dial - 6, tick * 30.0),
                       onCircle(centre, dial - (major ? 24 : 16), tick * 30.0));
    }
  }

  painter.setPen(QPen(kHand, small ? 14 : 9, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(centre, onCircle(centre, dial - (small ? 12 : 20), kHandAngle));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kCase);
  painter.drawEllipse(centre, small ? 14 : 11, small ? 14 : 11);

  // The glass over the dial's upper half, like the buttons' shine.
  if (!small) {
    QLinearGradient shine(0, centre.y() - dial, 0, centre.y());
    shine.setColorAt(0, QColor(255, 255, 255, 150));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(shine);
    painter.drawEllipse(
        QRectF(centre.x() - dial * 0.8, centre.y() - dial * 0.95, dial * 1.6, dial * 0.9));
  }
}

}  // namespace

QImage stopwatchIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint(painter, size);
  return image;
}

QIcon stopwatchIcon() {
  QIcon icon;
  for (const int size : std::array{16, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(QPixmap::fromImage(stopwatchIconImage(size)));
  }
  return icon;
}

}  // namespace hayamiru
