// The Convert button: the batch over the ticked rows, the Overwrite window and
// the progress frame.
//
// Not built yet: empty slots, already connected to their controls.

#include "frontend/main_window.h"

namespace karvel {

void MainWindow::ConvertButton_Click() {}

void MainWindow::SetFramesAccess(bool) {}

}  // namespace karvel
