/*
 * Reads the primary screen's logical dpi into a TwipScale, or uses 96 with no screen.
 */
#include "frontend/dialogs/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace karvel {

TwipScale TwipScale::OfScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return TwipScale(screen ? screen->logicalDotsPerInch() : 96.0);
}

}  // namespace karvel
