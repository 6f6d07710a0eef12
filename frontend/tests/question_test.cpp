// The window's questions (before a batch, before a scan of a whole volume)
// come up in the program's own window, Yes and No, and answer to the keys
// and clicks a user gives them.
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "frontend/file_list_view.h"
#include "frontend/message_window.h"
#include "frontend/tests/window_fixture.h"
#include "testing/session_fixtures.h"

namespace karvel {
namespace {

class QuestionTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Services().askYesNo = DefaultServices().askYesNo;  // the real question
  }

  // Does act and hands the question that comes up, once it is the active
  // window, to answer. Fails when none came.
  static void Answer(const std::function<void()>& act,
                     const std::function<void(MessageWindow&)>& answer) {
    EXPECT_TRUE(WhenShown<MessageWindow>(act, [&](MessageWindow& box) {
      if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; })) {
        ADD_FAILURE() << "the question did not become active";
        box.done(0);
        return;
      }
      answer(box);
      // A button's letter presses it as a click, which shows it pressed first.
      if (!QTest::qWaitFor([&] { return !box.isVisible(); })) {
        ADD_FAILURE() << "the question is still open";
        box.done(0);
      }
    })) << "no question in the program's window";
  }
};

// The question before a batch: Yes and No, No the default with the focus,
// as the user finds it; each key or click answers it, and only Yes converts.
TEST_F(QuestionTest, TheQuestionBeforeABatchAnswersToItsKeys) {
  const std::string folder = temp.file("sessions");
  std::filesystem::create_directories(folder);
  for (const char* name : {"a.ses", "b.ses"})
    testing::WriteWholeFile(folder + "/" + name, testing::RichSessionBytes("Audition 3.0"));
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
  enum class Act { Key, Click };
  const struct {
    const char* what;
    Act act;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool yes;  // the button clicked, or the answer expected
  } cases[] = {
      {"Return", Act::Key, Qt::Key_Return, Qt::NoModifier, false},
      {"keypad Enter", Act::Key, Qt::Key_Enter, Qt::KeypadModifier, false},
      {"Esc", Act::Key, Qt::Key_Escape, Qt::NoModifier, false},
      {"Alt+N", Act::Key, Qt::Key_N, Qt::AltModifier, false},
      {"N", Act::Key, Qt::Key_N, Qt::NoModifier, false},
      {"a click on No", Act::Click, Qt::Key_unknown, Qt::NoModifier, false},
      {"Alt+Y", Act::Key, Qt::Key_Y, Qt::AltModifier, true},
      {"Y", Act::Key, Qt::Key_Y, Qt::NoModifier, true},
      {"a click on Yes", Act::Click, Qt::Key_unknown, Qt::NoModifier, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"a.sesx", "b.sesx"}) std::filesystem::remove(folder + "/" + name);
    MainWindow& w = Active(Start());
    Click(w.RefreshNowButton);
    Click(w.FileActionButton[0]);  // Select All
    messages.clear();
    Answer([&] { Click(w.ConvertButton); },
           [&](MessageWindow& box) {
             EXPECT_EQ(box.windowTitle(), QStringLiteral("Convert"));
             EXPECT_TRUE(box.MessageLabel->text().endsWith(
                 QStringLiteral("Are you sure you wish to proceed?")));
             ASSERT_NE(box.YesButton, nullptr);
             ASSERT_NE(box.NoButton, nullptr);
             EXPECT_EQ(box.OkButton, nullptr);
             EXPECT_EQ(box.DetailsButton, nullptr);
             EXPECT_EQ(box.YesButton->text(), QStringLiteral("&Yes"));
             EXPECT_EQ(box.NoButton->text(), QStringLiteral("&No"));
             EXPECT_TRUE(box.NoButton->isDefault());
             EXPECT_EQ(QApplication::focusWidget(), box.NoButton);
             if (c.act == Act::Click) {
               QTest::mouseClick(c.yes ? box.YesButton : box.NoButton, Qt::LeftButton);
             } else {
               QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
             }
           });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.yes ? "There were 2 of 2 files successfully converted."
                                      : "There were 0 of 2 files successfully converted.");
    EXPECT_EQ(Ticks(*w.FileList), std::vector<bool>(2, !c.yes));
    EXPECT_EQ(std::filesystem::exists(folder + "/a.sesx"), c.yes);
    window.reset();
  }
}

// The question before a scan of a whole volume has Yes as its default:
// Return scans, N does not.
TEST_F(QuestionTest, TheQuestionBeforeAScanOfAVolumeHasYesAsItsDefault) {
  testing::WriteWholeFile(temp.file("root.ses"), testing::RichSessionBytes("Audition 3.0"));
  Store(QStringLiteral("SETTINGS/ScanSubfolders"), QStringLiteral("1"));
  for (const Qt::Key key : {Qt::Key_N, Qt::Key_Return}) {
    SCOPED_TRACE(key == Qt::Key_N ? "N" : "Return");
    MainWindow& w = Active(Start());
    w.GoToLastItem(Folder());  // the fixture's only volume
    Answer([&] { Click(w.RefreshNowButton); },
           [&](MessageWindow& box) {
             EXPECT_TRUE(
                 box.MessageLabel->text().startsWith(QStringLiteral("The root folder of Drive ")));
             ASSERT_NE(box.YesButton, nullptr);
             EXPECT_TRUE(box.YesButton->isDefault());
             EXPECT_EQ(QApplication::focusWidget(), box.YesButton);
             QTest::keyClick(QApplication::focusWidget(), key);
           });
    EXPECT_EQ(w.FileList->topLevelItemCount(), key == Qt::Key_Return ? 1 : 0);
    window.reset();
  }
}

}  // namespace
}  // namespace karvel
