#include "frontend/main_window/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace karvel {

namespace {

// A transparent picture of size x size pixels, drawn by draw(painter, s) on
// a grid of 32 x 32 units of s pixels each.
template <typename Draw>
QPixmap Picture(int size, Draw draw) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p, size / 32.0);
  return pixmap;
}

// A dark-red tile with two tracks of waveform and an arrow: sessions turned
// into documents.
void DrawIcon(QPainter& p, double s) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(128, 0, 0));
  p.drawRoundedRect(QRectF(1 * s, 1 * s, 30 * s, 30 * s), 6 * s, 6 * s);
  p.setPen(QPen(QColor(255, 230, 200), 2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (int track = 0; track < 2; ++track) {
    const double y = (track == 0 ? 10 : 22) * s;
    QPainterPath wave;
    wave.moveTo(5 * s, y);
    const double heights[] = {-4, 3, -5, 2, -3, 4, -2};
    for (int i = 0; i < 7; ++i) wave.lineTo((7 + i * 2) * s, y + heights[(i + track) % 7] * s);
    wave.lineTo(20 * s, y);
    p.drawPath(wave);
  }
  p.setPen(QPen(Qt::white, 2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(22 * s, 16 * s), QPointF(28 * s, 16 * s));
  p.drawLine(QPointF(25 * s, 13 * s), QPointF(28 * s, 16 * s));
  p.drawLine(QPointF(25 * s, 19 * s), QPointF(28 * s, 16 * s));
}

// A small green flag on a grey pole.
void DrawFlag(QPainter& p, double s) {
  p.setPen(QPen(QColor(64, 64, 64), 2 * s));
  p.drawLine(QPointF(6 * s, 3 * s), QPointF(6 * s, 30 * s));
  QPainterPath flag;
  flag.moveTo(7 * s, 4 * s);
  flag.cubicTo(13 * s, 1 * s, 19 * s, 8 * s, 27 * s, 5 * s);
  flag.lineTo(27 * s, 17 * s);
  flag.cubicTo(19 * s, 20 * s, 13 * s, 13 * s, 7 * s, 16 * s);
  flag.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 64, 0));
  p.drawPath(flag);
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(Picture(size, DrawIcon));
  return icon;
}

QPixmap FlagPicture(int size) {
  return Picture(size, DrawFlag);
}

}  // namespace karvel
