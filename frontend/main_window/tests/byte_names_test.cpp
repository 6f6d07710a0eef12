// Folders and sessions whose names are not UTF-8 (Latin-1 names from old
// archives), through the window's real input: the tree, the list, Convert,
// the target folder and the stored settings.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "foldertree/folder_tree.h"
#include "foldertree/local_path.h"
#include "frontend/main_window/display_formats.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/stored_settings.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "testing/session_fixtures.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;

const QString kCafe = QString::fromUtf8("caf\xc3\xa9.ses");
const QString kLatin = QString::fromUtf8("Lat\xc3\xa9in");

class ByteNamesTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder = temp.file("Lat\xe9in");
    fs::create_directories(folder + "/sub\xe9");
    testing::WriteWholeFile(folder + "/caf\xe9.ses", testing::RichSessionBytes("Audition 1.5"));
    Store(QStringLiteral("SETTINGS/AutoRefresh"), QStringLiteral("1"));
    Services().askYesNo = [](QWidget*, const QString&, const QString&, MessageIcon, bool) {
      return true;
    };
  }
  void TearDown() override {
    WindowTest::TearDown();
    fs::remove_all(folder);  // the temporary folder's own removal could not name them
    fs::remove_all(temp.file("Zi\xe9l"));
  }

  MainWindow& StartShown() {
    MainWindow& w = Start();
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  QTreeWidgetItem* LatinNode(MainWindow& w) { return w.FolderTree->Node(LocalPathText(folder)); }
  static void Click(QTreeWidget* view, QTreeWidgetItem* item) {
    view->scrollToItem(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
  }
  // Clicks the folder's node, the session's row and Convert.
  void ScanTickAndConvert(MainWindow& w) {
    QTreeWidgetItem* node = LatinNode(w);
    ASSERT_NE(node, nullptr);
    Click(w.FolderTree->TreeView(), node);
    ASSERT_EQ(w.FileList->topLevelItemCount(), 1);
    QTreeWidgetItem* row = w.FileList->topLevelItem(0);
    Click(w.FileList, row);
    ASSERT_EQ(row->checkState(0), Qt::Checked);
    QTest::mouseClick(w.ConvertButton, Qt::LeftButton);
  }

  std::string folder;
};

TEST_F(ByteNamesTest, ALatin1FolderAndSessionAreListedOpenedAndConverted) {
  MainWindow& w = StartShown();
  QTreeWidgetItem* node = LatinNode(w);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text(0), kLatin);
  // Its expand button opens it.
  ASSERT_EQ(node->childCount(), 1);
  EXPECT_TRUE(FolderTree::IsPlaceholder(node->child(0)));
  QTreeWidget* view = w.FolderTree->TreeView();
  const QRect rect = view->visualItemRect(node);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    QPoint(rect.left() - view->indentation() / 2, rect.center().y()));
  EXPECT_TRUE(node->isExpanded());
  ASSERT_EQ(node->childCount(), 1);
  EXPECT_EQ(node->child(0)->text(0), QString::fromUtf8("sub\xc3\xa9"));

  ScanTickAndConvert(w);
  const QTreeWidgetItem* row = w.FileList->topLevelItem(0);
  EXPECT_EQ(row->text(FileListView::File), kCafe);
  EXPECT_TRUE(row->text(FileListView::Folder).endsWith(kLatin + u'/'));
  EXPECT_EQ(row->text(FileListView::Version), QStringLiteral("Audition 1.5"));
  EXPECT_EQ(row->text(FileListView::Bytes),
            GroupedNumberText(static_cast<int64_t>(fs::file_size(folder + "/caf\xe9.ses"))));
  EXPECT_EQ(row->text(FileListView::Created).size(), 19);  // dd/MM/yyyy HH:mm:ss
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().text, "There were 1 of 1 files successfully converted.");
  EXPECT_TRUE(fs::is_regular_file(folder + "/caf\xe9.sesx"));
  int documents = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    documents += entry.path().extension() == ".sesx";
  }
  EXPECT_EQ(documents, 1);  // under the source's own bytes, and no other name
}

// The last folder and the target folder are stored byte for byte and come
// back at the next start; the target box shows its folder readably.
TEST_F(ByteNamesTest, StoredFoldersKeepTheirBytes) {
  const std::string target = temp.file("Zi\xe9l");
  fs::create_directories(target);
  {
    MainWindow& w = StartShown();
    ScanTickAndConvert(w);  // LastDir becomes the Latin-1 folder
    w.SetTargetFolder(LocalPathText(target));
    w.TargetOption[1]->setChecked(true);
    EXPECT_EQ(w.TargetTextBox->text(), DisplayPath(LocalPathText(target)));
    w.close();
  }
  {
    QSettings store(SettingsFile(), QSettings::IniFormat);
    const StoredSettings s = ReadSettings(store, Folder());
    EXPECT_EQ(LocalPathString(s.LastDir), folder);
    EXPECT_EQ(LocalPathString(s.TargDir), target);
  }
  window.reset();
  messages.clear();
  MainWindow& w = StartShown();
  EXPECT_EQ(w.FolderTree->SelectedItem(), LatinNode(w));  // opened at the last folder
  EXPECT_EQ(w.TargetTextBox->text(), QString::fromUtf8(temp.file("Zi\xc3\xa9l").c_str()));
  ScanTickAndConvert(w);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().text, "There were 1 of 1 files successfully converted.");
  EXPECT_TRUE(fs::is_regular_file(target + "/caf\xe9.sesx"));
}

}  // namespace
}  // namespace karvel
