// The language re-encoding of written documents and the path-name option.
// The re-encoding itself happens as the writer puts the document on disk
// (writer/document_file.cpp), from the character set the batch hands it.

#include <QCheckBox>
#include <QComboBox>

#include "frontend/main_window/main_window.h"
#include "platform/options.h"

namespace karvel {

void MainWindow::NonEnglishCheck_Click() {
  LanguageList->setEnabled(NonEnglishCheck->isChecked());
}

void MainWindow::NoPathNamesCheck_Click() {
  GetOptions().DontUseSESPathNames = NoPathNamesCheck->isChecked();
}

}  // namespace karvel
