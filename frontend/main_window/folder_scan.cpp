// The scan of a folder for sessions, the tree's events, Auto Refresh and
// Refresh Now (the scan itself: scan_run.cpp and folder_walk.cpp).

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

#include "foldertree/folder_tree.h"
#include "foldertree/local_path.h"
#include "frontend/main_window/check_list_view.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/main_window.h"
#include "frontend/main_window/scan_run.h"
#include "frontend/services/program_info.h"
#include "frontend/services/window_services.h"

namespace karvel {

void MainWindow::SESFileRefresh() {
  if (QTreeWidgetItem* node = FolderTree ? FolderTree->SelectedItem() : nullptr) {
    FolderTree_NodeClick(node);
  }
  RefreshRequested = false;
}

void MainWindow::FolderTree_NodeClick(QTreeWidgetItem* node) {
  if (!node) return;
  // This decides about the selected folder (a click, Return, Refresh Now, a
  // tick): a key move still waiting for the keys to rest would otherwise
  // take it as a click afterwards and undo the scan.
  FolderTree->DropKeyMove();
  if (ScanRunning()) {
    // A tick changed in the type list while the scan lets events run.
    RequestRescan();
    return;
  }
  bool scan = RefreshRequested || AutoRefreshCheck->isChecked();
  if (scan) {
    LastDir = FolderTree::NodeKey(node);
    if (ScanSubfoldersCheck->isChecked() && IsVolumeRoot(LastDir)) {
      scan =
          Services().askYesNo(this, kProgramTitle,
                              QStringLiteral("The root folder of Drive ") + DisplayName(LastDir) +
                                  QStringLiteral(" is selected and might take some time to scan.\n"
                                                 "Are you sure you wish to scan the entire Drive?"),
                              MessageIcon::Question, false);
    }
  }
  if (scan) {
    ScanLastDir(*this);
  } else {
    FileList->RemoveAllRows();
    FileList->repaint();
  }
}

void MainWindow::FolderTree_Collapse(QTreeWidgetItem* node) {
  if (node) FolderTree->SetSelectedItem(node);
  FileList->RemoveAllRows();
}

void MainWindow::FolderTree_Expand(QTreeWidgetItem* node) {
  if (node) FolderTree->SetSelectedItem(node);
  FileList->RemoveAllRows();
}

void MainWindow::FullDirFileList(QString& path, const QString& searchStr, bool recurse, int32_t,
                                 int32_t& dirCount) {
  if (!path.endsWith(u'/')) path += u'/';
  dirCount += ListSessionsInto(*this, path, searchStr, recurse);
}

// Opens the tree down to tDir (or the program's folder when tDir is gone) and
// selects the deepest node found on the way; nothing is scanned.
void MainWindow::GoToLastItem(const QString& tDir) {
  if (!FolderTree) return;
  // Text operations on the path only: it may hold bytes that are not UTF-8.
  QString start = IsLocalFolder(tDir) ? tDir : setup_.programFolder;
  if (!start.startsWith(u'/')) start = QDir::currentPath() + u'/' + start;
  QStringList chain;
  for (QString d = QDir::cleanPath(start);; d = d.left(qMax<qsizetype>(d.lastIndexOf(u'/'), 1))) {
    chain.prepend(d);
    if (d == QStringLiteral("/") || !d.contains(u'/')) break;
  }
  QTreeWidgetItem* last = nullptr;
  for (const QString& folder : chain) {
    QTreeWidgetItem* node = FolderTree->Node(folder);
    if (!node) continue;
    FolderTree->SetNodeExpanded(node, true);
    last = node;
  }
  if (!last) return;
  FolderTree->TreeView()->scrollToItem(last);
  FolderTree->SetSelectedItem(last);
}

void MainWindow::AutoRefreshCheck_Click() {
  RefreshNowButton->setEnabled(!AutoRefreshCheck->isChecked());
  if (AutoRefreshCheck->isChecked()) {
    RefreshRequested = true;
    SESFileRefresh();
  }
  SESFileTypes->setFocus();
}

void MainWindow::ScanSubfoldersCheck_Click() {
  if (AutoRefreshCheck->isChecked()) {
    RefreshRequested = true;
    SESFileRefresh();
  }
  SESFileTypes->setFocus();
}

void MainWindow::RefreshNowButton_Click() {
  RefreshRequested = true;
  SESFileRefresh();
  SESFileTypes->setFocus();
}

}  // namespace karvel
