#include "foldertree/folder_tree.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

namespace karvel {
namespace {

TEST(FolderTree, FillsItsWidget) {
  FolderTree tree;
  tree.resize(200, 100);
  EXPECT_EQ(tree.TreeView()->parentWidget(), &tree);
}

}  // namespace
}  // namespace karvel
