#pragma once
// How the main window holds its folder tree: creating it, handing it the
// mounted volumes as its roots, and wiring its events to the window's
// handlers.

class QWidget;

namespace karvel {

class FolderTree;
class MainWindow;

FolderTree* CreateFolderTree(QWidget* parent);
QWidget* AsWidget(FolderTree* tree);
void ConnectFolderTree(MainWindow& window);
// Every mounted volume becomes a root; a failure leaves the tree as it is.
void SetFolderTreeRoots(MainWindow& window);

}  // namespace karvel
