/*
 * Works out the available area of a window's screen and the share of it a window may take, and
 * moves a shown window so its frame stays within that area, optionally centred over its owner.
 */
#include "frontend/dialogs/screen_room.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace karvel {

QRect AvailableScreen(const QWidget* owner) {
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  // Without any screen, the area is 800 by 600 at the origin.
  return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

int RoomOnScreen(int length) {
  // Multiplying before dividing keeps precision; 1000 gives 800.
  return length * 4 / 5;
}

int WideRoomOnScreen(int width) {
  return width * 9 / 10;
}

void PlaceOnScreen(QWidget& window, bool over) {
  const QWidget* owner = window.parentWidget();
  // A window without an owner is left where it is.
  if (!owner) return;
  const QSize frame = window.frameGeometry().size();
  QPoint place = window.frameGeometry().topLeft();
  if (over) {
    const QRect around = owner->frameGeometry();
    place = QPoint(around.left() + (around.width() - frame.width()) / 2,
                   around.top() + (around.height() - frame.height()) / 2);
  }
  // However large or far off the owner is.
  const QRect screen = AvailableScreen(owner);
  // The max comes last, so a frame wider than the screen keeps its left edge in sight: a 900-wide
  // frame on a screen from 0 to 799 gets min -100, then 0.
  place.setX(std::max(screen.left(), std::min(place.x(), screen.right() + 1 - frame.width())));
  place.setY(std::max(screen.top(), std::min(place.y(), screen.bottom() + 1 - frame.height())));
  window.move(place);
}

}  // namespace karvel
