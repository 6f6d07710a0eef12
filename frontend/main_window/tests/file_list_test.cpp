#include <QHeaderView>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>

#include "frontend/main_window/display_formats.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "testing/session_builder.h"

namespace karvel {
namespace {

using testing::WindowTest;
using testing::WriteWholeFile;

QDateTime At(int y, int m, int d, int h, int min, int s) {
  return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

class FileListTest : public WindowTest {
 protected:
  MainWindow& StartWithRows() {
    MainWindow& w = Start();
    w.FileList->AddRow(
        {"/b/zeta.ses", "/b/", "zeta.ses", "Audition 3.0", At(2024, 11, 5, 10, 0, 0), 999});
    w.FileList->AddRow(
        {"/a/Alpha.ses", "/a/", "Alpha.ses", "Audition 1.0", At(2024, 5, 11, 9, 0, 0), 10000000});
    w.FileList->AddRow(
        {"/c/mid.ses", "/c/", "mid.ses", "Cool Edit Pro 2.1", At(2023, 12, 31, 23, 59, 59), 1000});
    w.UpdateTotals();
    return w;
  }

  // The rows' file names from top to bottom.
  QString Order() const {
    QStringList names;
    for (int i = 0; i < window->FileList->topLevelItemCount(); ++i) {
      names << window->FileList->topLevelItem(i)->text(FileListView::File).section(u'.', 0, 0);
    }
    return names.join(u' ');
  }

  void ClickHeader(int column) {
    QHeaderView* header = window->FileList->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }
};

TEST_F(FileListTest, RowsShowTheirCells) {
  MainWindow& w = StartWithRows();
  const QTreeWidgetItem* row = w.FileList->topLevelItem(1);
  EXPECT_EQ(row->text(FileListView::Folder), QStringLiteral("/a/"));
  EXPECT_EQ(row->text(FileListView::Version), QStringLiteral("Audition 1.0"));
  EXPECT_EQ(row->text(FileListView::Created), QStringLiteral("11/05/2024 09:00:00"));
  EXPECT_EQ(row->text(FileListView::Bytes), QStringLiteral("10,000,000"));
  EXPECT_EQ(FileListView::RowPath(*row), QStringLiteral("/a/Alpha.ses"));
  EXPECT_EQ(row->checkState(0), Qt::Unchecked);
  EXPECT_EQ(w.TotFilesLabel->text(), QStringLiteral("3"));
  EXPECT_EQ(w.TotBytesLabel->text(), QStringLiteral("10,001,999"));
  // A path listed already is not added twice.
  EXPECT_FALSE(w.FileList->AddRow({"/a/Alpha.ses", "/a/", "Alpha.ses", "Audition 1.0", {}, 1}));
  EXPECT_EQ(w.FileList->topLevelItemCount(), 3);
}

// Each column sorts by its typed key: texts without regard to case, times as
// times (whatever the day-first cell text), sizes as numbers; a second click
// on the same column reverses the order.
TEST_F(FileListTest, EachColumnSortsBothWays) {
  const struct {
    int column;
    const char* ascending;
  } cases[] = {
      {FileListView::Folder, "Alpha zeta mid"},  {FileListView::File, "Alpha mid zeta"},
      {FileListView::Version, "Alpha zeta mid"}, {FileListView::Created, "mid Alpha zeta"},
      {FileListView::Bytes, "zeta mid Alpha"},
  };
  for (const auto& c : cases) {
    MainWindow& w = StartWithRows();
    const QString created = w.FileList->topLevelItem(0)->text(FileListView::Created);
    QStringList reversed = QString::fromLatin1(c.ascending).split(u' ');
    std::reverse(reversed.begin(), reversed.end());
    ClickHeader(c.column);
    // The Folder column is the one in use at the start, so its first click
    // already reverses.
    const bool firstDescending = c.column == FileListView::Folder;
    EXPECT_EQ(Order(), firstDescending ? reversed.join(u' ') : QString::fromLatin1(c.ascending))
        << c.column;
    ClickHeader(c.column);
    EXPECT_EQ(Order(), firstDescending ? QString::fromLatin1(c.ascending) : reversed.join(u' '))
        << c.column;
    // Cells keep their texts through a sort.
    for (int i = 0; i < 3; ++i) {
      const QTreeWidgetItem* row = w.FileList->topLevelItem(i);
      if (row->text(FileListView::File) == QStringLiteral("zeta.ses")) {
        EXPECT_EQ(row->text(FileListView::Created), created);
      }
    }
    window.reset();
  }
}

TEST_F(FileListTest, AnotherColumnKeepsTheDirectionInUse) {
  MainWindow& w = StartWithRows();
  ClickHeader(FileListView::Created);
  ClickHeader(FileListView::Created);
  EXPECT_EQ(Order(), QStringLiteral("zeta Alpha mid"));  // descending
  ClickHeader(FileListView::File);
  EXPECT_EQ(Order(), QStringLiteral("zeta mid Alpha"));  // still descending
  EXPECT_EQ(w.FileList->header()->sortIndicatorSection(), FileListView::File);
  EXPECT_EQ(w.FileList->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  ClickHeader(FileListView::File);
  EXPECT_EQ(Order(), QStringLiteral("Alpha mid zeta"));
  EXPECT_EQ(w.FileList->header()->sortIndicatorOrder(), Qt::AscendingOrder);
  // New rows stand where the scan puts them, after the sorted ones.
  w.FileList->AddRow({"/0/aaa.ses", "/0/", "aaa.ses", "Audition 2.0", {}, 5});
  EXPECT_EQ(Order(), QStringLiteral("Alpha mid zeta aaa"));
}

// A click on a row inverts its tick; a click on its check box is the check
// box's alone, so the tick changes once.
TEST_F(FileListTest, RowClicksAndCheckBoxClicksTickOnce) {
  MainWindow& w = StartWithRows();
  w.show();
  QTreeWidgetItem* row = w.FileList->topLevelItem(0);
  QWidget* viewport = w.FileList->viewport();

  QTest::mouseClick(viewport, Qt::LeftButton, {}, w.FileList->visualItemRect(row).center());
  EXPECT_EQ(row->checkState(0), Qt::Checked);

  QStyleOptionViewItem option;
  option.initFrom(w.FileList);
  option.rect = w.FileList->visualRect(w.FileList->indexFromItem(row, 0));
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = w.FileList->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                        &option, w.FileList);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, box.center());
  EXPECT_EQ(row->checkState(0), Qt::Unchecked);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, box.center());
  EXPECT_EQ(row->checkState(0), Qt::Checked);
  EXPECT_EQ(MainWindow::GetNumberChecked(*w.FileList), 1);
}

TEST_F(FileListTest, SelectionButtons) {
  MainWindow& w = StartWithRows();
  ASSERT_TRUE(ShowActive(w));
  ClickItemCheckBox(w.FileList, w.FileList->topLevelItem(2));
  ASSERT_EQ(w.FileList->topLevelItem(2)->checkState(0), Qt::Checked);
  Click(w.FileActionButton[2]);  // Invert
  EXPECT_EQ(MainWindow::GetNumberChecked(*w.FileList), 2);
  EXPECT_EQ(w.FileList->topLevelItem(2)->checkState(0), Qt::Unchecked);
  Click(w.FileActionButton[0]);  // Select All
  EXPECT_EQ(MainWindow::GetNumberChecked(*w.FileList), 3);
  Click(w.FileActionButton[1]);  // Select None
  EXPECT_EQ(MainWindow::GetNumberChecked(*w.FileList), 0);
}

// A scan of a real folder, again and again: the header still sorts, and the
// scan leaves the column and direction in use as they were.
TEST_F(FileListTest, HeaderClicksSortAfterEveryScan) {
  const std::pair<const char*, const char*> sessions[] = {
      {"a.ses", "Audition 3.0"}, {"b.ses", "Audition 1.0"}, {"c.ses", "Cool Edit Pro 2.1"}};
  std::filesystem::create_directories(temp.file("sessions"));
  for (const auto& [name, version] : sessions) {
    WriteWholeFile(temp.file(std::string("sessions/") + name),
                   testing::SessionBuilder().header().version(version).bytes());
  }
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(temp.file("sessions")));
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  for (int scan = 0; scan < 3; ++scan) Click(w.RefreshNowButton);
  ASSERT_EQ(Order(), QStringLiteral("a b c"));  // scan order
  EXPECT_TRUE(w.FileList->header()->sectionsClickable());
  ClickHeader(FileListView::Version);
  EXPECT_EQ(Order(), QStringLiteral("b a c"));
  ClickHeader(FileListView::Version);
  EXPECT_EQ(Order(), QStringLiteral("c a b"));

  Click(w.RefreshNowButton);
  EXPECT_EQ(Order(), QStringLiteral("a b c"));
  ClickHeader(FileListView::Version);  // the same column again: reversed
  EXPECT_EQ(Order(), QStringLiteral("b a c"));
  Click(w.RefreshNowButton);
  ClickHeader(FileListView::File);  // another column: the direction in use
  EXPECT_EQ(Order(), QStringLiteral("a b c"));
  ClickHeader(FileListView::File);
  EXPECT_EQ(Order(), QStringLiteral("c b a"));
}

// At the default widths every cell of the widest texts shows whole in the
// font in use, and the last column ends inside the list, also once the
// vertical scroll bar shows.
TEST_F(FileListTest, DefaultWidthsShowEveryCellWhole) {
  MainWindow& w = Start();
  w.show();
  const QStringList names = {QStringLiteral("Cool Edit Pro 1.2a"),
                             QStringLiteral("Cool Edit Pro 2.00"),
                             QStringLiteral("Cool Edit 2000 1.0"), QStringLiteral("Audition 3.0")};
  const int64_t sizes[] = {2347, 999999999999LL, 0, 10000000};
  auto addRows = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const QString name = QStringLiteral("take%1.ses").arg(w.FileList->topLevelItemCount());
      w.FileList->AddRow({QStringLiteral("/s/") + name, QStringLiteral("/s/"), name,
                          names[i % names.size()], At(2024, 12, 28, 23, 58, 59), sizes[i % 4]});
    }
  };
  QStyle* style = w.FileList->style();
  const int margins =
      2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.FileList) + 1);
  const QFontMetrics metrics(w.FileList->font());
  QHeaderView* header = w.FileList->header();
  for (int rows : {8, 200}) {
    addRows(rows - w.FileList->topLevelItemCount());
    // The list lays its rows out once events run.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return w.FileList->verticalScrollBar()->isVisible() == (rows == 200);
    })) << rows;
    EXPECT_LE(header->sectionViewportPosition(FileListView::Bytes) +
                  header->sectionSize(FileListView::Bytes),
              w.FileList->viewport()->width())
        << rows;
    for (int i = 0; i < 8; ++i) {
      QTreeWidgetItem* row = w.FileList->topLevelItem(i);
      for (int c : {FileListView::Version, FileListView::Created, FileListView::Bytes}) {
        const QRect cell = w.FileList->visualRect(w.FileList->indexFromItem(row, c));
        EXPECT_LE(metrics.horizontalAdvance(row->text(c)) + margins, cell.width())
            << row->text(c).toStdString();
        EXPECT_LE(cell.right(), w.FileList->viewport()->width());
      }
    }
  }
  EXPECT_GE(w.FileList->columnWidth(FileListView::Folder), w.Twips().Px(315));
  EXPECT_GT(w.FileList->columnWidth(FileListView::File), w.Twips().Px(1000));
}

// A width the user set is kept, even where it cuts the text; one that no
// column can have is as if none was stored.
TEST_F(FileListTest, StoredWidthsWin) {
  const int defaultBytes = Start().FileList->columnWidth(FileListView::Bytes);
  window.reset();
  QFile::remove(SettingsFile());
  Store(QStringLiteral("SETTINGS/ColWidthVersion"), QStringLiteral("600"));
  Store(QStringLiteral("SETTINGS/ColWidthBytes"), QStringLiteral("1e308"));  // not showable
  MainWindow& w = Start();
  EXPECT_EQ(w.FileList->columnWidth(FileListView::Version), w.Twips().Px(600));
  EXPECT_EQ(w.FileList->columnWidth(FileListView::Bytes), defaultBytes);
  // That is: the largest size shows whole, with the margins of a cell's text.
  const int margins =
      2 * (w.FileList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w.FileList) + 1);
  EXPECT_LE(
      w.FileList->fontMetrics().horizontalAdvance(QStringLiteral("999,999,999,999")) + margins,
      w.FileList->columnWidth(FileListView::Bytes));
  EXPECT_LT(w.FileList->columnWidth(FileListView::Bytes), w.FileList->width() / 3);
  w.close();
  EXPECT_EQ(Stored(QStringLiteral("SETTINGS/ColWidthVersion")), QStringLiteral("600"));
}

TEST_F(FileListTest, AnEmptyListStaysCalm) {
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  ClickHeader(FileListView::Bytes);
  for (QPushButton* button : w.FileActionButton) Click(button);
  w.UpdateTotals();
  EXPECT_EQ(w.TotFilesLabel->text(), QStringLiteral("0"));
  EXPECT_EQ(w.TotBytesLabel->text(), QStringLiteral("0"));
  EXPECT_EQ(MainWindow::GetNumberChecked(*w.FileList), 0);
}

TEST_F(FileListTest, ARowOfARealFile) {
  WriteWholeFile(temp.file("take.ses"), std::string(1234, 'x'));
  const FileRow row = ReadFileRow(QString::fromStdString(temp.file("take.ses")), "Audition 2.0");
  EXPECT_EQ(row.folder, Folder() + u'/');
  EXPECT_EQ(row.name, QStringLiteral("take.ses"));
  EXPECT_EQ(row.bytes, 1234);
  EXPECT_TRUE(row.created.isValid());
  EXPECT_LE(row.created, QDateTime::currentDateTime().addSecs(1));
}

TEST(DisplayFormats, GroupedNumbersAndTimes) {
  const std::pair<int64_t, const char*> numbers[] = {{0, "0"},
                                                     {999, "999"},
                                                     {1000, "1,000"},
                                                     {10000000, "10,000,000"},
                                                     {-1234, "-1,234"},
                                                     {5000000000LL, "5,000,000,000"},
                                                     {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& [n, text] : numbers) EXPECT_EQ(GroupedNumberText(n), QString::fromLatin1(text));
  EXPECT_EQ(CreatedText(At(2024, 11, 5, 17, 3, 9)), QStringLiteral("05/11/2024 17:03:09"));
  EXPECT_EQ(CreatedText(QDateTime()), QString());
}

}  // namespace
}  // namespace karvel
