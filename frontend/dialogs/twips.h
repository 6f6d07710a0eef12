#pragma once
// The window's layout is given in twips (1/1440 inch). One scale turns them
// into pixels at the screen's logical resolution, for the whole window, so
// the proportions of the layout hold at every resolution.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace karvel {

class TwipScale {
 public:
  static constexpr int kMostPixels = 16777215;  // a widget's largest size (QWIDGETSIZE_MAX)

  // dpi: logical dots per inch of the screen the window opens on.
  explicit TwipScale(double dpi = 96.0) : dpi_(dpi > 0 ? dpi : 96.0) {}

  double Dpi() const { return dpi_; }
  // Saturates at the largest size a widget can have, so that no stored
  // number overflows the conversion.
  int Px(double twips) const {
    const double px = twips * dpi_ / 1440.0;
    if (std::isnan(px)) return 0;
    if (px < -kMostPixels) return -kMostPixels;
    if (px > kMostPixels) return kMostPixels;
    return static_cast<int>(std::lround(px));
  }
  double ToTwips(int pixels) const { return pixels * 1440.0 / dpi_; }
  QRect Rect(double left, double top, double width, double height) const {
    return QRect(Px(left), Px(top), Px(width), Px(height));
  }
  QSize Size(double width, double height) const { return QSize(Px(width), Px(height)); }

  // The scale of the primary screen.
  static TwipScale OfScreen();

 private:
  double dpi_;
};

}  // namespace karvel
