// Long paths, deep folders and names with control characters in the window,
// through its real input: the tree opened deep at start-up, the Folder column
// under one long prefix, and a line feed in a name from the tree to the
// document.
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <filesystem>

#include "foldertree/folder_tree.h"
#include "foldertree/local_path.h"
#include "frontend/dialogs/overwrite_window.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "testing/session_fixtures.h"
#include "testing/test_files.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using testing::WriteWholeFile;

class LongNamesTest : public testing::WindowTest {
 protected:
  // Starts on folder (the stored last folder), shown and active.
  void StartIn(const std::string& folder) {
    Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
    Start();
    ASSERT_TRUE(ShowActive(*window));
  }
};

// A last folder 12 or 25 levels deep with long names: once the window shows,
// the tree has scrolled sideways to it, and its picture and name show whole.
TEST_F(LongNamesTest, TheTreeShowsTheLastFolderOpenedDeep) {
  for (int levels : {12, 25}) {
    SCOPED_TRACE(levels);
    const std::string deepest =
        testing::MakeNestedFolders(temp.file("deep" + std::to_string(levels)), levels, 30);
    ASSERT_NO_FATAL_FAILURE(StartIn(deepest));
    QTreeWidget* view = window->FolderTree->TreeView();
    QTreeWidgetItem* node = window->FolderTree->SelectedItem();
    ASSERT_EQ(FolderTree::NodeKey(node), QString::fromStdString(deepest));
    const QRect row = view->visualItemRect(node);
    const int picture = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    EXPECT_GE(row.left(), 0);
    EXPECT_LE(row.left() + picture + view->fontMetrics().horizontalAdvance(node->text(0)),
              view->viewport()->width());
    EXPECT_TRUE(view->viewport()->rect().contains(row.center()));
    window.reset();
  }
}

// Twelve folders under one long prefix: their Folder cells, cut to the
// column, still differ (so they show the ends where the folders differ), and
// the pointer resting on a cell shows the whole folder.
TEST_F(LongNamesTest, TheFolderColumnKeepsTheEndsAndShowsTheWholeFolderOnHover) {
  const std::string top =
      temp.file("Archive of the sessions recorded at the old studio before the move");
  for (int i = 1; i <= 12; ++i) {
    const std::string folder = top + "/Tree/f" + std::to_string(1000 + i);
    fs::create_directories(folder);
    WriteWholeFile(folder + "/take.ses", testing::RichSessionBytes("Audition 3.0"));
  }
  ASSERT_NO_FATAL_FAILURE(StartIn(top + "/Tree"));
  MainWindow& w = *window;
  Click(w.ScanSubfoldersCheck);
  Click(w.RefreshNowButton);
  ASSERT_EQ(w.FileList->topLevelItemCount(), 12);
  FileListView* list = w.FileList;
  const QTreeWidgetItem* first = list->topLevelItem(0);
  ASSERT_GT(list->fontMetrics().horizontalAdvance(first->text(FileListView::Folder)),
            list->columnWidth(FileListView::Folder));  // the folders are cut

  const QImage shown = list->viewport()->grab().toImage();
  QList<QImage> cells;
  for (int i = 0; i < 12; ++i) {
    const QRect cell = list->visualRect(list->indexFromItem(list->topLevelItem(i)));
    ASSERT_TRUE(list->viewport()->rect().contains(cell));
    cells << shown.copy(
        QRect(cell.topLeft() * shown.devicePixelRatio(), cell.size() * shown.devicePixelRatio()));
  }
  for (int i = 0; i < 12; ++i) {
    for (int j = i + 1; j < 12; ++j)
      EXPECT_FALSE(cells[i] == cells[j]) << "rows " << i << ", " << j;
  }

  for (int i : {0, 11}) {
    const QTreeWidgetItem* row = list->topLevelItem(i);
    const QString folder = row->text(FileListView::Folder);
    EXPECT_EQ(LocalPathString(FileListView::RowPath(*row)), LocalPathString(folder) + "take.ses");
    const QPoint point = list->visualRect(list->indexFromItem(row)).center();
    QTest::mouseMove(list->viewport(), point);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == folder; }, 5000))
        << QToolTip::text().toStdString();
    QToolTip::hideText();
    QTest::mouseMove(w.RefreshNowButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QToolTip::isVisible(); }));
  }
}

// A line feed in a folder's and a file's name shows as "\n" in the tree, the
// list and the Overwrite window; the document is written under the name with
// its real line feed.
TEST_F(LongNamesTest, ALineFeedInANameIsWrittenOut) {
  const QString lineFeed = QStringLiteral("\\n");
  const std::string folder = temp.file("sessions");
  fs::create_directories(folder + "/line\nfeed/inner");
  WriteWholeFile(folder + "/two\nlines.ses", testing::RichSessionBytes("Audition 3.0"));
  WriteWholeFile(folder + "/two\nlines.sesx", "old");
  Services().askYesNo = [](QWidget*, const QString&, const QString&, MessageIcon, bool) {
    return true;
  };
  Services().askOverwrite = DefaultServices().askOverwrite;
  ASSERT_NO_FATAL_FAILURE(StartIn(folder));
  MainWindow& w = *window;

  QTreeWidgetItem* sub = w.FolderTree->Node(QString::fromStdString(folder + "/line\nfeed"));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->text(0), QStringLiteral("line") + lineFeed + QStringLiteral("feed"));

  Click(w.RefreshNowButton);
  ASSERT_EQ(w.FileList->topLevelItemCount(), 1);
  QTreeWidgetItem* row = w.FileList->topLevelItem(0);
  EXPECT_EQ(row->text(FileListView::File), QStringLiteral("two") + lineFeed + "lines.ses");
  EXPECT_EQ(row->text(FileListView::Folder), QString::fromStdString(folder + "/"));

  QString asked;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* o = qobject_cast<OverwriteWindow*>(QApplication::activeModalWidget());
    if (!o || !o->isVisible()) return;
    poll.stop();
    asked = o->MessageLabel->text();
    Click(o->AnswerButton[0]);  // Yes
  });
  poll.start(10);
  Click(w.FileActionButton[0]);  // Select All
  Click(w.ConvertButton);
  EXPECT_EQ(asked.section(u'\n', 0, 0), QStringLiteral("File '") + QString::fromStdString(folder) +
                                            QStringLiteral("/two") + lineFeed +
                                            QStringLiteral("lines.sesx' Already Exists."));
  EXPECT_EQ(asked.section(u'\n', -1), QStringLiteral("Overwrite Existing File?"));
  EXPECT_NE(testing::ReadWholeFile(folder + "/two\nlines.sesx"), "old");
}

}  // namespace
}  // namespace karvel
