#include "ui/about/emblem.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace solvexa {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kGold(218, 165, 32);
const QColor kDarkGold(139, 105, 20);

// The shield is 50 pixels wide and 51 high, centred across the picture and
// set near its top edge.
constexpr double kShieldHalfWidth = 25.0;
constexpr double kShieldTop = 2.0;
constexpr double kShieldHeight = 51.0;
constexpr double kCentreX = kEmblemPixels / 2.0;

// The shield outline, its top edge centred on x = 0.
QPainterPath ShieldPath() {
  const double w = kShieldHalfWidth;
  const double t = kShieldTop;
  const double h = kShieldHeight;
  QPainterPath path;
  path.moveTo(-w, t);
  path.lineTo(w, t);
  path.lineTo(w, t + 0.48 * h);
  path.cubicTo(w, t + 0.78 * h, 0.35 * w, t + 0.9 * h, 0.0, t + h);
  path.cubicTo(-0.35 * w, t + 0.9 * h, -w, t + 0.78 * h, -w, t + 0.48 * h);
  path.closeSubpath();
  return path;
}

// Front face: navy field, gold rim, a gold benzene ring (hexagon with its
// aromatic circle).
void DrawFront(QPainter& p) {
  p.setPen(QPen(kGold, 3.0));
  p.setBrush(kNavy);
  p.drawPath(ShieldPath());

  const QPointF centre(0.0, kShieldTop + 23.0);
  const double radius = 13.0;
  QPolygonF hexagon;
  for (int corner = 0; corner < 6; ++corner) {
    const double angle = std::numbers::pi / 6.0 + corner * std::numbers::pi / 3.0;
    hexagon << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
  }
  p.setPen(QPen(kGold, 2.5));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(hexagon);
  p.setPen(QPen(kGold, 1.5));
  p.drawEllipse(centre, 7.0, 7.0);
}

// Back face: gold field, navy rim, a navy conical flask with a level of
// liquid.
void DrawBack(QPainter& p) {
  p.setPen(QPen(kNavy, 3.0));
  p.setBrush(kGold);
  p.drawPath(ShieldPath());

  const double top = kShieldTop + 8.0;
  QPolygonF flask;
  flask << QPointF(-3.5, top) << QPointF(3.5, top) << QPointF(3.5, top + 12.0)
        << QPointF(14.0, top + 32.0) << QPointF(-14.0, top + 32.0) << QPointF(-3.5, top + 12.0);
  p.setPen(QPen(kNavy, 2.0));
  p.setBrush(Qt::white);
  p.drawPolygon(flask);

  QPolygonF liquid;
  liquid << QPointF(-8.2, top + 21.0) << QPointF(8.2, top + 21.0) << QPointF(14.0, top + 32.0)
         << QPointF(-14.0, top + 32.0);
  p.setBrush(kNavy);
  p.drawPolygon(liquid);
}

}  // namespace

QPixmap DrawEmblemFrame(int frame) {
  QImage image(kEmblemPixels, kEmblemPixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (frame < 1 || frame > kEmblemFrames) return QPixmap::fromImage(image);

  // Frame 1 faces the viewer, frame 11 has turned by half a revolution.
  const double turn = (frame - 1) * std::numbers::pi / (kEmblemFrames - 1);
  const double scale = std::cos(turn);

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(kCentreX, 0.0);
  if (frame == (kEmblemFrames + 1) / 2) {
    // Edge-on: only the rim of the flat emblem is seen.
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkGold);
    p.drawRect(QRectF(-1.0, kShieldTop, 2.0, kShieldHeight));
  } else {
    // The back face is seen the right way round once it has turned to the
    // viewer, so both faces are scaled by the magnitude of the cosine.
    p.scale(std::abs(scale), 1.0);
    if (scale > 0.0) {
      DrawFront(p);
    } else {
      DrawBack(p);
    }
  }
  p.end();
  return QPixmap::fromImage(image);
}

std::array<QPixmap, kEmblemFrames> DrawEmblemFrames() {
  std::array<QPixmap, kEmblemFrames> frames;
  for (int k = 1; k <= kEmblemFrames; ++k) frames[k - 1] = DrawEmblemFrame(k);
  return frames;
}

}  // namespace solvexa
