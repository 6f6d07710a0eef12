// The final message of a batch and the scan's note on the screens users
// have, from 800x600 to 3840x2160: every failed file is named whole in the
// text, what is cut is marked, and the details take the height the screen
// has left, the window within the screen with its buttons in sight.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "frontend/dialogs/tests/marked_cut.h"
#include "frontend/dialogs/tests/message_window_fixture.h"
#include "testing/offscreen_screens.h"

namespace karvel {
namespace {

// Before the application starts: the first screen is the one the other
// window tests have.
const bool kScreens =
    testing::UseOffscreenScreens({{800, 800}, {800, 600}, {1024, 768}, {1366, 768}, {3840, 2160}});

using testing::kEllipsis;
using testing::WholeOrMarkedCut;

struct Failure {
  QString folder;  // without its last "/"
  QString name;
  QString reason;
};

// The failures in the order the details list them ("folder/" on a line of
// its own, "    name: reason" under it).
std::vector<Failure> DetailedFailures(const QString& details) {
  std::vector<Failure> failures;
  QString folder;
  for (const QString& line : details.split(u'\n')) {
    if (!line.startsWith(QStringLiteral("    "))) {
      folder = line.chopped(1);
      continue;
    }
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    failures.push_back({folder, line.mid(4, colon - 4), line.sliced(colon + 2)});
  }
  return failures;
}

// The line of the text names the failure's file whole; its folder and its
// reason are whole or cut in their middles with "…", the folder before the
// reason.
void ExpectNamedWhole(const QString& line, const Failure& failure) {
  SCOPED_TRACE(line.toStdString());
  const QString named = u'/' + failure.name + QStringLiteral(": ");
  const qsizetype at = line.indexOf(named);
  ASSERT_GE(at, 0) << "the name is not whole: " << failure.name.toStdString();
  const QString folder = line.left(at), reason = line.sliced(at + named.size());
  EXPECT_TRUE(WholeOrMarkedCut(folder, failure.folder)) << failure.folder.toStdString();
  EXPECT_TRUE(WholeOrMarkedCut(reason, failure.reason)) << failure.reason.toStdString();
  if (reason != failure.reason) {
    EXPECT_EQ(folder, QString(kEllipsis));
  }
}

class MessageScreensTest : public testing::MessageWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kScreens) << "the screens were not set up";
    MessageWindowTest::SetUp();
  }

  // A folder of about 70 characters, as a user's archive has.
  std::string ArchiveFolder(const std::string& name) {
    const std::string folder = temp.file(name + "/Studio archive/2004 sessions/Band rehearsals");
    std::filesystem::create_directories(folder);
    return folder;
  }

  // The window on the screen of that size, listing the folder's sessions.
  MainWindow& StartOn(const std::string& folder, int width, int height) {
    Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
    MainWindow& w = Start();
    if (::testing::AssertionResult placed = OnScreen(w, width, height); !placed)
      throw std::runtime_error(placed.message());
    return w;
  }

  // Converts every listed file and hands the final message to look.
  void ConvertAll(MainWindow& w, const std::function<void(MessageWindow&)>& look) {
    Click(w.RefreshNowButton);
    Click(w.FileActionButton[0]);  // Select All
    WithMessage([&] { Click(w.ConvertButton); }, look);
  }

  // The first ten failures of the text, each named whole, and the number of
  // the others.
  static void ExpectFirstTenNamedWhole(MessageWindow& box, const QString& heading,
                                       std::size_t count) {
    ExpectFits(box);
    const QStringList lines = ShownLines(box);
    const qsizetype first = lines.indexOf(heading) + 1;
    ASSERT_GT(first, 0) << box.MessageLabel->text().toStdString();
    ASSERT_NE(box.DetailsText, nullptr);
    const std::vector<Failure> failures = DetailedFailures(box.DetailsText->toPlainText());
    ASSERT_EQ(failures.size(), count);
    ASSERT_EQ(lines.size(), first + 11) << box.MessageLabel->text().toStdString();
    for (int i = 0; i < 10; ++i) ExpectNamedWhole(lines[first + i], failures[i]);
    EXPECT_EQ(lines.last(),
              QStringLiteral("... and %1 more (Show Details... lists every one).").arg(count - 10));
  }
};

// Realistic names, some alike but for their ends.
const std::vector<std::string> kSessionNames = {"Band rehearsal 2004-05-14 mixdown v2.ses",
                                                "Band rehearsal 2004-05-14 mixdown v3.ses",
                                                "Choir take 3 (alto section) final.ses",
                                                "Choir take 3 (alto section) rough.ses",
                                                "Demo 1998 remastered for radio.ses",
                                                "Drum loops 92 bpm.ses",
                                                "Drum loops 96 bpm.ses",
                                                "Jingle mix long version.ses",
                                                "Live set Hamburg night 1.ses",
                                                "Live set Hamburg night 2.ses",
                                                "Voice over spot 30s take 12.ses"};

struct ScreenSize {
  int width, height;
};

// Eleven sessions of an archive folder fail: the final message names the
// first ten, each file's name whole, and what it had to cut of the folder
// or the reason is marked.
TEST_F(MessageScreensTest, TheFinalMessageNamesEveryFailedFileWhole) {
  for (const ScreenSize screen : {ScreenSize{800, 600}, {1024, 768}, {1366, 768}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    const std::string folder = ArchiveFolder("batch " + std::to_string(screen.width));
    WriteDamagedSessions(folder, kSessionNames);
    MainWindow& w = StartOn(folder, screen.width, screen.height);
    ConvertAll(w, [&](MessageWindow& box) {
      ExpectFirstTenNamedWhole(
          box, QStringLiteral("11 files could not be converted; they keep their ticks:"), 11);
      // The folder and its eleven files in sight at once, none to scroll to.
      QTest::mouseClick(box.DetailsButton, Qt::LeftButton);
      QApplication::processEvents();
      ExpectFits(box);
      EXPECT_EQ(DetailLinesInView(*box.DetailsText), 12);
      EXPECT_EQ(box.DetailsText->verticalScrollBar()->maximum(), 0);
      QTest::mouseClick(box.OkButton, Qt::LeftButton);
    });
  }
}

// The scan's note of the files it could not read is fitted the same way.
TEST_F(MessageScreensTest, TheScanNoteNamesEveryUnreadableFileWhole) {
  for (const ScreenSize screen : {ScreenSize{1024, 768}, {1366, 768}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    const std::string folder = ArchiveFolder("scan " + std::to_string(screen.width));
    for (const std::string& name : kSessionNames) {
      // The file ends inside its first chunk, before the version is read.
      testing::WriteWholeFile(folder + "/" + name,
                              testing::RichSessionBytes("Audition 1.0").substr(0, 20));
    }
    MainWindow& w = StartOn(folder, screen.width, screen.height);
    WithMessage([&] { Click(w.RefreshNowButton); },
                [&](MessageWindow& box) {
                  ExpectFirstTenNamedWhole(
                      box, QStringLiteral("Some items could not be read and were passed over:"),
                      11);
                  QTest::mouseClick(box.OkButton, Qt::LeftButton);
                });
  }
}

// A name wider than the text can be even without its folder and reason: it
// alone is cut, in its middle, and only where the screen is too narrow for
// it; the details keep it whole.
TEST_F(MessageScreensTest, ANameTooWideForTheScreenIsCutInItsMiddle) {
  const std::string wide = std::string(240, 'W') + ".ses";
  for (const ScreenSize screen : {ScreenSize{800, 600}, {3840, 2160}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    const std::string folder = ArchiveFolder("wide " + std::to_string(screen.width));
    WriteDamagedSessions(folder, {wide});
    MainWindow& w = StartOn(folder, screen.width, screen.height);
    ConvertAll(w, [&](MessageWindow& box) {
      ExpectFits(box);
      const QStringList lines = ShownLines(box);
      ASSERT_EQ(lines.size(), 4) << box.MessageLabel->text().toStdString();
      const std::vector<Failure> failures = DetailedFailures(box.DetailsText->toPlainText());
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_EQ(failures[0].name, QString::fromStdString(wide));
      if (screen.width > 2000) {
        ExpectNamedWhole(lines[3], failures[0]);
        return;
      }
      const QString line = lines[3];
      ASSERT_TRUE(line.startsWith(kEllipsis + QStringLiteral("/"))) << line.toStdString();
      ASSERT_TRUE(line.endsWith(QStringLiteral(": ") + kEllipsis)) << line.toStdString();
      EXPECT_TRUE(WholeOrMarkedCut(line.mid(2, line.size() - 5), failures[0].name))
          << line.toStdString();
      EXPECT_TRUE(line.contains(QStringLiteral("W.ses: "))) << line.toStdString();
    });
  }
}

// 120 failures: Show Details... opens a list that takes the height the
// screen has left, at least the lines given, the window within the screen
// and its buttons in sight; Hide Details... closes it again.
TEST_F(MessageScreensTest, TheDetailsTakeTheHeightTheScreenHasLeft) {
  struct Case {
    ScreenSize screen;
    int leastLines;
  };
  for (const Case& c : {Case{{800, 600}, 10}, Case{{1024, 768}, 15}, Case{{1366, 768}, 15},
                        Case{{3840, 2160}, 60}}) {
    SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
    const std::string folder = ArchiveFolder("details " + std::to_string(c.screen.width));
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) names.push_back("Take " + std::to_string(i + 100) + ".ses");
    WriteDamagedSessions(folder, names);
    MainWindow& w = StartOn(folder, c.screen.width, c.screen.height);
    ConvertAll(w, [&](MessageWindow& box) {
      {
        SCOPED_TRACE("details closed");
        ExpectFits(box);
      }
      ASSERT_NE(box.DetailsButton, nullptr);
      EXPECT_EQ(box.DetailsButton->text(), QStringLiteral("Show Details..."));
      QTest::mouseClick(box.DetailsButton, Qt::LeftButton);
      QApplication::processEvents();
      {
        SCOPED_TRACE("details open");
        ExpectFits(box);
      }
      ASSERT_TRUE(box.DetailsText->isVisible());
      EXPECT_GE(DetailLinesInView(*box.DetailsText), c.leastLines);
      // Not all 121 lines at once: the rest scroll.
      EXPECT_GT(box.DetailsText->verticalScrollBar()->maximum(), 0);
      EXPECT_EQ(box.DetailsButton->text(), QStringLiteral("Hide Details..."));
      QTest::mouseClick(box.DetailsButton, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_FALSE(box.DetailsText->isVisible());
      {
        SCOPED_TRACE("details closed again");
        ExpectFits(box);
      }
      QTest::mouseClick(box.OkButton, Qt::LeftButton);
    });
  }
}

}  // namespace
}  // namespace karvel
