// The folder scan as the window runs it: from the tree's selected folder, with
// the type filter, the volume question and the one note.
#include <sys/stat.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "foldertree/folder_tree.h"
#include "frontend/check_list_view.h"
#include "frontend/file_list_view.h"
#include "frontend/tests/window_fixture.h"
#include "frontend/window_services.h"
#include "testing/session_builder.h"

namespace karvel {
namespace {

using testing::SessionBuilder;
using testing::WriteWholeFile;

// The bytes of a session file with a header and a version chunk holding the given text.
std::string Session(const std::string& version) {
  return SessionBuilder().header().version(version).bytes();
}

// The tree gives exactly one qualifying file at the top, a.ses. The others differ by name case,
// extension, a hidden name, missing magic or a missing version. Under sub are two good sessions
// and one cut to 20 bytes, which cannot be read.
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
    // Records each Yes/No question as "title|text" and answers with answerYes, so a test can both
    // script and count the volume question.
    Services().askYesNo = [this](QWidget*, const QString& title, const QString& text, MessageIcon,
                                 bool) {
      asked.push_back(title.toStdString() + "|" + text.toStdString());
      return answerYes;
    };
  }

  void put(const std::string& name, const std::string& bytes) {
    WriteWholeFile(temp.file(name), bytes);
  }

  // Opens the tree at a folder of the test tree and scans it with Refresh Now.
  void Refresh(MainWindow& w, const std::string& folder) {
    w.GoToLastItem(QString::fromStdString(temp.file(folder)));
    // Because this helper returns void, a failing ASSERT here only leaves Refresh; the test goes
    // on and its later checks fail on the wrong folder.
    ASSERT_EQ(FolderTree::NodeKey(w.FolderTree->SelectedItem()),
              QString::fromStdString(temp.file(folder)));
    w.RefreshNowButton->click();
  }

  // One "file version" string per row, in list order; the version column holds the type name, so
  // "Audition 1.5 [beta]" reads "Audition 1.5".
  static std::vector<std::string> Rows(const MainWindow& w) {
    std::vector<std::string> rows;
    for (int i = 0; i < w.FileList->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = w.FileList->topLevelItem(i);
      rows.push_back(row->text(FileListView::File).toStdString() + " " +
                     row->text(FileListView::Version).toStdString());
    }
    return rows;
  }

  // Matches the first column exactly, so a type name not in the list leaves every tick as it was.
  void Untick(MainWindow& w, const QString& type) {
    for (int i = 0; i < w.SESFileTypes->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = w.SESFileTypes->topLevelItem(i);
      if (row->text(0) == type) row->setCheckState(0, Qt::Unchecked);
    }
  }

  std::vector<std::string> asked;
  bool answerYes = true;
};

TEST_F(ScanTest, WithAndWithoutSubfoldersAndTheTypeFilter) {
  MainWindow& w = Start();
  const QString caption = w.windowTitle();
  Refresh(w, "tree");
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"a.ses Audition 3.0"}));
  const QTreeWidgetItem* row = w.FileList->topLevelItem(0);
  // The folder column keeps a trailing slash, while LastDir, checked below, has none.
  EXPECT_EQ(row->text(FileListView::Folder), QString::fromStdString(temp.file("tree/")));
  EXPECT_EQ(FileListView::RowPath(*row), QString::fromStdString(temp.file("tree/a.ses")));
  EXPECT_EQ(row->checkState(0), Qt::Unchecked);
  EXPECT_EQ(w.TotFilesLabel->text(), QStringLiteral("1"));
  EXPECT_EQ(w.LastDir, QString::fromStdString(temp.file("tree")));
  // After the scan nothing is pending and the caption, frames and pointer are as they were before
  // it.
  EXPECT_FALSE(w.RefreshRequested);
  EXPECT_EQ(w.windowTitle(), caption);
  EXPECT_TRUE(w.PathFrame->isEnabled() && w.FileFrame->isEnabled() && w.ButtonFrame->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(messages.empty());  // nothing unreadable in the folder itself

  w.ScanSubfoldersCheck->setChecked(true);
  w.RefreshNowButton->click();
  // The top folder's own file comes first, then sub's files in name order.
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"a.ses Audition 3.0", "g.ses Cool Edit Pro 2.1",
                                               "z.ses Audition 1.5"}));
  // The damaged session is passed over with one note for the whole scan.
  ASSERT_EQ(messages.size(), 1u);
  // Only the damaged session is named. e.ses, f.ses and the names that do not qualify are passed
  // over silently.
  EXPECT_EQ(messages[0].text, "Some items could not be read and were passed over:\n" +
                                  temp.file("tree/sub/damaged.ses") +
                                  ": chunk \"hdr \" runs past the end of the file");

  Untick(w, QStringLiteral("Audition 3.0"));
  Untick(w, QStringLiteral("Audition 1.5"));
  w.RefreshNowButton->click();
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"g.ses Cool Edit Pro 2.1"}));
  // The tree is not a volume root, so none of these scans asked anything.
  EXPECT_TRUE(asked.empty());
}

TEST_F(ScanTest, AutoRefreshAndTheTreeEvents) {
  MainWindow& w = Start();
  w.GoToLastItem(QString::fromStdString(temp.file("tree")));
  // With Auto Refresh off a click only empties the list.
  w.FileList->AddRow(ReadFileRow(QStringLiteral("/x/y.ses"), QStringLiteral("Audition 3.0")));
  w.FolderTree_NodeClick(w.FolderTree->SelectedItem());
  EXPECT_TRUE(Rows(w).empty());
  // Ticking Auto Refresh disables Refresh Now and scans at once: one row without subfolders, then
  // three once subfolders are ticked.
  w.AutoRefreshCheck->click();
  EXPECT_FALSE(w.RefreshNowButton->isEnabled());
  EXPECT_EQ(Rows(w).size(), 1u);
  w.ScanSubfoldersCheck->click();
  EXPECT_EQ(Rows(w).size(), 3u);
  // Expanding or collapsing a node empties the list without a scan.
  QTreeWidgetItem* sub = w.FolderTree->Node(QString::fromStdString(temp.file("tree/sub")));
  ASSERT_NE(sub, nullptr);
  // Expanding selects the node and empties the list, but the total label still shows the last
  // scan's 3.
  w.FolderTree_Expand(sub);
  EXPECT_TRUE(Rows(w).empty());
  EXPECT_EQ(w.FolderTree->SelectedItem(), sub);
  EXPECT_EQ(w.TotFilesLabel->text(), QStringLiteral("3"));
}

TEST_F(ScanTest, TheRootOfAVolumeAsksFirst) {
  MainWindow& w = Start();
  // The temporary folder is the fixture's volume root, so root.ses lies directly on it.
  put("root.ses", Session("Audition 3.0"));
  w.GoToLastItem(Folder());  // the fixture's only volume
  w.ScanSubfoldersCheck->setChecked(true);
  // With No, nothing is listed, yet LastDir already points at the root.
  answerYes = false;
  w.RefreshNowButton->click();
  ASSERT_EQ(asked.size(), 1u);
  // The title is the program title, and the text names the volume's path.
  EXPECT_EQ(asked[0], "Karvel|The root folder of Drive " + temp.path() +
                          " is selected and might take some time to scan.\n"
                          "Are you sure you wish to scan the entire Drive?");
  EXPECT_TRUE(Rows(w).empty());
  EXPECT_EQ(w.LastDir, Folder());

  answerYes = true;
  w.RefreshNowButton->click();
  // 4 = root.ses plus a.ses, g.ses and z.ses from the tree below.
  EXPECT_EQ(Rows(w).size(), 4u);  // root.ses and the three of the tree
  // Without subfolders nothing is asked.
  w.ScanSubfoldersCheck->setChecked(false);
  w.RefreshNowButton->click();
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"root.ses Audition 3.0"}));
  // Still 2 questions, one per subfolder scan; the scan without subfolders asked none.
  EXPECT_EQ(asked.size(), 2u);
}

// A tick changed while the scan lets events run starts the scan again, so
// the list ends up as the new ticks ask.
TEST_F(ScanTest, AChangeDuringTheScanRestartsIt) {
  MainWindow& w = Start();
  w.AutoRefreshCheck->setChecked(true);
  w.ScanSubfoldersCheck->setChecked(true);
  w.GoToLastItem(QString::fromStdString(temp.file("tree")));
  int identified = 0;
  int busy = 0;
  Services().importSESFile = [&](const std::string& source, std::string& version,
                                 const std::string& target, int32_t identifyOnly) {
    // Counts identify calls made while the wait cursor is set.
    if (QApplication::overrideCursor() != nullptr) ++busy;
    // Only the first identify call changes the ticks, so the restarted scan runs undisturbed.
    if (++identified == 1) {
      // What a click on the type list does while the scan runs.
      Untick(w, QStringLiteral("Audition 3.0"));
      w.SESFileRefresh();
    }
    return DefaultServices().importSESFile(source, version, target, identifyOnly);
  };
  w.RefreshNowButton->click();
  // a.ses is gone because the restart applied the new ticks; g.ses and z.ses remain.
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"g.ses Cool Edit Pro 2.1", "z.ses Audition 1.5"}));
  // Equal counts mean every identify call, in both the first and the restarted scan, ran under the
  // wait cursor.
  EXPECT_EQ(busy, identified);  // the busy pointer through the whole scan
  EXPECT_TRUE(w.PathFrame->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ScanTest, GoToLastItemFallsBackToTheProgramFolder) {
  MainWindow& w = Start();
  w.GoToLastItem(QString::fromStdString(temp.file("tree/sub")));
  EXPECT_EQ(FolderTree::NodeKey(w.FolderTree->SelectedItem()),
            QString::fromStdString(temp.file("tree/sub")));
  // A folder that does not exist selects the fixture's Folder() instead.
  w.GoToLastItem(QString::fromStdString(temp.file("gone/away")));
  EXPECT_EQ(FolderTree::NodeKey(w.FolderTree->SelectedItem()), Folder());
}

}  // namespace
}  // namespace karvel
