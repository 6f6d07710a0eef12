// The target folder options, the read-only folder box and the folder picker.

#include <QLineEdit>
#include <QRadioButton>

#include "frontend/main_window.h"
#include "frontend/window_services.h"

namespace karvel {

// The option stays on "Specific Folder..." when the picker is cancelled.
void MainWindow::FileButton_Click() {
  TargetOption[1]->setChecked(true);
  const QString initial = TargetTextBox->text();
  const QString chosen = Services().browseForFolder(
      this,
      QStringLiteral("Please select a folder to place backup copies of your selected SES files."),
      initial);
  if (!chosen.isEmpty()) TargetTextBox->setText(chosen);
}

// Choosing an option changes nothing else until a batch starts or the
// settings are saved.
void MainWindow::TargetOption_Click(int) {}

}  // namespace karvel
