// The language re-encoding of written documents and the path-name option.
//
// Not built yet: empty slots, already connected to their controls. (The
// settings apply these boxes' effects at start-up on their own.)

#include "frontend/main_window.h"

namespace karvel {

void MainWindow::NonEnglishCheck_Click() {}

void MainWindow::NoPathNamesCheck_Click() {}

}  // namespace karvel
