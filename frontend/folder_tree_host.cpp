#include "frontend/folder_tree_host.h"

#include <QWidget>

#include "frontend/main_window.h"

namespace karvel {

// The folder tree control is not in the build yet.
FolderTree* CreateFolderTree(QWidget*) {
  return nullptr;
}
QWidget* AsWidget(FolderTree*) {
  return nullptr;
}
void ConnectFolderTree(MainWindow&) {}
void SetFolderTreeRoots(MainWindow&) {}

}  // namespace karvel
