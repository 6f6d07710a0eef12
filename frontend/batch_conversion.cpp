// The Convert button: the batch over the ticked rows, the Overwrite window and
// the progress frame (the run itself: batch_run.cpp).

#include <QFrame>
#include <QGroupBox>

#include "frontend/batch_run.h"
#include "frontend/main_window.h"

namespace karvel {

void MainWindow::ConvertButton_Click() {
  RunBatchConversion(*this);
}

// The progress frame holds no input and stays enabled, so that its bar does
// not show greyed while it counts.
void MainWindow::SetFramesAccess(bool state) {
  for (QWidget* frame :
       {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(PathFrame),
        static_cast<QWidget*>(FileFrame), static_cast<QWidget*>(TargetOptionsFrame),
        static_cast<QWidget*>(ButtonFrame)}) {
    frame->setEnabled(state);
  }
}

}  // namespace karvel
