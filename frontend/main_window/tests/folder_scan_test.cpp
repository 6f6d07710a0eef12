// The folder scan as the window runs it: from the tree's selected folder, with
// the type filter, the volume question and the one note.
#include <sys/stat.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "foldertree/folder_tree.h"
#include "foldertree/volumes.h"
#include "frontend/main_window/check_list_view.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "frontend/services/window_services.h"
#include "testing/session_builder.h"

namespace karvel {
namespace {

using testing::SessionBuilder;
using testing::WriteWholeFile;

std::string Session(const std::string& version) {
  return SessionBuilder().header().version(version).bytes();
}

class ScanTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    std::filesystem::create_directories(temp.file("tree/sub"));
    put("tree/a.ses", Session("Audition 3.0"));
    put("tree/b.SES", Session("Audition 3.0"));
    put("tree/c.sesx", Session("Audition 3.0"));
    put("tree/d.ses.bak", Session("Audition 3.0"));
    put("tree/e.ses", "no magic here");
    put("tree/f.ses", SessionBuilder().header().bytes());
    put("tree/.h.ses", Session("Audition 3.0"));
    put("tree/sub/g.ses", Session("Cool Edit Pro 2.1"));
    put("tree/sub/damaged.ses", Session("Audition 1.0").substr(0, 20));
    put("tree/sub/z.ses", Session("Audition 1.5 [beta]"));
    Services().askYesNo = [this](QWidget*, const QString& title, const QString& text, MessageIcon,
                                 bool) {
      asked.push_back(title.toStdString() + "|" + text.toStdString());
      return answerYes;
    };
  }

  void put(const std::string& name, const std::string& bytes) {
    WriteWholeFile(temp.file(name), bytes);
  }

  // The shown window, the tree opened at a folder of the test tree. The
  // window is *window; call it in ASSERT_NO_FATAL_FAILURE.
  void StartAt(const std::string& folder) {
    MainWindow& w = Start();
    ASSERT_TRUE(ShowActive(w));
    w.GoToLastItem(QString::fromStdString(temp.file(folder)));
    EXPECT_EQ(FolderTree::NodeKey(w.FolderTree->SelectedItem()),
              QString::fromStdString(temp.file(folder)));
  }
  QTreeWidgetItem* NodeOf(MainWindow& w, const std::string& folder) {
    QTreeWidgetItem* node = w.FolderTree->Node(QString::fromStdString(temp.file(folder)));
    EXPECT_NE(node, nullptr) << folder;
    return node;
  }

  static std::vector<std::string> Rows(const MainWindow& w) {
    std::vector<std::string> rows;
    for (int i = 0; i < w.FileList->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = w.FileList->topLevelItem(i);
      rows.push_back(row->text(FileListView::File).toStdString() + " " +
                     row->text(FileListView::Version).toStdString());
    }
    return rows;
  }

  // Three folders beside the subfolder, each with one session of its own.
  void PutKeyFolders() {
    for (const char* name : {"k1", "k2", "k3"}) {
      std::filesystem::create_directories(temp.file("tree/") + name);
      put(std::string("tree/") + name + "/" + name + ".ses", Session("Audition 3.0"));
    }
  }
  // Records in scanned the folder of every session identified, in order.
  static void RecordScans(std::vector<std::string>& scanned) {
    Services().importSESFile = [&scanned](const std::string& source, std::string& version,
                                          const std::string& target, int32_t identifyOnly,
                                          const RunHooks& run) {
      if (identifyOnly) scanned.push_back(std::filesystem::path(source).parent_path().string());
      return DefaultServices().importSESFile(source, version, target, identifyOnly, run);
    };
  }

  // A click on the check box of a type in the type list.
  static void ClickType(MainWindow& w, const QString& type) {
    const QList<QTreeWidgetItem*> rows = w.SESFileTypes->findItems(type, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << type.toStdString();
    const Qt::CheckState before = rows[0]->checkState(0);
    ClickItemCheckBox(w.SESFileTypes, rows[0]);
    EXPECT_NE(rows[0]->checkState(0), before) << type.toStdString();
  }

  std::vector<std::string> asked;
  bool answerYes = true;
};

TEST_F(ScanTest, WithAndWithoutSubfoldersAndTheTypeFilter) {
  ASSERT_NO_FATAL_FAILURE(StartAt("tree"));
  MainWindow& w = *window;
  const QString caption = w.windowTitle();
  Click(w.RefreshNowButton);
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"a.ses Audition 3.0"}));
  const QTreeWidgetItem* row = w.FileList->topLevelItem(0);
  EXPECT_EQ(row->text(FileListView::Folder), QString::fromStdString(temp.file("tree/")));
  EXPECT_EQ(FileListView::RowPath(*row), QString::fromStdString(temp.file("tree/a.ses")));
  EXPECT_EQ(row->checkState(0), Qt::Unchecked);
  EXPECT_EQ(w.TotFilesLabel->text(), QStringLiteral("1"));
  EXPECT_EQ(w.LastDir, QString::fromStdString(temp.file("tree")));
  EXPECT_FALSE(w.RefreshRequested);
  EXPECT_EQ(w.windowTitle(), caption);
  EXPECT_TRUE(w.PathFrame->isEnabled() && w.FileFrame->isEnabled() && w.ButtonFrame->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), w.SESFileTypes);  // Refresh Now leaves it there
  EXPECT_TRUE(messages.empty());  // nothing unreadable in the folder itself

  Click(w.ScanSubfoldersCheck);
  ASSERT_TRUE(w.ScanSubfoldersCheck->isChecked());
  Click(w.RefreshNowButton);
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"a.ses Audition 3.0", "g.ses Cool Edit Pro 2.1",
                                               "z.ses Audition 1.5"}));
  // The damaged session is passed over with one note for the whole scan.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Some items could not be read and were passed over:\n" +
                                  temp.file("tree/sub/damaged.ses") +
                                  ": chunk \"hdr \" runs past the end of the file");

  // Without Auto Refresh a changed tick empties the list until Refresh Now.
  ClickType(w, QStringLiteral("Audition 3.0"));
  ClickType(w, QStringLiteral("Audition 1.5"));
  EXPECT_TRUE(Rows(w).empty());
  Click(w.RefreshNowButton);
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"g.ses Cool Edit Pro 2.1"}));
  EXPECT_TRUE(asked.empty());
}

// Expanding a node, by its button or from the keyboard, selects it and
// empties the list without a scan; so does collapsing one.
TEST_F(ScanTest, AutoRefreshAndTheTreeEvents) {
  // A folder below the subfolder gives it its expand button.
  std::filesystem::create_directories(temp.file("tree/sub/inner"));
  for (bool byKey : {false, true}) {
    ASSERT_NO_FATAL_FAILURE(StartAt("tree"));
    MainWindow& w = *window;
    QTreeWidget* view = w.FolderTree->TreeView();
    QTreeWidgetItem* tree = NodeOf(w, "tree");
    QTreeWidgetItem* sub = NodeOf(w, "tree/sub");
    ASSERT_TRUE(tree && sub);
    // With Auto Refresh off a click only empties the list.
    w.FileList->AddRow(ReadFileRow(QStringLiteral("/x/y.ses"), QStringLiteral("Audition 3.0")));
    ClickItem(view, tree);
    EXPECT_TRUE(Rows(w).empty());
    Click(w.AutoRefreshCheck);
    EXPECT_FALSE(w.RefreshNowButton->isEnabled());
    EXPECT_EQ(Rows(w).size(), 1u);
    Click(w.ScanSubfoldersCheck);
    EXPECT_EQ(Rows(w).size(), 3u);
    if (byKey) {
      // A click on the node scans it again and leaves the focus in the tree,
      // where Down and Right move to the subfolder and open it.
      ClickItem(view, tree);
      EXPECT_EQ(Rows(w).size(), 3u);
      ASSERT_EQ(QApplication::focusWidget(), view);
      PressKey(Qt::Key_Down);
      ASSERT_EQ(view->currentItem(), sub);
      PressKey(Qt::Key_Right);
    } else {
      EXPECT_EQ(w.FolderTree->SelectedItem(), tree);
      ClickExpandButton(view, sub);
    }
    EXPECT_TRUE(Rows(w).empty()) << byKey;
    EXPECT_EQ(w.FolderTree->SelectedItem(), sub) << byKey;
    EXPECT_EQ(w.TotFilesLabel->text(), QStringLiteral("3")) << byKey;
    EXPECT_TRUE(sub->isExpanded()) << byKey;
    ASSERT_EQ(sub->childCount(), 1) << byKey;
    EXPECT_EQ(sub->child(0)->text(0), QStringLiteral("inner"));

    ClickItem(view, tree);
    EXPECT_EQ(Rows(w).size(), 3u);
    ClickExpandButton(view, tree);
    EXPECT_FALSE(tree->isExpanded());
    EXPECT_TRUE(Rows(w).empty()) << byKey;
    EXPECT_EQ(w.FolderTree->SelectedItem(), tree) << byKey;
    window.reset();
  }
}

// With Auto Refresh, a folder the user moves to with the keys is listed once
// the keys are at rest, as a click lists it: a held arrow passes folders by
// without reading them, and typing a name lists only the folder it names.
TEST_F(ScanTest, TheKeysListTheFolderTheyStopAt) {
  PutKeyFolders();
  std::vector<std::string> scanned;  // the folders whose sessions were identified
  RecordScans(scanned);
  ASSERT_NO_FATAL_FAILURE(StartAt("tree"));
  MainWindow& w = *window;
  QTreeWidget* view = w.FolderTree->TreeView();
  Click(w.AutoRefreshCheck);
  ClickItem(view, NodeOf(w, "tree/k1"));
  ASSERT_EQ(Rows(w), (std::vector<std::string>{"k1.ses Audition 3.0"}));
  ASSERT_EQ(QApplication::focusWidget(), view);
  const int rest = QApplication::keyboardInputInterval();
  const auto listedAfterRest = [&] {
    return QTest::qWaitFor([&] { return !scanned.empty(); }, 20 * rest);
  };

  // Down held (pressed again and again, not released) passes k2 by.
  scanned.clear();
  QTest::keyPress(view, Qt::Key_Down);
  QTest::keyPress(view, Qt::Key_Down);
  ASSERT_EQ(view->currentItem(), NodeOf(w, "tree/k3"));
  QTest::qWait(2 * rest);
  EXPECT_TRUE(scanned.empty());
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"k1.ses Audition 3.0"}));
  QTest::keyRelease(view, Qt::Key_Down);
  ASSERT_TRUE(listedAfterRest());
  EXPECT_EQ(scanned, (std::vector<std::string>{temp.file("tree/k3")}));
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"k3.ses Audition 3.0"}));
  EXPECT_EQ(w.LastDir, QString::fromStdString(temp.file("tree/k3")));
  EXPECT_EQ(w.FolderTree->Path(), QString::fromStdString(temp.file("tree/k3/")));
  EXPECT_EQ(QApplication::focusWidget(), view);

  // A name typed whole lists that folder only, not the one its first letter
  // passed through.
  scanned.clear();
  QTest::keyClicks(view, QStringLiteral("k2"));
  ASSERT_EQ(view->currentItem(), NodeOf(w, "tree/k2"));
  ASSERT_TRUE(listedAfterRest());
  EXPECT_EQ(scanned, (std::vector<std::string>{temp.file("tree/k2")}));

  // Away and back again before the keys rest: nothing new is chosen.
  scanned.clear();
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Up);
  QTest::qWait(2 * rest);
  EXPECT_TRUE(scanned.empty());
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"k2.ses Audition 3.0"}));

  // End and Home: the last node (the subfolder, whose damaged session is
  // told once) and the volume's root (no sessions of its own).
  QTest::keyClick(view, Qt::Key_End);
  ASSERT_TRUE(listedAfterRest());
  EXPECT_EQ(w.LastDir, QString::fromStdString(temp.file("tree/sub")));
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"g.ses Cool Edit Pro 2.1", "z.ses Audition 1.5"}));
  QTest::keyClick(view, Qt::Key_Home);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.LastDir == Folder(); }, 20 * rest));
  EXPECT_TRUE(Rows(w).empty());
  EXPECT_TRUE(asked.empty());  // Include Subfolders is off: no question for the root

  // Without Auto Refresh a key move empties the list, as a click does, and
  // Refresh Now lists the folder the keys came to.
  Click(w.AutoRefreshCheck);
  ClickItem(view, NodeOf(w, "tree/k1"));
  Click(w.RefreshNowButton);
  ASSERT_EQ(Rows(w), (std::vector<std::string>{"k1.ses Audition 3.0"}));
  view->setFocus(Qt::TabFocusReason);
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Rows(w).empty(); }, 20 * rest));
  EXPECT_EQ(w.LastDir, QString::fromStdString(temp.file("tree/k1")));
  Click(w.RefreshNowButton);
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"k2.ses Audition 3.0"}));
}

// A scan asked for while a key move still waits for the keys to rest
// (Refresh Now, clicked or pressed with Return, or the scan of a changed tick
// with Auto Refresh) has overtaken the move: the move neither empties the
// list afterwards nor scans the folder again.
TEST_F(ScanTest, AScanOvertakesAKeyMoveThatWaits) {
  PutKeyFolders();
  std::vector<std::string> scanned;
  RecordScans(scanned);
  const struct {
    const char* name;
    bool autoRefresh;
    std::function<void(MainWindow&)> scan;
  } cases[] = {
      {"Refresh Now clicked", false, [](MainWindow& w) { Click(w.RefreshNowButton); }},
      {"Tab to Refresh Now and Return", false,
       [](MainWindow& w) {
         PressKey(Qt::Key_Tab);
         PressKey(Qt::Key_Tab);
         ASSERT_EQ(QApplication::focusWidget(), w.RefreshNowButton);
         PressKey(Qt::Key_Return);
       }},
      {"a tick with Auto Refresh", true,
       [](MainWindow& w) { ClickType(w, QStringLiteral("Audition 1.5")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartAt("tree"));
    MainWindow& w = *window;
    QTreeWidget* view = w.FolderTree->TreeView();
    if (c.autoRefresh) Click(w.AutoRefreshCheck);
    ClickItem(view, NodeOf(w, "tree/k1"));
    if (!c.autoRefresh) Click(w.RefreshNowButton);
    ASSERT_EQ(Rows(w), (std::vector<std::string>{"k1.ses Audition 3.0"}));
    view->setFocus(Qt::TabFocusReason);
    scanned.clear();
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->currentItem(), NodeOf(w, "tree/k2"));
    c.scan(w);
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"k2.ses Audition 3.0"}));
    QTest::qWait(2 * QApplication::keyboardInputInterval());
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"k2.ses Audition 3.0"}));
    EXPECT_EQ(scanned, (std::vector<std::string>{temp.file("tree/k2")}));
    window.reset();
  }
}

// Return, or Enter on the keypad, on a tree node lists it as a click does:
// with Auto Refresh it lists the folder whose list Right (opening it) or Left
// (closing it) has just emptied; without, it empties the list until Refresh
// Now.
TEST_F(ScanTest, ReturnListsTheFolderAsAClickDoes) {
  PutKeyFolders();
  std::filesystem::create_directories(temp.file("tree/k1/inner"));
  ASSERT_NO_FATAL_FAILURE(StartAt("tree"));
  MainWindow& w = *window;
  QTreeWidget* view = w.FolderTree->TreeView();
  QTreeWidgetItem* k1 = NodeOf(w, "tree/k1");
  const std::vector<std::string> listed{"k1.ses Audition 3.0"};
  Click(w.AutoRefreshCheck);
  ClickItem(view, k1);
  ASSERT_EQ(Rows(w), listed);
  ASSERT_EQ(QApplication::focusWidget(), view);
  PressKey(Qt::Key_Right);
  ASSERT_TRUE(k1->isExpanded());
  EXPECT_TRUE(Rows(w).empty());
  PressKey(Qt::Key_Return);
  EXPECT_EQ(Rows(w), listed);
  EXPECT_EQ(QApplication::focusWidget(), view);  // the scan gives the focus back to the tree
  PressKey(Qt::Key_Left);
  ASSERT_FALSE(k1->isExpanded());
  EXPECT_TRUE(Rows(w).empty());
  QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Rows(w), listed);

  Click(w.AutoRefreshCheck);
  ASSERT_FALSE(w.AutoRefreshCheck->isChecked());
  view->setFocus(Qt::TabFocusReason);
  PressKey(Qt::Key_Return);
  EXPECT_TRUE(Rows(w).empty());
  Click(w.RefreshNowButton);
  EXPECT_EQ(Rows(w), listed);
  EXPECT_EQ(w.LastDir, QString::fromStdString(temp.file("tree/k1")));
}

TEST_F(ScanTest, TheRootOfAVolumeAsksFirst) {
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  put("root.ses", Session("Audition 3.0"));
  w.GoToLastItem(Folder());  // the fixture's only volume
  Click(w.ScanSubfoldersCheck);
  answerYes = false;
  Click(w.RefreshNowButton);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Karvel|The root folder of Drive " + temp.path() +
                          " is selected and might take some time to scan.\n"
                          "Are you sure you wish to scan the entire Drive?");
  EXPECT_TRUE(Rows(w).empty());
  EXPECT_EQ(w.LastDir, Folder());

  answerYes = true;
  Click(w.RefreshNowButton);
  EXPECT_EQ(Rows(w).size(), 4u);  // root.ses and the three of the tree
  // Without subfolders nothing is asked.
  Click(w.ScanSubfoldersCheck);
  Click(w.RefreshNowButton);
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"root.ses Audition 3.0"}));
  EXPECT_EQ(asked.size(), 2u);
}

// Include Subfolders walks into the volumes mounted below the folder (a
// stick, shown as a root of its own too) and leaves out only the mounts that
// the tree leaves out (here a read-only package image).
TEST_F(ScanTest, SubfoldersReachAStickMountedBelowButNoSystemImage) {
  for (const char* name :
       {"media/stick/one.ses", "media/stick/two.ses", "media/stick/deep/three.ses",
        "media/image/packaged.ses", "media/plain/four.ses"}) {
    std::filesystem::create_directories(std::filesystem::path(temp.file(name)).parent_path());
    put(name, Session("Audition 3.0"));
  }
  const QString root = Folder(), stick = QString::fromStdString(temp.file("media/stick")),
                image = QString::fromStdString(temp.file("media/image"));
  SetVolumeSource([=] {
    return QList<Volume>{
        {root, "ext4", {}, false}, {stick, "vfat", "STICK", true}, {image, "squashfs", {}, false}};
  });
  ASSERT_NO_FATAL_FAILURE(StartAt("media"));
  MainWindow& w = *window;
  Click(w.ScanSubfoldersCheck);
  Click(w.RefreshNowButton);
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"four.ses Audition 3.0", "one.ses Audition 3.0",
                                               "two.ses Audition 3.0", "three.ses Audition 3.0"}));
  EXPECT_TRUE(messages.empty());
}

// A tick changed while the scan lets events run starts the scan again, so
// the list ends up as the new ticks ask.
TEST_F(ScanTest, AChangeDuringTheScanRestartsIt) {
  ASSERT_NO_FATAL_FAILURE(StartAt("tree"));
  MainWindow& w = *window;
  Click(w.ScanSubfoldersCheck);
  int identified = 0;
  int busy = 0;
  Services().importSESFile = [&](const std::string& source, std::string& version,
                                 const std::string& target, int32_t identifyOnly,
                                 const RunHooks& run) {
    if (QApplication::overrideCursor() != nullptr) ++busy;
    // The type list stays usable during the scan.
    if (++identified == 1) ClickType(w, QStringLiteral("Audition 3.0"));
    return DefaultServices().importSESFile(source, version, target, identifyOnly, run);
  };
  Click(w.AutoRefreshCheck);  // scans the folder and its subfolder
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"g.ses Cool Edit Pro 2.1", "z.ses Audition 1.5"}));
  EXPECT_EQ(busy, identified);  // the busy pointer through the whole scan
  EXPECT_TRUE(w.PathFrame->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ScanTest, GoToLastItemFallsBackToTheProgramFolder) {
  MainWindow& w = Start();
  w.GoToLastItem(QString::fromStdString(temp.file("tree/sub")));
  EXPECT_EQ(FolderTree::NodeKey(w.FolderTree->SelectedItem()),
            QString::fromStdString(temp.file("tree/sub")));
  w.GoToLastItem(QString::fromStdString(temp.file("gone/away")));
  EXPECT_EQ(FolderTree::NodeKey(w.FolderTree->SelectedItem()), Folder());
}

}  // namespace
}  // namespace karvel
