// The scan of a folder for sessions, the tree's events, Auto Refresh and
// Refresh Now.
//
// Not built yet: each handler below is an empty slot, already connected to its
// control, for the scan to fill in.

#include "frontend/main_window.h"

namespace karvel {

void MainWindow::SESFileRefresh() {
  RefreshRequested = false;
}

void MainWindow::FolderTree_NodeClick(QTreeWidgetItem*) {}
void MainWindow::FolderTree_Collapse(QTreeWidgetItem*) {}
void MainWindow::FolderTree_Expand(QTreeWidgetItem*) {}

void MainWindow::FullDirFileList(QString&, const QString&, bool, int32_t, int32_t&) {}

void MainWindow::GoToLastItem(const QString&) {}

void MainWindow::AutoRefreshCheck_Click() {}
void MainWindow::ScanSubfoldersCheck_Click() {}
void MainWindow::RefreshNowButton_Click() {}

}  // namespace karvel
