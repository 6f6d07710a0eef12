// The boxes that name many files (the batch's final count, the scan's note
// of what it could not read) on the screen as it is: within its available
// area, the OK button in sight, long paths shortened in the middle, and every
// file named in the details, which scroll.
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "frontend/dialogs/tests/message_window_fixture.h"
#include "frontend/main_window/file_list_view.h"
#include "testing/session_fixtures.h"

namespace karvel {
namespace {

using testing::WriteWholeFile;

class MessageFitTest : public testing::MessageWindowTest {
 protected:
  // A folder of the given length holding count sessions that are listed and
  // then fail.
  std::string DamagedSessions(std::size_t length, int count) {
    const std::string folder = testing::MakeFolderOfLength(temp.file("s"), length);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("take " + std::to_string(i + 10) + ".ses");
    WriteDamagedSessions(folder, names);
    return folder;
  }
};

// Twelve damaged sessions in a folder of 350 characters: the box fits, with
// its details open too; its text gives the count and the first ten, their
// paths shortened in the middle and their names whole; the details name all
// twelve with their folders and reasons; the twelve keep their ticks.
TEST_F(MessageFitTest, TheFinalMessageOfManyFailuresInALongFolderFitsTheScreen) {
  const std::string folder = DamagedSessions(350, 12);
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  Click(w.RefreshNowButton);
  ASSERT_EQ(w.FileList->topLevelItemCount(), 12);
  Click(w.FileActionButton[0]);  // Select All

  WithMessage(
      [&] { Click(w.ConvertButton); },
      [&](MessageWindow& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Convert"));
        {
          SCOPED_TRACE("details closed");
          ExpectFits(box);
        }
        const QStringList lines = ShownLines(box);
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("There were 0 of 12 files successfully converted."));
        EXPECT_EQ(lines[2],
                  QStringLiteral("12 files could not be converted; they keep their ticks:"));
        const QStringList named = lines.filter(QStringLiteral(".ses: "));
        EXPECT_EQ(named.size(), 10);
        for (int i = 0; i < named.size(); ++i) {
          EXPECT_TRUE(named[i].contains(QChar(0x2026))) << named[i].toStdString();
          EXPECT_TRUE(named[i].contains(QStringLiteral("/take %1.ses: ").arg(i + 10)))
              << named[i].toStdString();
        }
        EXPECT_EQ(lines.last(),
                  QStringLiteral("... and 2 more (Show Details... lists every one)."));

        // Every file in full, with its reason, in a part that scrolls.
        ASSERT_NE(box.DetailsButton, nullptr);
        QTest::mouseClick(box.DetailsButton, Qt::LeftButton);
        QApplication::processEvents();
        const QPlainTextEdit* edit = box.DetailsText;
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisible());
        const QStringList all = edit->toPlainText().split(u'\n');
        ASSERT_EQ(all.size(), 13);
        EXPECT_EQ(all[0], QString::fromStdString(folder + "/"));
        for (int i = 0; i < 12; ++i) {
          EXPECT_TRUE(
              all[i + 1].startsWith(QStringLiteral("    take %1.ses: chunk \"").arg(i + 10)))
              << all[i + 1].toStdString();
        }
        {
          SCOPED_TRACE("details open");
          ExpectFits(box);
        }
        QTest::mouseClick(box.OkButton, Qt::LeftButton);
      });
  EXPECT_EQ(Ticks(*w.FileList), std::vector<bool>(12, true));
}

// The scan's note of what it could not read is built the same way.
TEST_F(MessageFitTest, TheScanNoteOfManyUnreadableFilesFitsTheScreen) {
  const std::string folder = testing::MakeFolderOfLength(temp.file("s"), 350);
  for (int i = 0; i < 12; ++i) {
    // The file ends inside its first chunk, before the version is read.
    WriteWholeFile(folder + "/bad " + std::to_string(i + 10) + ".ses",
                   testing::RichSessionBytes("Audition 1.0").substr(0, 20));
  }
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  WithMessage(
      [&] { Click(w.RefreshNowButton); },
      [&](MessageWindow& box) {
        ExpectFits(box);
        const QStringList lines = ShownLines(box);
        EXPECT_EQ(lines[0], QStringLiteral("Some items could not be read and were passed over:"));
        EXPECT_EQ(lines.filter(QStringLiteral(".ses: ")).size(), 10);
        EXPECT_EQ(lines.last(),
                  QStringLiteral("... and 2 more (Show Details... lists every one)."));
        ASSERT_NE(box.DetailsButton, nullptr);
        QTest::mouseClick(box.DetailsButton, Qt::LeftButton);
        ExpectFits(box);
        const QPlainTextEdit* edit = box.DetailsText;
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(
            edit->toPlainText().startsWith(QString::fromStdString(folder + "/\n    bad 10.ses: ")));
        EXPECT_EQ(edit->toPlainText().split(u'\n').size(), 13);
        QTest::mouseClick(box.OkButton, Qt::LeftButton);
      });
  EXPECT_EQ(w.FileList->topLevelItemCount(), 0);
}

// The keys a box answers to: Return presses OK, which has the focus, and
// Esc closes the window; Space on "Show Details..." (reached with Tab) opens
// the details.
TEST_F(MessageFitTest, TheFinalMessageAnswersToTheKeys) {
  const std::string folder = DamagedSessions(40, 2);
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  Click(w.RefreshNowButton);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Esc");
    Click(w.FileActionButton[0]);  // Select All
    WithMessage(
        [&] { Click(w.ConvertButton); },
        [&](MessageWindow& box) {
          // Keys go to the window once it is the active one.
          ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }));
          EXPECT_EQ(QApplication::focusWidget(), box.OkButton);
          if (key == Qt::Key_Escape) {
            for (int i = 0; i < 5 && QApplication::focusWidget() != box.DetailsButton; ++i)
              PressKey(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), box.DetailsButton);
            PressKey(Qt::Key_Space);
            EXPECT_TRUE(box.DetailsText->isVisible());
          }
          PressKey(key);
          EXPECT_FALSE(box.isVisible());
        });
  }
}

// A click on "Show Details..." (to open the details, or to open and close
// them) leaves OK the default button: Return then closes the message, and
// the details stay as the clicks left them until then.
TEST_F(MessageFitTest, ReturnClosesTheFinalMessageAfterAClickOnShowDetails) {
  const std::string folder = DamagedSessions(40, 2);
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  Click(w.RefreshNowButton);
  for (const int clicks : {1, 2}) {
    SCOPED_TRACE(clicks == 1 ? "details opened" : "details opened and closed");
    Click(w.FileActionButton[0]);  // Select All
    WithMessage(
        [&] { Click(w.ConvertButton); },
        [&](MessageWindow& box) {
          ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }));
          ASSERT_NE(box.DetailsButton, nullptr);
          for (int i = 0; i < clicks; ++i) QTest::mouseClick(box.DetailsButton, Qt::LeftButton);
          EXPECT_EQ(box.DetailsText->isVisible(), clicks == 1);
          EXPECT_TRUE(box.OkButton->isDefault());
          EXPECT_FALSE(box.DetailsButton->isDefault());
          PressKey(Qt::Key_Return);
          EXPECT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }, 1000))
              << "the message is still open after Return";
          EXPECT_EQ(box.DetailsText->isVisibleTo(&box), clicks == 1);
        });
  }
}

// The question before a batch names the chosen folder, however long; it is
// fitted the same way, and No touches nothing.
TEST_F(MessageFitTest, TheConfirmationOfALongTargetFolderFitsTheScreen) {
  const std::string folder = DamagedSessions(100, 1);
  const std::string out = testing::MakeFolderOfLength(temp.file("o"), 3000);
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  Click(w.RefreshNowButton);
  Click(w.FileActionButton[0]);  // Select All
  Services().browseForFolder = [&](QWidget*, const QString&, const QString&) {
    return QString::fromStdString(out);
  };
  QTest::mouseClick(w.FileButton, Qt::LeftButton);
  Services().askYesNo = DefaultServices().askYesNo;
  Services().showList = [](QWidget*, const ListMessage&) {};  // the count after No
  EXPECT_TRUE(WhenShown<MessageWindow>(
      [&] { Click(w.ConvertButton); },
      [&](MessageWindow& box) {
        ExpectFits(box);
        const QString text = ShownLines(box).join(u'\n');
        EXPECT_TRUE(text.startsWith(QStringLiteral("1 file(s) will be converted to ")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("Are you sure you wish to proceed?")));
        ASSERT_NE(box.NoButton, nullptr);
        QTest::mouseClick(box.NoButton, Qt::LeftButton);
      }))
      << "no question";
  EXPECT_EQ(Ticks(*w.FileList), std::vector<bool>{true});
}

}  // namespace
}  // namespace karvel
