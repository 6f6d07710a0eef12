// The list of session types to display: the rule that one type at least
// stays ticked, the click on a type's name and the three buttons.
//
// Only user actions reach these handlers (the list reports them apart from
// ticks set by code), and each action rescans at most once.

#include <QCheckBox>
#include <QPushButton>

#include "frontend/main_window/check_list_view.h"
#include "frontend/main_window/main_window.h"
#include "frontend/main_window/session_types.h"
#include "platform/hooks.h"

namespace karvel {

namespace {

const QString& AuditionThree() {
  return SESFileTypeNames()[kSessionTypeCount - 1];
}

}  // namespace

void MainWindow::TickSessionTypes(int16_t fileFilter) {
  for (int i = 1; i <= SESFileTypes->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = SESFileTypes->topLevelItem(i - 1);
    const int16_t bit = SessionTypeBit(i);
    row->setCheckState(0, (fileFilter & bit) == bit ? Qt::Checked : Qt::Unchecked);
    row->setSelected(false);
  }
}

int16_t MainWindow::TickedSessionTypes() const {
  int16_t mask = 0;
  for (int i = 1; i <= SESFileTypes->topLevelItemCount(); ++i) {
    if (SESFileTypes->topLevelItem(i - 1)->checkState(0) == Qt::Checked) {
      mask = static_cast<int16_t>(mask | SessionTypeBit(i));
    }
  }
  return mask;
}

void MainWindow::SESFileTypes_ItemCheck(QTreeWidgetItem* item) {
  if (!SuppressTypeCheck && TickedSessionTypes() == 0) {
    item->setCheckState(0, Qt::Checked);
    ShowMessage("SES File Types", "You must have at least one item checked.",
                MessageIcon::Information);
  }
  if (!SuppressTypeRefresh) RequestRefresh();
  SESFileTypes->setFocus();
}

// A click on a type's name inverts its tick, then runs the same steps as a
// click on its check box: one rule test and at most one rescan.
void MainWindow::SESFileTypes_ItemClick(QTreeWidgetItem* item) {
  item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  SESFileTypes_ItemCheck(item);
  item->setSelected(false);
  SESFileTypes->setFocus();
}

void MainWindow::ResetlButton_Click(int index) {
  SuppressTypeRefresh = true;
  SuppressTypeCheck = true;
  RefreshRequested = false;

  QTreeWidgetItem* auditionThree = nullptr;
  bool anyTicked = false;
  for (int i = 0; i < SESFileTypes->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = SESFileTypes->topLevelItem(i);
    const bool isAuditionThree = row->text(0) == AuditionThree();
    if (isAuditionThree) auditionThree = row;
    bool tick = true;
    switch (index) {
      case 0:
        tick = true;
        break;
      case 1:
        tick = isAuditionThree;
        break;
      default:
        tick = row->checkState(0) != Qt::Checked;
        row->setSelected(false);
        break;
    }
    row->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
    anyTicked = anyTicked || tick;
  }
  if (!anyTicked && auditionThree) auditionThree->setCheckState(0, Qt::Checked);

  RefreshRequested = AutoRefreshCheck->isChecked();
  SuppressTypeCheck = false;
  RequestRefresh();
  SuppressTypeRefresh = false;
  SESFileTypes->setFocus();
}

}  // namespace karvel
