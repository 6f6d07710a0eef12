// The file list's handlers: column widths, sorting by a column, the totals
// under the list, the count of ticked rows and the three selection buttons.

#include <QHeaderView>
#include <QLabel>

#include "frontend/main_window/display_formats.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/main_window.h"
#include "platform/hooks.h"

namespace karvel {

namespace {

constexpr double kFolderMinWidth = 315;  // twips

template <typename Change>
void ForEachRow(QTreeWidget& list, Change change) {
  for (int i = 0; i < list.topLevelItemCount(); ++i) change(*list.topLevelItem(i));
}

Qt::CheckState Inverted(Qt::CheckState state) {
  return state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
}

}  // namespace

void MainWindow::SetColumns() {
  for (int i = 0; i < 5; ++i) FileList->setColumnWidth(i, twips_.Px(ColWidths[i]));
  SetFolderColMinWidth();
}

void MainWindow::SetFolderColMinWidth() {
  const int least = twips_.Px(kFolderMinWidth);
  if (FileList->columnWidth(FileListView::Folder) < least) {
    FileList->setColumnWidth(FileListView::Folder, least);
  }
}

void MainWindow::UpdateTotals() {
  int64_t bytes = 0;
  ForEachRow(*FileList, [&](QTreeWidgetItem& row) { bytes += FileListView::RowBytes(row); });
  TotFilesLabel->setText(GroupedNumberText(FileList->topLevelItemCount()));
  TotBytesLabel->setText(GroupedNumberText(bytes));
}

int32_t MainWindow::GetNumberChecked(const QTreeWidget& xList) {
  int32_t n = 0;
  for (int i = 0; i < xList.topLevelItemCount(); ++i) {
    if (xList.topLevelItem(i)->checkState(0) == Qt::Checked) ++n;
  }
  return n;
}

// The first click on a column sorts by it in the direction in use; each
// further click on the same column reverses the direction.
void MainWindow::FileList_ColumnClick(int column) {
  SetBusyPointer(true);
  if (sortKey_ == column) {
    sortDescending_ = !sortDescending_;
  } else {
    sortKey_ = column;
  }
  const Qt::SortOrder order = sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder;
  FileList->sortItems(sortKey_, order);
  // The header turns its own arrow on a click; it shows the order in use.
  FileList->header()->setSortIndicatorShown(true);
  FileList->header()->setSortIndicator(sortKey_, order);
  SetBusyPointer(false);
}

void MainWindow::FileList_ItemClick(QTreeWidgetItem* item) {
  if (item) item->setCheckState(0, Inverted(item->checkState(0)));
}

void MainWindow::FileActionButton_Click(int index) {
  ForEachRow(*FileList, [index](QTreeWidgetItem& row) {
    row.setCheckState(0, index == 0   ? Qt::Checked
                         : index == 1 ? Qt::Unchecked
                                      : Inverted(row.checkState(0)));
  });
}

}  // namespace karvel
