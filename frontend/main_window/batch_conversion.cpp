// The Convert button: the batch over the ticked rows of the file list, as the
// window's controls ask for it, and the frames disabled while it runs (the
// run itself: batch_run.cpp).

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>

#include "frontend/batch/batch_run.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/languages.h"
#include "frontend/main_window/main_window.h"

namespace karvel {

namespace {

// Puts the frames back on every way out of a batch.
struct FramesBack {
  MainWindow& window;
  ~FramesBack() { window.SetFramesAccess(true); }
};

}  // namespace

void MainWindow::ConvertButton_Click() {
  WorkScope work(*this);
  SetFramesAccess(false);
  FramesBack back{*this};

  BatchWindow batch;
  batch.owner = this;
  batch.list.rowCount = [this] { return FileList->topLevelItemCount(); };
  batch.list.ticked = [this](int row) {
    return FileList->topLevelItem(row)->checkState(0) == Qt::Checked;
  };
  batch.list.path = [this](int row) { return FileListView::RowPath(*FileList->topLevelItem(row)); };
  batch.list.untick = [this](int row) {
    FileList->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
  };
  batch.progressFrame = ProgressFrame;
  batch.progressBar = ProgressBar;
  batch.closePending = [this] { return ClosePending(); };

  BatchRequest request;
  request.beside = TargetOption[0]->isChecked();
  request.specificFolder = TargetFolder().trimmed();
  request.reencode = NonEnglishCheck->isChecked();
  const int language = LanguageList->currentIndex();
  if (language >= 0 && language < kLanguageCount) request.charset = Languages()[language].CharSet;
  request.noPathNames = NoPathNamesCheck->isChecked();
  RunBatchConversion(batch, request);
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
