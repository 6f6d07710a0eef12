#pragma once
// Where the program's own windows go: on the screen of their owner, within
// the part of it that windows may take.

#include <QRect>

class QWidget;

namespace karvel {

// The available area of the owner's screen (the primary screen without an
// owner).
QRect AvailableScreen(const QWidget* owner);

// The part of a length of the screen's available area (its height, or its
// width for a window that need not be wide) that a window of the program
// takes at most: four fifths, so that its frame and title bar fit too.
int RoomOnScreen(int length);
// The part of the available width that a wide window (a message naming
// files) takes at most, and that a window whose smallest layout is wider
// (on a screen of 320 pixels) narrows to: nine tenths.
int WideRoomOnScreen(int width);

// Moves the shown window so that its frame lies within its owner's screen,
// as near as it can to centred over the owner when over is true, else as
// near as it can to where it is.
void PlaceOnScreen(QWidget& window, bool over);

}  // namespace karvel
