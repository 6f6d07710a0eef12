// Choosing a node with the keyboard: a move counts as a click once the keys
// rest, Return counts at once, and a move still waiting is dropped when
// something else decides first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "foldertree/folder_tree.h"
#include "foldertree/tests/tree_fixture.h"

namespace karvel {
namespace {

class KeysTest : public testing::TreeFixture {
 protected:
  void SetUp() override {
    TreeFixture::SetUp();
    // k3 has a subfolder, and so an expand button.
    for (const char* folder : {"fixed/k1", "fixed/k2", "fixed/k3/inner"})
      ASSERT_TRUE(QDir(root).mkpath(folder));
    tree = std::make_unique<FolderTree>();
    tree->SetDriveLetters({fixed});
    tree->resize(400, 600);
    tree->show();
    tree->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tree.get()));
    view = tree->TreeView();
    view->expandItem(tree->Node(fixed));
    QObject::connect(tree.get(), &FolderTree::NodeClick, [this](QTreeWidgetItem* node) {
      chosen << FolderTree::NodeKey(node).mid(fixed.size() + 1);
    });
    ClickOn("k1");
    ASSERT_EQ(chosen, QStringList{"k1"});
    ASSERT_EQ(QApplication::focusWidget(), view);
    chosen.clear();
  }
  void TearDown() override {
    tree.reset();
    TreeFixture::TearDown();
  }

  QTreeWidgetItem* NodeOf(const QString& name) {
    QTreeWidgetItem* node = tree->Node(fixed + "/" + name);
    EXPECT_NE(node, nullptr) << name.toStdString();
    return node;
  }
  void ClickOn(const QString& name) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualItemRect(NodeOf(name)).center());
  }
  // The plus or minus button left of the node.
  void ClickExpandButton(const QString& name) {
    const QRect row = view->visualItemRect(NodeOf(name));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - view->indentation() / 2, row.center().y()));
  }
  // A key event as the platform sends it for a key held down: QTest cannot
  // mark one as repeated.
  void Repeat(QEvent::Type type, Qt::Key key) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), /*autorep=*/true);
    QApplication::sendEvent(view, &event);
  }
  // Long enough for keys at rest to have chosen their node.
  static void WaitPastRest() { QTest::qWait(2 * QApplication::keyboardInputInterval()); }

  std::unique_ptr<FolderTree> tree;
  QTreeWidget* view = nullptr;
  QStringList chosen;  // the nodes of the NodeClick events, by name
};

// A held key repeats as a release and a press, both marked as repeated; the
// key is still down between them however long they take, so the folders it
// passes are not chosen. The real release chooses where it stopped.
TEST_F(KeysTest, AHeldKeyChoosesWhereItIsReleased) {
  QTest::keyPress(view, Qt::Key_Down);
  ASSERT_EQ(view->currentItem(), NodeOf("k2"));
  Repeat(QEvent::KeyRelease, Qt::Key_Down);
  WaitPastRest();
  EXPECT_TRUE(chosen.isEmpty()) << chosen.join(",").toStdString();
  Repeat(QEvent::KeyPress, Qt::Key_Down);
  ASSERT_EQ(view->currentItem(), NodeOf("k3"));
  WaitPastRest();
  EXPECT_TRUE(chosen.isEmpty()) << chosen.join(",").toStdString();
  QTest::keyRelease(view, Qt::Key_Down);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !chosen.isEmpty(); },
                              20 * QApplication::keyboardInputInterval()));
  EXPECT_EQ(chosen, QStringList{"k3"});
}

// Return and keypad Enter choose the current node at once, as a click does,
// also where the keys have just moved, and the move then chooses nothing more.
TEST_F(KeysTest, ReturnChoosesTheCurrentNodeAsAClickDoes) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
  for (const auto& [key, modifiers] : keys) {
    SCOPED_TRACE(key);
    ClickOn("k1");
    chosen.clear();
    QTest::keyClick(view, key, modifiers);
    EXPECT_EQ(chosen, QStringList{"k1"});
    EXPECT_EQ(tree->Path(), fixed + "/k1/");
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, key, modifiers);
    EXPECT_EQ(chosen, QStringList({"k1", "k2"}));
    EXPECT_EQ(tree->Path(), fixed + "/k2/");
    WaitPastRest();
    EXPECT_EQ(chosen, QStringList({"k1", "k2"}));
  }
}

// A held Return chooses once: its repeats are not presses of their own.
TEST_F(KeysTest, AHeldReturnChoosesOnce) {
  QTest::keyPress(view, Qt::Key_Return);
  for (int i = 0; i < 3; ++i) {
    Repeat(QEvent::KeyRelease, Qt::Key_Return);
    Repeat(QEvent::KeyPress, Qt::Key_Return);
  }
  QTest::keyRelease(view, Qt::Key_Return);
  WaitPastRest();
  EXPECT_EQ(chosen, QStringList{"k1"});
}

// While the tree is disabled (its host is busy) or a dialog holds the input,
// a move waiting for the keys to rest is dropped, and it chooses nothing
// after either has gone.
TEST_F(KeysTest, AMoveIsDroppedWhileTheTreeIsDisabledOrADialogIsOpen) {
  QMessageBox dialog(QMessageBox::Information, "Busy", "Working");
  dialog.setWindowModality(Qt::ApplicationModal);
  const struct {
    const char* name;
    std::function<void()> block, unblock;
  } cases[] = {
      {"disabled", [&] { tree->SetEnabled(false); }, [&] { tree->SetEnabled(true); }},
      {"dialog", [&] { dialog.show(); }, [&] { dialog.hide(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClickOn("k1");
    chosen.clear();
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->currentItem(), NodeOf("k2"));
    c.block();
    WaitPastRest();
    c.unblock();
    WaitPastRest();
    EXPECT_TRUE(chosen.isEmpty()) << chosen.join(",").toStdString();
    tree->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tree.get()));
    view->setFocus();
  }
}

// A click decides, whether it chooses a node or only opens one: a key move
// still waiting chooses nothing after it.
TEST_F(KeysTest, AClickDropsAKeyMoveThatWaits) {
  const struct {
    const char* name;
    std::function<void()> click;
    QStringList chosen;
  } cases[] = {
      {"on the node", [&] { ClickOn("k3"); }, {"k3"}},
      {"on its expand button", [&] { ClickExpandButton("k3"); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClickOn("k1");
    view->collapseItem(NodeOf("k3"));
    chosen.clear();
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->currentItem(), NodeOf("k2"));
    c.click();
    ASSERT_EQ(view->currentItem(), NodeOf("k3"));
    WaitPastRest();
    EXPECT_EQ(chosen, c.chosen);
  }
}

}  // namespace
}  // namespace karvel
