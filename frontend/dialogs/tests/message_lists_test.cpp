// The lists of names in a message, from a real batch on real files: the
// details of the final message stand under one heading per folder whatever
// the order of the list, and the message about source folders that cannot
// be written names every one of them, in the final message's window.
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <memory>

#include "frontend/dialogs/tests/marked_cut.h"
#include "frontend/dialogs/tests/message_window_fixture.h"
#include "frontend/main_window/file_list_view.h"
#include "testing/offscreen_screens.h"

namespace karvel {
namespace {

// Before the application starts: the first screen is the one the other
// window tests have.
const bool kScreens = testing::UseOffscreenScreens({{800, 800}, {800, 600}});

using testing::WholeOrMarkedCut;

class MessageListsTest : public testing::MessageWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kScreens) << "the screens were not set up";
    MessageWindowTest::SetUp();
    // Every message of the program in its real window, not only the lists.
    InstallQtHooks();
  }

  // The window at folder with Include Subfolders ticked, its sessions and
  // those of its subfolders listed by Refresh Now.
  MainWindow& ListWithSubfolders(const std::string& folder) {
    Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
    MainWindow& w = Active(Start());
    if (!w.ScanSubfoldersCheck->isChecked()) Click(w.ScanSubfoldersCheck);
    Click(w.RefreshNowButton);
    return w;
  }

  static void ClickHeader(const MainWindow& w, int column) {
    QHeaderView* header = w.FileList->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }

  static QStringList Column(const MainWindow& w, int column) {
    QStringList texts;
    for (int i = 0; i < w.FileList->topLevelItemCount(); ++i)
      texts << w.FileList->topLevelItem(i)->text(column);
    return texts;
  }
};

// 30 sessions that fail, in three folders, the list sorted by File (one
// click on its header, and a second for the other direction), so that the
// folders take turns in it: the details name each folder once, in the order
// the folders first come in the list, with every one of its files under it
// in the list's order.
TEST_F(MessageListsTest, TheDetailsStandUnderOneHeadingPerFolderWhateverTheListsOrder) {
  const std::string archive = temp.file("Studio archive");
  const std::string folders[] = {archive + "/2003", archive + "/2004", archive + "/2005"};
  std::vector<std::string> names[3];
  for (int i = 1; i <= 30; ++i) {
    const int f = (i - 1) % 3;
    names[f].push_back("take " + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ses");
    std::filesystem::create_directories(folders[f]);
    WriteDamagedSessions(folders[f], {names[f].back()});
  }
  for (const int clicks : {1, 2}) {
    SCOPED_TRACE(clicks == 1 ? "File ascending" : "File descending");
    MainWindow& w = ListWithSubfolders(archive);
    ASSERT_EQ(w.FileList->topLevelItemCount(), 30);
    for (int i = 0; i < clicks; ++i) ClickHeader(w, FileListView::File);
    const QStringList files = Column(w, FileListView::File);
    ASSERT_EQ(files.first(), QString::fromLatin1(clicks == 1 ? "take 01.ses" : "take 30.ses"));
    // The folders take turns in the list.
    const QStringList rowFolders = Column(w, FileListView::Folder);
    ASSERT_NE(rowFolders[0], rowFolders[1]);
    ASSERT_NE(rowFolders[1], rowFolders[2]);

    // Each folder once, its files under it, in the order of the list.
    QStringList expected;
    QStringList headings;
    for (const QString& folder : rowFolders)
      if (!headings.contains(folder)) headings << folder;
    ASSERT_EQ(headings.size(), 3);
    for (const QString& heading : headings) {
      expected << heading;
      for (int row = 0; row < files.size(); ++row)
        if (rowFolders[row] == heading) expected << QStringLiteral("    ") + files[row];
    }

    Click(w.FileActionButton[0]);  // Select All
    WithMessage([&] { Click(w.ConvertButton); },
                [&](MessageWindow& box) {
                  ASSERT_NE(box.DetailsButton, nullptr);
                  QTest::mouseClick(box.DetailsButton, Qt::LeftButton);
                  ASSERT_TRUE(box.DetailsText->isVisible());
                  QStringList shown = box.DetailsText->toPlainText().split(u'\n');
                  // The names and headings; every file's reason follows ": ".
                  for (QString& line : shown) {
                    if (!line.startsWith(QStringLiteral("    "))) continue;
                    const qsizetype colon = line.indexOf(QStringLiteral(".ses: "));
                    EXPECT_GT(colon, 0) << line.toStdString();
                    line.truncate(colon + 4);
                  }
                  EXPECT_EQ(shown, expected);
                  QTest::mouseClick(box.OkButton, Qt::LeftButton);
                });
    window.reset();
  }
}

// Fourteen source folders of about 80 characters that cannot be written, on
// a screen of 800x600: one message before any file, in the final message's
// window, names the first ones each on one line, the folder's own name whole
// and any cut of the path above it marked, then the number of the others;
// Show Details... lists all fourteen. No file is converted and every tick
// stays.
TEST_F(MessageListsTest, EveryUnwritableSourceFolderIsNamed) {
  const std::string archive = temp.file("Studio archive/2004 sessions/Band rehearsals");
  std::vector<std::string> folders;
  for (int i = 1; i <= 14; ++i) {
    folders.push_back(archive + "/Rehearsal night " + std::to_string(i) + " (locked)");
    std::filesystem::create_directories(folders.back());
    testing::WriteWholeFile(folders.back() + "/take.ses",
                            testing::RichSessionBytes("Audition 3.0"));
  }
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(archive));
  Store(QStringLiteral("SETTINGS/ScanSubfolders"), QStringLiteral("1"));
  MainWindow& w = Start();
  ASSERT_TRUE(OnScreen(w, 800, 600));
  Click(w.RefreshNowButton);
  ASSERT_EQ(w.FileList->topLevelItemCount(), 14);
  // The folders in the order of the list, each without its last "/".
  QStringList listed = Column(w, FileListView::Folder);
  for (QString& folder : listed) folder.chop(1);
  Click(w.FileActionButton[0]);  // Select All
  std::vector<std::unique_ptr<testing::ReadOnlyFolder>> locked;
  for (const std::string& folder : folders)
    locked.push_back(std::make_unique<testing::ReadOnlyFolder>(folder));
  if (!locked.front()->blocked()) GTEST_SKIP() << "no way to make a folder read-only here";
  int asked = 0;
  Services().askYesNo = [&](QWidget*, const QString&, const QString&, MessageIcon, bool) {
    ++asked;
    return true;
  };

  WithMessage(
      [&] { Click(w.ConvertButton); },
      [&](MessageWindow& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Convert"));
        ExpectFits(box);
        const QStringList lines = ShownLines(box);
        const QString heading = QStringLiteral(
            "Choose \"Specific Folder...\" and a folder that can be written, or untick the "
            "files in these folders:");
        const qsizetype first = lines.indexOf(heading) + 1;
        ASSERT_GT(first, 0) << box.MessageLabel->text().toStdString();
        EXPECT_EQ(lines[0],
                  QStringLiteral("These 14 source folders cannot be written, so no file was "
                                 "converted."));
        // Each named folder on a line of its own, in the order of the list.
        const qsizetype named = lines.size() - first - 1;
        EXPECT_GE(named, 5);
        EXPECT_LE(named, 10);
        for (qsizetype i = 0; i < named; ++i) {
          const QString line = lines[first + i];
          SCOPED_TRACE(line.toStdString());
          const QString& folder = listed[i];
          const QString name = folder.sliced(folder.lastIndexOf(u'/'));
          const qsizetype at = line.indexOf(name + QStringLiteral(": Permission denied"));
          ASSERT_GT(at, 0);
          EXPECT_TRUE(WholeOrMarkedCut(line.left(at), folder.left(folder.lastIndexOf(u'/'))));
        }
        EXPECT_EQ(
            lines.last(),
            QStringLiteral("... and %1 more (Show Details... lists every one).").arg(14 - named));

        ASSERT_NE(box.DetailsButton, nullptr);
        QTest::mouseClick(box.DetailsButton, Qt::LeftButton);
        ExpectFits(box);
        QStringList expected{QString::fromStdString(archive + "/")};
        for (const QString& folder : listed) {
          expected << QStringLiteral("    ") + folder.sliced(archive.size() + 1) +
                          QStringLiteral(": Permission denied");
        }
        EXPECT_EQ(box.DetailsText->toPlainText().split(u'\n'), expected);
        QTest::mouseClick(box.OkButton, Qt::LeftButton);
      });
  locked.clear();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(MainWindow::GetNumberChecked(*w.FileList), 14);
  for (const std::string& folder : folders)
    EXPECT_FALSE(std::filesystem::exists(folder + "/take.sesx"));
}

}  // namespace
}  // namespace karvel
