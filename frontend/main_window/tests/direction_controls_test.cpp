// Names that hold the characters that reorder text (U+202E and its kin),
// through the window's real input: wherever the window shows such a name it
// is written out, so that it can neither pass for another name nor turn the
// window's own text around; the paths and keys keep the bytes. Names in a
// right-to-left script show as they are.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <filesystem>

#include "foldertree/folder_tree.h"
#include "frontend/dialogs/message_window.h"
#include "frontend/dialogs/overwrite_window.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "testing/session_fixtures.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using testing::WriteWholeFile;

const char kOverride[] = "\xe2\x80\xae";  // U+202E in UTF-8
const QString kWritten = QStringLiteral("\\u202E");
const char kHebrew[] = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";  // four Hebrew letters
const char kArabic[] = "\xd9\x85\xd9\x84\xd9\x81";          // three Arabic letters

// Whether the text holds one of the characters that reorder the text around
// them.
bool HoldsDirectionControl(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E ||
        u == 0x200F || u == 0x061C)
      return true;
  }
  return false;
}

class DirectionControlsTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    names = temp.file("Names");
    damaged = temp.file(std::string("Bad") + kOverride + "folder");
    hebrew = temp.file(kHebrew);
    for (const std::string& folder : {names, damaged, hebrew}) fs::create_directories(folder);
    const std::string good = testing::RichSessionBytes("Audition 3.0");
    WriteWholeFile(names + "/Invoice" + kOverride + "drow.ses", good);
    WriteWholeFile(names + "/Invoice" + kOverride + "drow.sesx", "kept");
    // The file ends after its version chunk: listed, then it fails.
    WriteWholeFile(damaged + "/take.ses", good.substr(0, good.size() / 2));
    WriteWholeFile(hebrew + "/" + kArabic + ".ses", good);
    Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(names));
    Store(QStringLiteral("SETTINGS/AutoRefresh"), QStringLiteral("1"));
    Services().askYesNo = [](QWidget*, const QString&, const QString&, MessageIcon, bool) {
      return true;
    };
  }

  QTreeWidgetItem* NodeOf(MainWindow& w, const std::string& folder) {
    return w.FolderTree->Node(QString::fromStdString(folder));
  }

  std::string names, damaged, hebrew;
};

TEST_F(DirectionControlsTest, NamesThatReorderTextAreWrittenOutEverywhere) {
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  QStringList titles;
  QObject::connect(&w, &QWidget::windowTitleChanged,
                   [&](const QString& title) { titles << title; });
  const QString root = Folder();

  // The tree: the folder's node is written out, its key keeps the bytes.
  QTreeWidgetItem* bad = NodeOf(w, damaged);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->text(0), QStringLiteral("Bad") + kWritten + QStringLiteral("folder"));
  EXPECT_EQ(FolderTree::NodeKey(bad), QString::fromStdString(damaged));
  QTreeWidgetItem* rtl = NodeOf(w, hebrew);
  ASSERT_NE(rtl, nullptr);
  EXPECT_EQ(rtl->text(0), QString::fromUtf8(kHebrew));

  // The list: "Invoice\u202Edrow.ses", not a name that ends in ".word".
  ClickItem(w.FolderTree->TreeView(), NodeOf(w, names));
  ASSERT_EQ(w.FileList->topLevelItemCount(), 1);
  QTreeWidgetItem* row = w.FileList->topLevelItem(0);
  EXPECT_EQ(row->text(FileListView::File),
            QStringLiteral("Invoice") + kWritten + QStringLiteral("drow.ses"));
  EXPECT_EQ(FileListView::RowPath(*row),
            QString::fromStdString(names + "/Invoice" + kOverride + "drow.ses"));

  // The Overwrite question about its document.
  Services().askOverwrite = DefaultServices().askOverwrite;
  ClickItemCheckBox(w.FileList, row);
  ASSERT_EQ(row->checkState(0), Qt::Checked);
  EXPECT_TRUE(WhenShown<OverwriteWindow>(
      [&] { Click(w.ConvertButton); },
      [&](OverwriteWindow& o) {
        QString text = o.MessageLabel->text();
        EXPECT_FALSE(HoldsDirectionControl(text + o.windowTitle())) << text.toStdString();
        EXPECT_TRUE(text.remove(u'\n').contains(QStringLiteral("/Invoice") + kWritten +
                                                QStringLiteral("drow.sesx' Already Exists.")))
            << text.toStdString();
        Click(o.AnswerButton[2]);  // No
      }));
  EXPECT_EQ(testing::ReadWholeFile(names + "/Invoice" + kOverride + "drow.sesx"), "kept");

  // The caption while a folder is read, and the final message of a failure
  // in that folder.
  ClickItem(w.FolderTree->TreeView(), bad);
  EXPECT_TRUE(titles.contains(QStringLiteral("Reading ") + root + QStringLiteral("/Bad") +
                              kWritten + QStringLiteral("folder/")))
      << titles.join(u'|').toStdString();
  for (const QString& title : titles) EXPECT_FALSE(HoldsDirectionControl(title));
  ASSERT_EQ(w.FileList->topLevelItemCount(), 1);
  Click(w.FileActionButton[0]);  // Select All
  messages.clear();
  Click(w.ConvertButton);
  ASSERT_EQ(messages.size(), 1u);
  const QString final = QString::fromStdString(messages[0].text + messages[0].details);
  EXPECT_FALSE(HoldsDirectionControl(final)) << messages[0].text;
  EXPECT_TRUE(final.contains(root + QStringLiteral("/Bad") + kWritten +
                             QStringLiteral("folder/take.ses: ")))
      << messages[0].text;

  // The target box shows the chosen folder written out and keeps its bytes.
  const std::string out = temp.file(std::string("Out") + kOverride + "put");
  fs::create_directories(out);
  Services().browseForFolder = [&](QWidget*, const QString&, const QString&) {
    return QString::fromStdString(out);
  };
  QTest::mouseClick(w.FileButton, Qt::LeftButton);
  EXPECT_EQ(w.TargetTextBox->text(),
            root + QStringLiteral("/Out") + kWritten + QStringLiteral("put"));
  EXPECT_EQ(w.TargetFolder(), QString::fromStdString(out));

  // A folder and a session named in right-to-left scripts show as they are.
  ClickItem(w.FolderTree->TreeView(), rtl);
  ASSERT_EQ(w.FileList->topLevelItemCount(), 1);
  row = w.FileList->topLevelItem(0);
  EXPECT_EQ(row->text(FileListView::File), QString::fromUtf8(kArabic) + QStringLiteral(".ses"));
  EXPECT_EQ(row->text(FileListView::Folder), QString::fromStdString(hebrew + "/"));
}

// A long path of Hebrew folders wraps in the Overwrite question: every line
// is drawn from the left (none takes the direction of a Hebrew name that
// begins it), and the names show as they are.
TEST_F(DirectionControlsTest, AQuestionWrappedAtAHebrewNameReadsFromTheLeft) {
  std::string folder = temp.path();
  for (int i = 0; i < 12; ++i) folder += std::string("/") + kHebrew + kHebrew + kHebrew;
  fs::create_directories(folder);
  WriteWholeFile(folder + "/take.ses", testing::RichSessionBytes("Audition 3.0"));
  WriteWholeFile(folder + "/take.sesx", "kept");
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  ASSERT_EQ(w.FileList->topLevelItemCount(), 1);  // listed at start-up (Auto Refresh)
  Click(w.FileActionButton[0]);                   // Select All
  Services().askOverwrite = DefaultServices().askOverwrite;
  EXPECT_TRUE(WhenShown<OverwriteWindow>(
      [&] { Click(w.ConvertButton); },
      [&](OverwriteWindow& o) {
        const QStringList lines = o.MessageLabel->text().split(u'\n');
        EXPECT_GE(lines.size(), 3);
        for (const QString& line : lines) EXPECT_FALSE(line.isRightToLeft()) << line.toStdString();
        QString shown = o.MessageLabel->text();
        shown.remove(u'\n').remove(QChar(0x200E));
        EXPECT_TRUE(shown.contains(QString::fromStdString(folder + "/take.sesx' Already Exists.")))
            << shown.toStdString();
        Click(o.AnswerButton[3]);  // Cancel
      }));
  EXPECT_EQ(testing::ReadWholeFile(folder + "/take.sesx"), "kept");
}

// Sessions named in Hebrew fail in a batch: the final message's details,
// opened with the mouse, show each name as it is and lay every line out
// from the left, the program's words after the name in their order (not
// 'ses: chunk "TRKS" runs past the end of the file.' before it).
TEST_F(DirectionControlsTest, TheDetailsOfHebrewNamesReadFromTheLeft) {
  const QString broken = QStringLiteral(u"\u05e9\u05d1\u05d5\u05e8 \u05de\u05d0\u05d5\u05d3");
  const QStringList names = {broken + QStringLiteral(".ses"),
                             QString::fromUtf8(kHebrew) + QStringLiteral(" 2.ses"),
                             QStringLiteral("take 3.ses")};
  const std::string folder = temp.file("Takes");
  fs::create_directories(folder);
  const std::string good = testing::RichSessionBytes("Audition 3.0");
  for (const QString& name : names)
    WriteWholeFile(folder + "/" + name.toStdString(), good.substr(0, good.size() / 2));
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
  Services().showList = DefaultServices().showList;  // the real window
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  ASSERT_EQ(w.FileList->topLevelItemCount(), 3);  // listed at start-up (Auto Refresh)
  Click(w.FileActionButton[0]);                   // Select All
  const auto look = [&](MessageWindow& box) {
    for (const QString& line : box.MessageLabel->text().split(u'\n'))
      EXPECT_FALSE(line.isRightToLeft()) << line.toStdString();
    ASSERT_NE(box.DetailsButton, nullptr);
    QTest::mouseClick(box.DetailsButton, Qt::LeftButton);
    QApplication::processEvents();
    const QPlainTextEdit& details = *box.DetailsText;
    ASSERT_TRUE(details.isVisible());
    const QTextDocument& text = *details.document();
    ASSERT_EQ(text.blockCount(), 4) << details.toPlainText().toStdString();
    EXPECT_EQ(text.firstBlock().text(), QString::fromStdString(folder + "/"));
    const auto x = [&](const QTextBlock& block, qsizetype at) {
      QTextCursor cursor(block);
      cursor.setPosition(block.position() + int(at));
      return details.cursorRect(cursor).center().x();
    };
    for (QTextBlock block = text.firstBlock().next(); block.isValid(); block = block.next()) {
      const QString line = block.text();
      SCOPED_TRACE(line.toStdString());
      const qsizetype colon = line.indexOf(QStringLiteral(": chunk "));
      ASSERT_GT(colon, 4);
      EXPECT_TRUE(line.startsWith(QStringLiteral("    ")));
      EXPECT_TRUE(names.contains(line.mid(4, colon - 4)));
      // The line's start at the left, then the name (a point between
      // its first two letters), then the reason's first word.
      const qsizetype reason = line.indexOf(QStringLiteral("chunk"));
      EXPECT_LT(x(block, 0), x(block, 5));
      EXPECT_LT(x(block, 5), x(block, reason));
      EXPECT_LT(x(block, reason), x(block, line.size()));
      EXPECT_LE(x(block, 0), details.viewport()->width() / 4);
    }
    QTest::mouseClick(box.OkButton, Qt::LeftButton);
  };
  EXPECT_TRUE(WhenShown<MessageWindow>([&] { Click(w.ConvertButton); },
                                       [&](MessageWindow& box) {
                                         look(box);
                                         if (box.isVisible()) box.done(0);
                                       }))
      << "no final message";
}

}  // namespace
}  // namespace karvel
