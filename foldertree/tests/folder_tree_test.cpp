/*
 * Drives a FolderTree over the fixture's temporary volumes and checks the tree's shape, pictures
 * and events. It covers the placeholder children that stand for unread folders, which folders are
 * read when opened and which are forgotten when closed, and the order of mouse events and clicks
 * that set Path. It also covers falling back when a drive is not mounted, sorting, FillDirTree,
 * hit testing, names that are not UTF-8, and scrolling sideways. Each test gets a new tree, which
 * is destroyed before the fixture restores the current folder, the volume source and the message
 * hook.
 */
#include "foldertree/folder_tree.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "foldertree/local_path.h"
#include "foldertree/tests/tree_fixture.h"
#include "testing/test_files.h"

namespace karvel {
namespace {

// Adds the tree under test, an event log and helpers for clicks and window display.
class FolderTreeTest : public testing::TreeFixture {
 protected:
  // The tree is made after the fixture's SetUp, so its constructor sees the fixture's current
  // folder and volume source; StartsOnTheVolumeOfTheCurrentFolder depends on this.
  void SetUp() override {
    TreeFixture::SetUp();
    tree = std::make_unique<FolderTree>();
  }
  // The tree goes first, while the volume source and hooks it may use are still in place.
  void TearDown() override {
    tree.reset();
    TreeFixture::TearDown();
  }

  // The keys are given unsorted: usb, fixed, cd, net, ram. With sorting on, the roots still come
  // out as cd, fixed, net, ram, usb.
  void ShowAllFive() { tree->SetDriveLetters({usb, fixed, cd, net, ram}); }

  // Uses EXPECT because gtest cannot ASSERT in a function that returns a value; on a miss it logs
  // the key and returns null, and callers then ASSERT_NE.
  QTreeWidgetItem* At(const QString& key) {
    QTreeWidgetItem* node = tree->Node(key);
    EXPECT_NE(node, nullptr) << key.toStdString();
    return node;
  }

  // Records the control's events with the node's key (relative to the
  // temporary folder) and, for Expand and Collapse, its children then.
  void RecordEvents() {
    // Cuts off the temporary folder's path, so the log reads "/fixed/a" whatever the folder is
    // called.
    const auto name = [this](QTreeWidgetItem* node) {
      return FolderTree::NodeKey(node).mid(root.size());
    };
    QObject::connect(tree.get(), &FolderTree::Expand, [=, this](QTreeWidgetItem* node) {
      events << "Expand " + name(node) + " " + Children(node).join(",");
    });
    QObject::connect(tree.get(), &FolderTree::Collapse, [=, this](QTreeWidgetItem* node) {
      events << "Collapse " + name(node) + " " + Children(node).join(",");
    });
    QObject::connect(tree.get(), &FolderTree::NodeClick, [=, this](QTreeWidgetItem* node) {
      // Path is read while the signal is being emitted, which shows that it is already updated
      // when NodeClick fires.
      events << "NodeClick " + name(node) + " " + tree->Path().mid(root.size());
    });
    QObject::connect(tree.get(), &FolderTree::Click, [this] { events << "Click"; });
    QObject::connect(
        tree.get(), &FolderTree::MouseDown,
        [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { events << "MouseDown"; });
    QObject::connect(
        tree.get(), &FolderTree::MouseUp,
        [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { events << "MouseUp"; });
  }

  // Waits until the window is exposed, so row rectangles and synthetic clicks land where they
  // should.
  void ShowWindow() {
    tree->resize(400, 600);
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    EXPECT_EQ(tree->TreeView()->geometry(), tree->rect());  // the view fills the control
  }
  // Gives the centre of the node's row in viewport coordinates, which is where QTest clicks on the
  // viewport expect their point.
  QPoint PointOf(QTreeWidgetItem* node) { return tree->TreeView()->visualItemRect(node).center(); }
  void ClickOn(QTreeWidgetItem* node) {
    QTest::mouseClick(tree->TreeView()->viewport(), Qt::LeftButton, {}, PointOf(node));
  }

  std::unique_ptr<FolderTree> tree;
  QStringList events;
};

// The fixture makes fixed/a the current folder, so the default tree holds that folder's volume
// alone, labelled "[DATA]".
TEST_F(FolderTreeTest, StartsOnTheVolumeOfTheCurrentFolder) {
  EXPECT_EQ(tree->DriveLetters(), QStringList{fixed});
  EXPECT_EQ(tree->Path(), QDir::currentPath());
  EXPECT_EQ(Roots(*tree), QStringList{fixed + " [DATA]"});
}

// Root text: removable and CD roots show their bare key, while the others add their label in
// brackets, and an empty label shows as "[]".
TEST_F(FolderTreeTest, RebuildShowsEveryVolumeAsARootAndReadsTheFixedOnes) {
  ShowAllFive();
  EXPECT_EQ(Roots(*tree), QStringList({cd, fixed + " [DATA]", net + " []", ram + " []", usb}));
  const struct {
    QString key, picture;
    QStringList children;
  } roots[] = {
      {cd, "CDRom", {"+"}},  // removable and CD roots are not touched
      {usb, "RemoveableDisk", {"+"}},
      {net, "NetworkDisk", {"+"}},  // read when opened; its label is never shown
      {ram, "RamDisk", {"tmp"}},
      // ".dot" is left out; a folder gets its button only when it has a folder
      // not beginning with "."; the link is listed but never read.
      {fixed, "FixedDisk", {"a", "empty", "loop", "OldRecycled", "onlyhidden", "Recycled"}},
  };
  for (const auto& r : roots) {
    QTreeWidgetItem* node = At(r.key);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(FolderTree::NodePicture(node), r.picture) << r.key.toStdString();
    EXPECT_EQ(Children(node), r.children) << r.key.toStdString();
  }
  const struct {
    const char* name;
    const char* picture;
    QStringList children;
  } folders[] = {{"a", "ClosedFolder", {"+"}},       {"empty", "ClosedFolder", {}},
                 {"loop", "ClosedFolder", {}},       {"OldRecycled", "ClosedFolder", {"+"}},
                 {"onlyhidden", "ClosedFolder", {}}, {"Recycled", "Recycled", {}}};
  // a and OldRecycled get a placeholder because each holds a visible folder; empty, loop and
  // onlyhidden do not; Recycled takes its own picture.
  for (const auto& f : folders) {
    QTreeWidgetItem* node = At(fixed + "/" + f.name);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), f.name);
    EXPECT_EQ(FolderTree::NodePicture(node), f.picture) << f.name;
    EXPECT_EQ(Children(node), f.children) << f.name;
  }
  // The placeholder's key is the parent's key plus "/~CustomTree~", the same key a real folder
  // with that name would have.
  QTreeWidgetItem* placeholder = At(fixed + "/a")->child(0);
  EXPECT_EQ(FolderTree::NodeKey(placeholder), fixed + "/a/~CustomTree~");
  EXPECT_EQ(tree->Node(fixed + "/.dot"), nullptr);
}

// fixed/empty is also a volume, so two nodes share its key.
TEST_F(FolderTreeTest, AVolumeMountedInsideAnotherIsARootAndAFolder) {
  SetVolumeSource([this] {
    return QList<Volume>{{fixed, "ext4", "DATA", false}, {fixed + "/empty", "tmpfs", "", false}};
  });
  tree->SetDriveLetters({fixed, fixed + "/empty"});
  EXPECT_EQ(Roots(*tree), QStringList({fixed + " [DATA]", fixed + "/empty []"}));
  QTreeWidgetItem* folder = tree->Node(fixed + "/empty");  // the first in tree order
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->parent(), At(fixed));
  // The second root is the tmpfs mount and gets the RAM picture, while the same folder under fixed
  // stays a plain folder.
  EXPECT_EQ(FolderTree::NodePicture(tree->TreeView()->topLevelItem(1)), "RamDisk");
}

TEST_F(FolderTreeTest, ExpandReadsAFolderAndCollapseForgetsIt) {
  ShowAllFive();
  RecordEvents();
  QTreeWidgetItem* a = At(fixed + "/a");
  a->setExpanded(true);  // by code, as the host does
  EXPECT_EQ(Children(a), QStringList({"b", "~CustomTree~"}));
  EXPECT_EQ(FolderTree::NodePicture(a), "OpenFolder");
  // The new folder is made while a is open; closing a drops what was read, so the next opening
  // finds c.
  ASSERT_TRUE(QDir(fixed).mkdir("a/c"));
  a->setExpanded(false);
  EXPECT_EQ(Children(a), QStringList{"+"});
  EXPECT_EQ(FolderTree::NodePicture(a), "ClosedFolder");
  tree->SetNodeExpanded(a, true);
  EXPECT_EQ(Children(a), QStringList({"b", "c", "~CustomTree~"}));
  // Both events come before the work: the handler sees the old children.
  EXPECT_EQ(events, QStringList({"Expand /fixed/a +", "Collapse /fixed/a b,~CustomTree~",
                                 "Expand /fixed/a +"}));

  // The expand and collapse pictures look at the end of the key.
  QTreeWidgetItem* old = At(fixed + "/OldRecycled");
  // "OldRecycled" ends in "Recycled", so both opening and closing give it the Recycled picture
  // instead of the open and closed folder pictures.
  old->setExpanded(true);
  EXPECT_EQ(FolderTree::NodePicture(old), "Recycled");
  old->setExpanded(false);
  EXPECT_EQ(FolderTree::NodePicture(old), "Recycled");
}

// Only IsPlaceholder tells the two apart, since the real folder has the placeholder's key and
// text.
TEST_F(FolderTreeTest, ARealFolderNamedLikeThePlaceholderStaysAFolder) {
  ShowAllFive();
  QTreeWidgetItem* a = At(fixed + "/a");
  a->setExpanded(true);
  QTreeWidgetItem* named = At(fixed + "/a/~CustomTree~");
  ASSERT_NE(named, nullptr);
  EXPECT_FALSE(FolderTree::IsPlaceholder(named));
  EXPECT_EQ(Children(named), QStringList{"+"});
  named->setExpanded(true);
  EXPECT_EQ(Children(named), QStringList{"inner"});
  EXPECT_NE(tree->Node(fixed + "/a/~CustomTree~/inner"), nullptr);
  // Closing and opening a again lists the real folder once: it is neither lost nor taken for a
  // placeholder.
  a->setExpanded(false);
  a->setExpanded(true);
  EXPECT_EQ(Children(a), QStringList({"b", "~CustomTree~"}));
}

// "later" is made after the first opening, and the fixed root still leaves it out after closing
// and opening again.
TEST_F(FolderTreeTest, FixedRootsAreReadOnceRemovableRootsOnEveryExpansion) {
  ShowAllFive();
  QTreeWidgetItem* f = At(fixed);
  f->setExpanded(true);
  ASSERT_TRUE(QDir(fixed).mkdir("later"));
  f->setExpanded(false);
  f->setExpanded(true);
  EXPECT_FALSE(Children(f).contains("later"));

  // The removable root, by contrast, is read again each time it opens, and closing it puts the
  // placeholder back.
  QTreeWidgetItem* stick = At(usb);
  stick->setExpanded(true);
  EXPECT_EQ(Children(stick), QStringList{"music"});
  EXPECT_EQ(FolderTree::NodeKey(stick->child(0)), usb + "/music");
  // music has no subfolders, so it gets no placeholder.
  EXPECT_EQ(Children(stick->child(0)), QStringList{});
  stick->setExpanded(false);
  EXPECT_EQ(Children(stick), QStringList{"+"});
  EXPECT_EQ(FolderTree::NodePicture(stick), "RemoveableDisk");
}

// Opening the empty CD finds nothing, so the node loses its placeholder and stays closed. Clicking
// its row brings the placeholder back, with a Collapse event sent between MouseUp and NodeClick.
TEST_F(FolderTreeTest, AnEmptyCdLosesItsButtonUntilItsRootIsClicked) {
  ShowAllFive();
  ShowWindow();
  RecordEvents();
  QTreeWidgetItem* disc = At(cd);
  disc->setExpanded(true);
  EXPECT_EQ(Children(disc), QStringList{});
  EXPECT_FALSE(disc->isExpanded());
  ClickOn(disc);
  EXPECT_EQ(Children(disc), QStringList{"+"});
  EXPECT_FALSE(disc->isExpanded());
  EXPECT_EQ(events, QStringList({"Expand /cd +", "MouseDown", "MouseUp", "Collapse /cd +",
                                 "NodeClick /cd /cd/", "Click"}));
  // Once a folder exists on the disc, the next opening lists it.
  ASSERT_TRUE(QDir(cd).mkdir("disc"));  // a disc is inserted
  disc->setExpanded(true);
  EXPECT_EQ(Children(disc), QStringList{"disc"});
}

// Path always ends in "/", for the root as for a folder.
TEST_F(FolderTreeTest, AClickSetsPathToTheNodesFolder) {
  ShowAllFive();
  ShowWindow();
  At(fixed)->setExpanded(true);
  RecordEvents();
  ClickOn(At(fixed));
  EXPECT_EQ(tree->Path(), fixed + "/");
  ClickOn(At(fixed + "/a"));
  EXPECT_EQ(tree->Path(), fixed + "/a/");
  EXPECT_EQ(events, QStringList({"MouseDown", "MouseUp", "NodeClick /fixed /fixed/", "Click",
                                 "MouseDown", "MouseUp", "NodeClick /fixed/a /fixed/a/", "Click"}));
  // A click on the expand button reads the folder like an expansion by code.
  QTreeWidgetItem* a = At(fixed + "/a");
  const QRect row = tree->TreeView()->visualItemRect(a);
  // The expand button sits in the branch area, half an indentation to the left of the row's text
  // rectangle.
  const QPoint button(row.left() - tree->TreeView()->indentation() / 2, row.center().y());
  QTest::mouseClick(tree->TreeView()->viewport(), Qt::LeftButton, {}, button);
  EXPECT_TRUE(a->isExpanded());
  EXPECT_EQ(Children(a), QStringList({"b", "~CustomTree~"}));
}

// The link to its own folder is never followed. OldRecycled is deleted after the tree is built, so
// opening it finds nothing and the node stays closed.
TEST_F(FolderTreeTest, LinksAndFoldersThatCannotBeReadGiveNoChildren) {
  ShowAllFive();
  QTreeWidgetItem* loop = At(fixed + "/loop");
  tree->SetNodeExpanded(loop, true);
  EXPECT_EQ(Children(loop), QStringList{});
  QTreeWidgetItem* old = At(fixed + "/OldRecycled");
  ASSERT_TRUE(QDir(fixed + "/OldRecycled").removeRecursively());
  old->setExpanded(true);
  EXPECT_EQ(Children(old), QStringList{});
  EXPECT_FALSE(old->isExpanded());
}

// Each SetNodeExpanded reads the next level, which is why the next key in the list can be found by
// Node.
TEST_F(FolderTreeTest, TheHostOpensTheTreeDownToAFolderByKeys) {
  ShowAllFive();
  for (const QString& key : {fixed, fixed + "/a", fixed + "/a/~CustomTree~"}) {
    QTreeWidgetItem* node = At(key);
    ASSERT_NE(node, nullptr);
    tree->SetNodeExpanded(node, true);
  }
  QTreeWidgetItem* inner = At(fixed + "/a/~CustomTree~/inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->parent(), At(fixed + "/a/~CustomTree~"));
}

// Turning the setting on leaves the tree as it is (six folders are still under fixed). The next
// rebuild makes roots only, with no children, no placeholders and no root decoration.
TEST_F(FolderTreeTest, ListDrivesOnlyCountsFromTheNextRebuild) {
  ShowAllFive();
  tree->SetListDrivesOnly(true);
  EXPECT_EQ(Children(At(fixed)).size(), 6);
  tree->SetDriveLetters({fixed, usb});
  EXPECT_EQ(tree->Nodes().size(), 2);
  EXPECT_EQ(Children(At(fixed)), QStringList{});
  EXPECT_EQ(Children(At(usb)), QStringList{});
  EXPECT_FALSE(tree->TreeView()->rootIsDecorated());
}

// The host's handler selects ram during Expand. With SelectOnExpand on, the opened node replaces
// that choice afterwards; with it off, the handler's choice stays.
TEST_F(FolderTreeTest, SelectOnExpandSelectsAfterTheHostsHandler) {
  ShowAllFive();
  QObject::connect(tree.get(), &FolderTree::Expand,
                   [this](QTreeWidgetItem*) { tree->SetSelectedItem(At(ram)); });
  tree->SetSelectOnExpand(true);
  At(fixed + "/a")->setExpanded(true);
  EXPECT_EQ(tree->SelectedItem(), At(fixed + "/a"));
  tree->SetSelectOnExpand(false);
  At(fixed + "/OldRecycled")->setExpanded(true);
  EXPECT_EQ(tree->SelectedItem(), At(ram));
}

TEST_F(FolderTreeTest, AVolumeThatIsNotMountedFallsBackToTheCurrentOne) {
  // One bad key throws out the whole list, usb and ram included, and the tree falls back to the
  // current folder's volume.
  tree->SetDriveLetters({usb, root + "/gone", ram});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: Invalid Drive Specification - Cannot Find Drive " +
                             (root + "/gone").toStdString());
  EXPECT_EQ(tree->DriveLetters(), QStringList{fixed});
  EXPECT_EQ(Roots(*tree), QStringList{fixed + " [DATA]"});
  // An empty list gives an empty tree and no message.
  tree->SetDriveLetters({});
  EXPECT_TRUE(tree->Nodes().isEmpty());
  tree->SetDriveLetters({usb + "/"});  // a trailing "/" names the same volume
  EXPECT_EQ(tree->DriveLetters(), QStringList{usb});
  EXPECT_EQ(messages.size(), 1u);
}

// Reading DriveLetters does not rebuild, so nodes, expansion and selection stay. FreshenTree
// rebuilds: the nodes are new, nothing is selected and a is closed.
TEST_F(FolderTreeTest, ReadingDriveLettersLeavesTheTreeAlone) {
  ShowAllFive();
  QTreeWidgetItem* a = At(fixed + "/a");
  a->setExpanded(true);
  tree->SetSelectedItem(a);
  EXPECT_EQ(tree->DriveLetters(), QStringList({usb, fixed, cd, net, ram}));
  EXPECT_EQ(tree->Node(fixed + "/a"), a);
  EXPECT_TRUE(a->isExpanded());
  EXPECT_EQ(tree->SelectedItem(), a);
  tree->FreshenTree();
  EXPECT_EQ(tree->SelectedItem(), nullptr);
  EXPECT_FALSE(At(fixed + "/a")->isExpanded());
}

// The keys are given as ram, fixed; sorting by default puts fixed first.
TEST_F(FolderTreeTest, SortedOrdersByNameFromTheNextRebuild) {
  tree->SetDriveLetters({ram, fixed});
  EXPECT_EQ(Roots(*tree), QStringList({fixed + " [DATA]", ram + " []"}));
  // Turning sorting off changes nothing until the rebuild. Unsorted children come in the order the
  // reading gives them, here capitals first.
  tree->SetSorted(false);
  EXPECT_EQ(Children(At(fixed)),
            QStringList({"a", "empty", "loop", "OldRecycled", "onlyhidden", "Recycled"}));
  tree->FreshenTree();
  EXPECT_EQ(Roots(*tree), QStringList({ram + " []", fixed + " [DATA]"}));
  EXPECT_EQ(Children(At(fixed)),
            QStringList({"OldRecycled", "Recycled", "a", "empty", "loop", "onlyhidden"}));
}

// Filling a node that already has children adds nothing, whatever the pattern.
TEST_F(FolderTreeTest, FillingANodeAgainAddsNoSecondChild) {
  ShowAllFive();
  tree->FillDirTree(fixed, "*.*", 16, true);
  EXPECT_EQ(Children(At(fixed)).size(), 6);
  tree->FillDirTree(fixed, "*Recycled", 16, true);
  EXPECT_EQ(Children(At(fixed)).size(), 6);
  tree->SetDriveLetters({});
  // After the tree is emptied, filling a key that has no node makes a new root with a label
  // suffix.
  tree->FillDirTree(usb, "*.*", 16, true);  // no node yet: a new root
  EXPECT_EQ(Roots(*tree), QStringList{usb + " []"});
  EXPECT_EQ(Children(At(usb)), QStringList{"music"});
  tree->FillDirTree(fixed, "*Recycled", 16, true);  // the pattern also picks the probes
  EXPECT_EQ(Children(At(fixed)), QStringList({"OldRecycled", "Recycled"}));
  // OldRecycled's only folder, x, does not match "*Recycled", so it gets no placeholder.
  EXPECT_EQ(Children(At(fixed + "/OldRecycled")), QStringList{});
}

// A press changes the selection before MouseDown reaches the host; a press on empty space leaves
// the selection alone.
TEST_F(FolderTreeTest, APressSelectsTheNodeItHitsBeforeTheHostHearsOfIt) {
  ShowAllFive();
  ShowWindow();
  QTreeWidgetItem* selectedAtPress = nullptr;
  QObject::connect(tree.get(), &FolderTree::MouseDown,
                   [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                     selectedAtPress = tree->SelectedItem();
                   });
  QWidget* viewport = tree->TreeView()->viewport();
  QTreeWidgetItem* net_ = At(net);
  QTest::mousePress(viewport, Qt::RightButton, {}, PointOf(net_));
  QTest::mouseRelease(viewport, Qt::RightButton, {}, PointOf(net_));
  EXPECT_EQ(selectedAtPress, net_);
  // A point near the bottom of the viewport, below the five root rows.
  const QPoint empty(10, viewport->height() - 5);
  EXPECT_EQ(tree->HitTest(empty), nullptr);
  QTest::mousePress(viewport, Qt::RightButton, {}, empty);
  QTest::mouseRelease(viewport, Qt::RightButton, {}, empty);
  EXPECT_EQ(tree->SelectedItem(), net_);
  EXPECT_EQ(tree->HitTest(PointOf(net_)), net_);
}

// A network root is read when it is opened, not as the tree is built, so a
// share whose server is gone cannot hold the window at start-up; closing it
// forgets what was read, as for a removable drive.
TEST_F(FolderTreeTest, ANetworkRootIsReadWhenOpened) {
  ShowAllFive();
  ShowWindow();
  QTreeWidgetItem* share = At(net);
  ASSERT_NE(share, nullptr);
  // The row is measured again on each click, since opening the share moves nothing above it but
  // the row is read afresh anyway.
  const auto clickButton = [&] {
    const QRect row = tree->TreeView()->visualItemRect(share);
    const QPoint button(row.left() - tree->TreeView()->indentation() / 2, row.center().y());
    QTest::mouseClick(tree->TreeView()->viewport(), Qt::LeftButton, {}, button);
  };
  clickButton();
  EXPECT_TRUE(share->isExpanded());
  EXPECT_EQ(Children(share), QStringList{"share"});
  // The text and picture stay as they were after the share is read.
  EXPECT_EQ(share->text(0), net + " []");
  EXPECT_EQ(FolderTree::NodePicture(share), "NetworkDisk");
  clickButton();
  EXPECT_EQ(Children(share), QStringList{"+"});
  // The folder is made while the share is closed; the next opening reads the share again and finds
  // it.
  ASSERT_TRUE(QDir(net).mkdir("added"));
  clickButton();
  EXPECT_EQ(Children(share), QStringList({"added", "share"}));
}

// A folder whose name is not UTF-8 (Latin-1 from an old archive) is listed
// readably, keeps its bytes in its key, and opens with its expand button.
TEST_F(FolderTreeTest, AFolderNamedInLatin1OpensLikeAnyOther) {
  // 0xE9 is é in Latin-1, which is not valid UTF-8 on its own.
  const std::string latin = LocalPathString(fixed) + "/Lat\xe9in";
  std::filesystem::create_directories(latin + "/sub\xe9");
  std::filesystem::create_directories(latin + "/plain");
  ShowAllFive();
  ShowWindow();
  At(fixed)->setExpanded(true);
  // The node key is built from the raw bytes, so it can differ from the text shown.
  const QString key = LocalPathText(latin);
  QTreeWidgetItem* node = At(key);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text(0), QString::fromUtf8("Lat\xc3\xa9in"));
  EXPECT_EQ(Children(node), QStringList({"+"}));
  const QRect row = tree->TreeView()->visualItemRect(node);
  const QPoint button(row.left() - tree->TreeView()->indentation() / 2, row.center().y());
  QTest::mouseClick(tree->TreeView()->viewport(), Qt::LeftButton, {}, button);
  EXPECT_TRUE(node->isExpanded());
  EXPECT_EQ(Children(node), QStringList({"plain", QString::fromUtf8("sub\xc3\xa9")}));
  QTreeWidgetItem* sub = At(key + "/" + LocalPathText(QByteArray("sub\xe9")));
  ASSERT_NE(sub, nullptr);
  ClickOn(sub);
  // Path turns back into exactly the bytes on disk, trailing "/" included.
  EXPECT_EQ(LocalPathBytes(tree->Path()), QByteArray::fromStdString(latin + "/sub\xe9/"));
  std::filesystem::remove_all(latin);  // the temporary folder's own removal cannot name it
}

// Folders opened from the keyboard 12 and 25 levels deep, with long names:
// the view scrolls sideways so that the current folder's picture and name
// show whole, and a row is still a row across the whole view.
TEST_F(FolderTreeTest, DeepFoldersScrollSidewaysToTheCurrentName) {
  for (int levels : {12, 25}) {
    SCOPED_TRACE(levels);
    const QString top = fixed + "/deep" + QString::number(levels);
    // The returned path is the deepest of the nested folders, which is what the keyboard walk
    // below should reach.
    const QString deepest =
        QString::fromStdString(testing::MakeNestedFolders(top.toStdString(), levels, 40));
    // Each pass rebuilds with fixed alone, so the previous pass's deep folders start closed.
    tree->SetDriveLetters({fixed});
    ShowWindow();
    QTreeWidget* view = tree->TreeView();
    ClickOn(At(fixed));
    QTest::keyClick(view, Qt::Key_Right);  // opens the root
    ClickOn(At(top));
    for (int level = 0; level < levels; ++level) {
      QTest::keyClick(view, Qt::Key_Right);  // opens the folder
      // Each level takes two key presses, one to open and one to step into the single child.
      QTest::keyClick(view, Qt::Key_Right);  // goes to its one subfolder
    }
    QTreeWidgetItem* node = view->currentItem();
    ASSERT_EQ(FolderTree::NodeKey(node), deepest);
    const QRect row = view->visualItemRect(node);
    const int picture = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    // The end of the name is estimated as the row's left edge plus one small icon plus the width
    // of the text.
    const int nameEnd = row.left() + picture + view->fontMetrics().horizontalAdvance(node->text(0));
    EXPECT_GE(row.left(), 0);
    EXPECT_LE(nameEnd, view->viewport()->width());
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    // The root's row reaches the view's right edge wherever it is scrolled.
    view->horizontalScrollBar()->setValue(0);
    const QRect rootRow = view->visualItemRect(At(fixed));
    EXPECT_EQ(tree->HitTest(QPoint(view->viewport()->width() - 2, rootRow.center().y())),
              At(fixed));
  }
}

}  // namespace
}  // namespace karvel
