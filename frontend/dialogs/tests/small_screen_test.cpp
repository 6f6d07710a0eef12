// The program's windows on the smallest screen a user may have, 320x240:
// the final message with its details open and closed, its sentences whole,
// the question before a batch and the Overwrite window keep within the
// screen, with every button whole and in sight.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "frontend/dialogs/overwrite_window.h"
#include "frontend/dialogs/tests/message_window_fixture.h"
#include "testing/offscreen_screens.h"

namespace karvel {
namespace {

// Before the application starts: the first screen is the one the other
// window tests have.
const bool kScreens = testing::UseOffscreenScreens({{800, 800}, {320, 240}});

class SmallScreenTest : public testing::MessageWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kScreens) << "the screens were not set up";
    MessageWindowTest::SetUp();
  }

  // The window on the small screen, listing the sessions of folder.
  MainWindow& StartOnSmallScreen(const std::string& folder) {
    Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
    MainWindow& w = Start();
    if (::testing::AssertionResult placed = OnScreen(w, 320, 240); !placed)
      throw std::runtime_error(placed.message());
    Click(w.RefreshNowButton);
    Click(w.FileActionButton[0]);  // Select All
    return w;
  }

  // A folder holding one session, take.ses.
  std::string OneSession() {
    const std::string folder = temp.file("sessions");
    std::filesystem::create_directories(folder);
    testing::WriteWholeFile(folder + "/take.ses", testing::RichSessionBytes("Audition 3.0"));
    return folder;
  }

  // Every button inside the window and wide enough for its caption.
  static void ExpectButtonsWhole(QWidget& window, const QList<QPushButton*>& buttons) {
    for (QPushButton* button : buttons) {
      SCOPED_TRACE(button->text().toStdString());
      const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
      EXPECT_TRUE(button->isVisible());
      EXPECT_TRUE(window.rect().contains(place));
      QString caption = button->text();
      caption.remove(u'&');
      EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(caption));
    }
  }
};

// Eleven failures: the final message and its details.
TEST_F(SmallScreenTest, TheFinalMessageFitsWithItsDetails) {
  const std::string folder = temp.file("Studio archive/2004 sessions");
  std::filesystem::create_directories(folder);
  std::vector<std::string> names;
  for (int i = 0; i < 11; ++i) names.push_back("Band rehearsal take " + std::to_string(i) + ".ses");
  WriteDamagedSessions(folder, names);
  MainWindow& w = StartOnSmallScreen(folder);
  WithMessage([&] { Click(w.ConvertButton); },
              [&](MessageWindow& box) {
                {
                  SCOPED_TRACE("details closed");
                  ExpectFits(box);
                }
                // The message's own sentences whole: a count cut in its middle
                // reads as another ("0 of 1…" for 0 of 11); names not shown are
                // counted among the others and wait in the details.
                const QString shown = box.MessageLabel->text().simplified();
                for (const char* sentence :
                     {"There were 0 of 11 files successfully converted.",
                      "11 files could not be converted; they keep their ticks:"}) {
                  EXPECT_TRUE(shown.contains(QString::fromUtf8(sentence)))
                      << sentence << " in " << shown.toStdString();
                }
                ASSERT_NE(box.DetailsButton, nullptr);
                QTest::mouseClick(box.DetailsButton, Qt::LeftButton);
                QApplication::processEvents();
                {
                  SCOPED_TRACE("details open");
                  ExpectFits(box);
                }
                ExpectButtonsWhole(box, {box.OkButton, box.DetailsButton});
                QTest::mouseClick(box.OkButton, Qt::LeftButton);
              });
}

// The question before a batch, answered No.
TEST_F(SmallScreenTest, TheQuestionBeforeABatchFits) {
  const std::string folder = OneSession();
  Services().askYesNo = DefaultServices().askYesNo;
  Services().showList = [](QWidget*, const ListMessage&) {};  // the count after No
  MainWindow& w = StartOnSmallScreen(folder);
  WithMessage([&] { Click(w.ConvertButton); },
              [&](MessageWindow& box) {
                ASSERT_NE(box.YesButton, nullptr);
                ExpectFits(box);
                ExpectButtonsWhole(box, {box.YesButton, box.NoButton});
                QTest::mouseClick(box.NoButton, Qt::LeftButton);
              });
}

// The Overwrite window about an existing document, answered Cancel.
TEST_F(SmallScreenTest, TheOverwriteWindowFits) {
  const std::string folder = OneSession();
  testing::WriteWholeFile(folder + "/take.sesx", "the user's document");
  Services().askOverwrite = DefaultServices().askOverwrite;
  Services().showList = [](QWidget*, const ListMessage&) {};  // the count after Cancel
  MainWindow& w = StartOnSmallScreen(folder);
  EXPECT_TRUE(WhenShown<OverwriteWindow>(
      [&] { Click(w.ConvertButton); },
      [&](OverwriteWindow& question) {
        QApplication::processEvents();
        const QRect screen = question.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(question.frameGeometry()))
            << question.frameGeometry().width() << "x" << question.frameGeometry().height()
            << " at " << question.frameGeometry().x() << "," << question.frameGeometry().y();
        ExpectButtonsWhole(question, {question.AnswerButton.begin(), question.AnswerButton.end()});
        Click(question.AnswerButton[3]);  // Cancel
      }))
      << "no Overwrite window";
  EXPECT_EQ(testing::ReadWholeFile(folder + "/take.sesx"), "the user's document");
}

}  // namespace
}  // namespace karvel
