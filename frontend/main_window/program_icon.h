#pragma once
// The program's pictures, drawn here so that nothing is loaded from outside.

#include <QIcon>
#include <QPixmap>

namespace karvel {

QIcon ProgramIcon();
// The small flag of the About window, size x size pixels.
QPixmap FlagPicture(int size);

}  // namespace karvel
