// The target folder options, the read-only folder box and the folder picker.
//
// Not built yet: empty slots, already connected to their controls.

#include "frontend/main_window.h"

namespace karvel {

void MainWindow::FileButton_Click() {}

void MainWindow::TargetOption_Click(int) {}

}  // namespace karvel
