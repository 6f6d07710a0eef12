// The window's questions (before a batch, before a scan of a whole volume)
// come up in the program's own window, Yes and No, and answer to the keys
// and clicks a user gives them.
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "frontend/dialogs/message_window.h"
#include "frontend/dialogs/overwrite_window.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/tests/window_fixture.h"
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

// A key held down repeats as a release and a press, both marked as repeated
// (QTest cannot mark them), into the window that has the focus, while it is
// open.
void RepeatKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  for (int i = 0; i < 3; ++i) {
    for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
      if (!window.isVisible() || !window.focusWidget()) return;
      QKeyEvent event(type, key, modifiers, QString(), /*autorep=*/true);
      QApplication::sendEvent(window.focusWidget(), &event);
    }
  }
}

// A key held down where a window comes from answers nothing in it: Return
// (or keypad Enter) held on Convert leaves the question before the batch
// open, and Return held on Yes of one Overwrite question leaves the next one
// open. Each is then answered No by a click.
TEST_F(QuestionTest, AHeldKeyAnswersNoWindowThatItOpened) {
  const std::string folder = temp.file("sessions");
  std::filesystem::create_directories(folder);
  Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool overwrite;  // held on the first Overwrite question, else on Convert
  } cases[] = {
      {"Return held on Convert", Qt::Key_Return, Qt::NoModifier, false},
      {"keypad Enter held on Convert", Qt::Key_Enter, Qt::KeypadModifier, false},
      {"Return held on Yes of the Overwrite question", Qt::Key_Return, Qt::NoModifier, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : {"a", "b"}) {
      testing::WriteWholeFile(folder + "/" + name + ".ses",
                              testing::RichSessionBytes("Audition 3.0"));
      if (c.overwrite) testing::WriteWholeFile(folder + "/" + name + ".sesx", "kept");
    }
    if (c.overwrite) {
      Services().askYesNo = [](QWidget*, const QString&, const QString&, MessageIcon, bool) {
        return true;
      };
      Services().askOverwrite = DefaultServices().askOverwrite;
    }
    MainWindow& w = Active(Start());
    Click(w.RefreshNowButton);
    Click(w.FileActionButton[0]);  // Select All
    messages.clear();
    int shown = 0;
    bool openAfterRepeats = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // Keys go to the window once it is the active one with its focus.
      if (!modal || !modal->isVisible() || QApplication::activeWindow() != modal ||
          !QApplication::focusWidget())
        return;
      auto* question = qobject_cast<MessageWindow*>(modal);
      auto* overwrite = qobject_cast<OverwriteWindow*>(modal);
      if (!question && !overwrite) return;
      // The first Overwrite question, answered Yes by the key going down.
      if (overwrite && ++shown == 1) {
        QTest::keyPress(overwrite->AnswerButton[0], c.key, c.modifiers);
        return;
      }
      poll.stop();
      RepeatKey(*modal, c.key, c.modifiers);
      QTest::qWait(300);  // as long as a pressed button shows itself down
      openAfterRepeats = modal->isVisible();
      if (!openAfterRepeats) return;
      QTest::keyRelease(QApplication::focusWidget(), c.key, c.modifiers);
      QTest::mouseClick(question ? question->NoButton : overwrite->AnswerButton[2], Qt::LeftButton);
    });
    poll.start(10);
    if (c.overwrite) {
      Click(w.ConvertButton);
    } else {
      QTest::keyPress(w.ConvertButton, c.key, c.modifiers);  // the key goes down
    }
    poll.stop();
    EXPECT_TRUE(openAfterRepeats);
    ASSERT_EQ(messages.size(), 1u);
    if (c.overwrite) {
      EXPECT_EQ(messages[0].text.rfind("There were 1 of 2 files successfully converted.", 0), 0u)
          << messages[0].text;
      EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{false, true}));
      EXPECT_TRUE(testing::ReadWholeFile(folder + "/b.sesx") == "kept") << "b.sesx replaced";
    } else {
      EXPECT_EQ(messages[0].text, "There were 0 of 2 files successfully converted.");
      EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{true, true}));
    }
    window.reset();
    Services().askYesNo = DefaultServices().askYesNo;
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
