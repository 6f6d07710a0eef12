/*
 * Creates the folder tree with its indentation and select-on-expand setting, hands it out as a
 * plain QWidget, routes its three signals to the window's handlers and gives it the mounted
 * volumes' roots.
 */
#include "frontend/main_window/folder_tree_host.h"

#include <QApplication>

#include "foldertree/folder_tree.h"
#include "foldertree/volumes.h"
#include "frontend/main_window/main_window.h"

namespace karvel {

FolderTree* CreateFolderTree(QWidget* parent) {
  auto* tree = new FolderTree(parent);
  tree->SetIndentation(250.0158);
  tree->SetSelectOnExpand(true);
  return tree;
}

QWidget* AsWidget(FolderTree* tree) {
  return tree;
}

void ConnectFolderTree(MainWindow& window) {
  // Each lambda holds the window by reference; with the window as the context object, the
  // connections end when the window is destroyed.
  QObject::connect(window.FolderTree, &FolderTree::NodeClick, &window,
                   [&window](QTreeWidgetItem* node) { window.FolderTree_NodeClick(node); });
  QObject::connect(window.FolderTree, &FolderTree::Collapse, &window,
                   [&window](QTreeWidgetItem* node) { window.FolderTree_Collapse(node); });
  QObject::connect(window.FolderTree, &FolderTree::Expand, &window,
                   [&window](QTreeWidgetItem* node) { window.FolderTree_Expand(node); });
}

void SetFolderTreeRoots(MainWindow& window) {
  QStringList roots;
  for (const Volume& volume : MountedVolumes()) roots << volume.root;
  window.FolderTree->SetDriveLetters(roots);
}

}  // namespace karvel
