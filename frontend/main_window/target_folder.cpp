// The target folder options, the read-only folder box and the folder picker.

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include "foldertree/local_path.h"
#include "frontend/main_window/main_window.h"
#include "frontend/services/window_services.h"

namespace karvel {

// The option stays on "Specific Folder..." when the picker is cancelled.
void MainWindow::FileButton_Click() {
  TargetOption[1]->setChecked(true);
  const QString initial = TargetFolder();
  const QString chosen = Services().browseForFolder(
      this,
      QStringLiteral("Please select a folder to place backup copies of your selected SES files."),
      initial);
  if (!chosen.isEmpty()) SetTargetFolder(chosen);
}

QString MainWindow::TargetFolder() const {
  const QString shown = TargetTextBox->text();
  return shown == DisplayName(targetFolder_) ? targetFolder_ : shown;
}

void MainWindow::SetTargetFolder(const QString& path) {
  targetFolder_ = path;
  TargetTextBox->setText(DisplayName(path));
}

// Choosing an option changes nothing else until a batch starts or the
// settings are saved.
void MainWindow::TargetOption_Click(int) {}

void MainWindow::TargetTextBox_GotFocus() {
  SelectAllText();
}

// The selection is made once the event that brought the focus is done: a
// click into the box would otherwise put the cursor where it landed and
// undo it.
void MainWindow::SelectAllText() {
  QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!box) return;
  box->selectAll();
  QTimer::singleShot(0, box, [box] {
    if (box && box->hasFocus()) box->selectAll();
  });
}

}  // namespace karvel
