/*
 * Tests how FolderTree saves and restores its settings, using the folders that TreeFixture builds.
 * WriteProperties gives an ordered list of key and value pairs, and ReadProperties takes such a
 * list back without raising PropertyChanged. A key that is missing from the list resets that
 * setting to its default. Each setter reports the name of the property it changed through
 * PropertyChanged.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTreeWidget>

#include "foldertree/folder_tree.h"
#include "foldertree/tests/tree_fixture.h"

namespace karvel {
namespace {

using Properties = testing::TreeFixture;

// Keeps each entry's key in the bag's own order, so comparing the results checks the order as well
// as the set of keys.
QStringList Keys(const FolderTree::PropertyBag& bag) {
  QStringList keys;
  for (const auto& entry : bag) keys << entry.first;
  return keys;
}

TEST_F(Properties, EverySettingSurvivesARoundTripInItsOrder) {
  FolderTree first;
  // BackStyle, BorderStyle and Appearance have no setter here, so only ReadProperties sets them;
  // they come back at their own fixed places in the written bag, not first.
  first.ReadProperties({{"BackStyle", 1}, {"BorderStyle", 1}, {"Appearance", 0}});
  first.SetSorted(false);
  first.SetDriveLetters({usb, fixed});
  first.SetDropHighlight(first.Node(usb));
  first.SetEnabled(false);
  first.SetFont(QFont("Serif", 13));
  first.SetHideSelection(true);
  first.SetIndentation(300.5);
  first.SetMousePointer(11);
  first.SetSelectedItem(first.Node(fixed + "/a"));
  first.SetToolTipText("Folders");
  first.SetPath("/somewhere/");
  QPixmap icon(4, 4);
  icon.fill(Qt::red);
  first.SetMouseIcon(icon);
  first.SetListDrivesOnly(true);
  first.SetSelectOnExpand(true);

  // The written order does not follow the order of the calls above: Sorted comes out before
  // DriveLetters although it was set first, and Path comes out near the end.
  const FolderTree::PropertyBag bag = first.WriteProperties();
  EXPECT_EQ(Keys(bag),
            QStringList({"Sorted", "DriveLetters", "BackStyle", "BorderStyle", "DropHighlight",
                         "Enabled", "Font", "HideSelection", "Indentation", "MousePointer",
                         "SelectedItem", "ToolTipText", "Appearance", "Path", "MouseIcon",
                         "ListDrivesOnly", "SelectOnExpand"}));

  FolderTree second;
  // The spy exists before ReadProperties runs, so any emission during loading would be counted.
  QSignalSpy changes(&second, &FolderTree::PropertyChanged);
  second.ReadProperties(bag);
  EXPECT_EQ(changes.count(), 0);  // loading is not a change
  const FolderTree::PropertyBag again = second.WriteProperties();
  ASSERT_EQ(Keys(again), Keys(bag));
  for (qsizetype i = 0; i < bag.size(); ++i) {
    // The icon is checked below as an image rather than as a stored value.
    if (bag[i].first == "MouseIcon") continue;
    EXPECT_EQ(again[i].second, bag[i].second) << bag[i].first.toStdString();
  }
  EXPECT_EQ(second.MouseIcon().toImage(), icon.toImage());
  EXPECT_EQ(second.DriveLetters(), QStringList({usb, fixed}));
  EXPECT_EQ(second.SelectedItem(), second.Node(fixed + "/a"));
  EXPECT_EQ(second.DropHighlight(), second.Node(usb));
  // ListDrivesOnly is read after the rebuild: the folders are there.
  EXPECT_EQ(second.Node(fixed)->childCount(), 6);
  EXPECT_EQ(second.Path(), "/somewhere/");
}

TEST_F(Properties, MissingKeysReadAsTheirDefaults) {
  FolderTree tree;
  tree.SetSorted(false);
  tree.SetSelectOnExpand(true);
  tree.SetIndentation(99);
  tree.SetPath("/x/");
  // An empty bag undoes all four settings made above.
  tree.ReadProperties({});
  // Once every value is back at its default, nothing is written.
  EXPECT_TRUE(tree.WriteProperties().isEmpty());
  EXPECT_TRUE(tree.Sorted());
  EXPECT_FALSE(tree.SelectOnExpand());
  EXPECT_DOUBLE_EQ(tree.Indentation(), 250.0158);
  EXPECT_EQ(tree.Path(), "");
  EXPECT_TRUE(tree.DriveLetters().isEmpty());
  EXPECT_TRUE(tree.Nodes().isEmpty());  // an empty DriveLetters gives an empty tree
}

// The names come out in call order, one emission for each setter call.
TEST_F(Properties, SettersTellTheHostWhichPropertyChanged) {
  FolderTree tree;
  QSignalSpy changes(&tree, &FolderTree::PropertyChanged);
  tree.SetDriveLetters({fixed});
  tree.SetSorted(true);
  tree.SetPath("/y/");
  tree.SetListDrivesOnly(true);
  tree.SetSelectOnExpand(true);
  tree.SetToolTipText("t");
  // One inch is 1440 twips, so at 96 logical dpi this gives an indentation of 96 pixels.
  tree.SetIndentation(1440);
  QStringList names;
  for (const QList<QVariant>& call : changes) names << call.at(0).toString();
  EXPECT_EQ(names, QStringList({"DriveLetters", "Sorted", "Path", "ListDrivesOnly",
                                "SelectOnExpand", "ToolTipText", "Indentation"}));
  // Twips become pixels at the screen's resolution: one inch here.
  EXPECT_EQ(tree.TreeView()->indentation(), tree.logicalDpiX());
}

}  // namespace
}  // namespace karvel
