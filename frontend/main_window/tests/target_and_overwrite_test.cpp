// The target folder's browse button and the Overwrite window.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "frontend/dialogs/overwrite_window.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "frontend/services/window_services.h"
#include "testing/session_fixtures.h"
#include "testing/test_files.h"

namespace karvel {
namespace {

// Adds nothing to WindowTest: each test gets the sandboxed main window, the recorded messages and
// the scripted services from there.
class TargetTest : public testing::WindowTest {
 protected:
};

TEST_F(TargetTest, BrowseSelectsTheSpecificFolder) {
  MainWindow& w = Start();
  const QString before = w.TargetTextBox->text();
  QString offered;
  QString chosen;
  // The fake picker checks the prompt, records the folder it was offered and returns whatever
  // chosen holds at the moment of the click, so the test can script a cancel first (chosen is
  // still a null QString) and then two picks.
  Services().browseForFolder = [&](QWidget*, const QString& prompt, const QString& initial) {
    EXPECT_EQ(prompt,
              QStringLiteral("Please select a folder to place backup copies of your selected SES "
                             "files."));
    offered = initial;
    return chosen;
  };
  // Cancelled: the folder stays, the option moves all the same.
  w.FileButton->click();
  // The picker opens at the folder already in the box, and a cancel leaves the text alone while
  // still checking the second option.
  EXPECT_EQ(offered, before);
  EXPECT_EQ(w.TargetTextBox->text(), before);
  EXPECT_TRUE(w.TargetOption[1]->isChecked());

  // The root "/" is taken as it is, a one-character path.
  chosen = QStringLiteral("/");
  w.FileButton->click();
  EXPECT_EQ(w.TargetTextBox->text(), QStringLiteral("/"));
  chosen = QString::fromStdString(temp.file("out"));
  w.FileButton->click();
  EXPECT_EQ(w.TargetTextBox->text(), chosen);
  // The box's tool tip carries the same full path as its text.
  EXPECT_EQ(w.TargetTextBox->toolTip(), chosen);

  // The options change nothing but themselves.
  w.TargetOption[0]->click();
  EXPECT_TRUE(w.TargetOption[0]->isChecked());
  EXPECT_EQ(w.TargetTextBox->text(), chosen);
}

// Each case builds a fresh window whose last answer is No, acts on it, then checks that the window
// hid, which answer it holds and whether a button gave it.
TEST(OverwriteWindow, AnswersFocusAndTheWaysToCloseIt) {
  TwipScale twips(96);
  struct Case {
    const char* what;
    std::function<void(OverwriteWindow&)> act;
    OverwriteAnswer answer;
    // False only where no button was pressed, so AskOverwrite would not copy the answer back.
    bool answered;
  };
  // A close through the title bar presses no button, so the window reports No without being
  // answered, while Esc counts as the Cancel button.
  const std::vector<Case> cases = {
      {"Yes to All",
       [](OverwriteWindow& o) { QTest::mouseClick(o.AnswerButton[1], Qt::LeftButton); },
       OverwriteAnswer::YesToAll, true},
      {"Alt+N",
       [](OverwriteWindow& o) {
         // Alt+N reaches AnswerButton[2] through the "&No" caption.
         QTest::keyClick(&o, Qt::Key_N, Qt::AltModifier);
         // A shortcut clicks its button a moment later.
         EXPECT_TRUE(QTest::qWaitFor([&] { return !o.isVisible(); }));
       },
       OverwriteAnswer::No, true},
      {"Esc is Cancel", [](OverwriteWindow& o) { QTest::keyClick(&o, Qt::Key_Escape); },
       OverwriteAnswer::Cancel, true},
      {"the title bar is No", [](OverwriteWindow& o) { o.close(); }, OverwriteAnswer::No, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OverwriteWindow window(nullptr, twips, QStringLiteral("Karvel"),
                           QStringLiteral("File 'x' Already Exists."), OverwriteAnswer::No);
    window.show();
    window.activateWindow();
    // Without an active window the focus check below means nothing, so the case stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Karvel"));
    EXPECT_EQ(window.MessageLabel->text(), QStringLiteral("File 'x' Already Exists."));
    // Index 2 because the last answer passed in is No, and showEvent focuses the button whose
    // index is that answer's value.
    EXPECT_EQ(QApplication::focusWidget(), window.AnswerButton[2]);  // the last answer
    c.act(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Answer(), c.answer);
    EXPECT_EQ(window.Answered(), c.answered);
  }
}

TEST(OverwriteWindow, ClosedWithoutAnAnswerKeepsTheLastOne) {
  OverwriteAnswer last = OverwriteAnswer::YesToAll;
  // AskOverwrite blocks in exec(); this zero-delay timer fires inside that modal loop and closes
  // the window without a button, as the title bar would.
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  EXPECT_EQ(
      AskOverwrite(nullptr, TwipScale(96), QStringLiteral("Karvel"), QStringLiteral("?"), last),
      OverwriteAnswer::No);
  // Only an answered window writes back, so the earlier YesToAll survives the close.
  EXPECT_EQ(last, OverwriteAnswer::YesToAll);
  // This time Yes (AnswerButton[0]) is clicked, and AskOverwrite copies it into last.
  QTimer::singleShot(0, [] {
    if (auto* modal = qobject_cast<OverwriteWindow*>(QApplication::activeModalWidget())) {
      QTest::mouseClick(modal->AnswerButton[0], Qt::LeftButton);
    }
  });
  EXPECT_EQ(
      AskOverwrite(nullptr, TwipScale(96), QStringLiteral("Karvel"), QStringLiteral("?"), last),
      OverwriteAnswer::Yes);
  EXPECT_EQ(last, OverwriteAnswer::Yes);
}

// The Overwrite window of a real batch, for targets of 144, 1,000 and 3,000
// characters: every line of its question fits inside the window, the window
// fits on the screen, and the question and the file's own name can be read.
// A question too long for the screen is shortened and whole in the tool tip.
TEST_F(TargetTest, TheOverwriteWindowFitsItsQuestion) {
  // Saying yes lets the batch go on to the overwrite question.
  Services().askYesNo = [](QWidget*, const QString&, const QString&, MessageIcon, bool) {
    return true;  // "Are you sure you wish to proceed?"
  };
  // The real AskOverwrite replaces the fixture's stub that answers Cancel unseen, so the actual
  // window shows and can be measured.
  Services().askOverwrite = DefaultServices().askOverwrite;
  for (std::size_t length : {144, 1000, 3000}) {
    SCOPED_TRACE(length);
    // The folder's length makes the whole target exactly length characters: for 144, "/take.sesx"
    // takes 10, so the folder is 134.
    const std::string folder =
        testing::MakeFolderOfLength(temp.file("s"), length - std::string("/take.sesx").size());
    testing::WriteWholeFile(folder + "/take.ses", testing::RichSessionBytes("Audition 3.0"));
    // An existing take.sesx beside take.ses is what makes the conversion ask to overwrite.
    testing::WriteWholeFile(folder + "/take.sesx", "kept");
    const QString target = QString::fromStdString(folder + "/take.sesx");
    ASSERT_EQ(target.size(), qsizetype(length));
    // LastDir points the new window at this folder, so a refresh lists the one session.
    Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(folder));
    MainWindow& w = Start();
    ASSERT_TRUE(ShowActive(w));
    Click(w.RefreshNowButton);
    ASSERT_EQ(w.FileList->topLevelItemCount(), 1);
    Click(w.FileActionButton[0]);  // Select All

    // WhenShown polls every 10 ms while the Convert click runs its modal loop, and runs the checks
    // on the window once it is visible.
    EXPECT_TRUE(WhenShown<OverwriteWindow>(
        [&] { Click(w.ConvertButton); },
        [&](OverwriteWindow& o) {
          EXPECT_TRUE(o.screen()->availableGeometry().contains(o.frameGeometry()))
              << o.frameGeometry().width() << "x" << o.frameGeometry().height();
          const QLabel* label = o.MessageLabel;
          // The label's contents rectangle in window coordinates, the room the text actually has.
          const QRect text(label->mapTo(&o, label->contentsRect().topLeft()),
                           label->contentsRect().size());
          EXPECT_TRUE(o.rect().contains(text));
          const QFontMetrics metrics(label->font());
          const QStringList lines = label->text().split(u'\n');
          for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), text.width()) << line.toStdString();
          }
          // n lines need n-1 line spacings plus one font height: three lines at a spacing of 16
          // and a height of 15 need 2*16+15 = 47 pixels.
          EXPECT_LE((lines.size() - 1) * metrics.lineSpacing() + metrics.height(), text.height());
          EXPECT_TRUE(lines.contains(QStringLiteral("Overwrite Existing File?")));
          EXPECT_TRUE(label->text().startsWith(QStringLiteral("File '") + Folder()));
          EXPECT_EQ(lines.filter(QStringLiteral("take.sesx'")).size(), 1)
              << label->text().toStdString();
          // Removing the line breaks rejoins a path split across lines, so whole tells whether the
          // target appears unshortened.
          const bool whole = label->text().remove(u'\n').contains(target);
          EXPECT_EQ(whole, length < 3000);  // 3,000 characters do not fit
          if (!whole) {
            EXPECT_TRUE(label->toolTip().contains(target));
          }
          for (QPushButton* button : o.AnswerButton) {
            const QRect place(button->mapTo(&o, QPoint(0, 0)), button->size());
            EXPECT_TRUE(o.rect().contains(place));
            // Every button sits below the text, so no line of the question is hidden behind one.
            EXPECT_GT(place.top(), text.bottom());
          }
          Click(o.AnswerButton[3]);  // Cancel
        }));
    // Cancel stops the batch before it writes, so the existing file keeps its contents.
    EXPECT_EQ(testing::ReadWholeFile(folder + "/take.sesx"), "kept");
    // Each length starts a new window reading its own LastDir, so the previous one is dropped
    // first.
    window.reset();
  }
}

// The folder box selects its whole text whenever it gets the focus: tabbed
// into from the options, or clicked into (where the click would otherwise
// only put the cursor).
TEST_F(TargetTest, TheFolderBoxSelectsAllOnFocus) {
  MainWindow& w = Start();
  w.TargetTextBox->setText(QString::fromStdString(temp.file("a folder/deep down")));
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

  // From the second option, Tab moves the focus into the folder box.
  w.TargetOption[1]->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(w.TargetOption[1], Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), w.TargetTextBox);
  // Pending events run before the check, in case the selection is applied after the focus event.
  QCoreApplication::processEvents();
  EXPECT_EQ(w.TargetTextBox->selectedText(), w.TargetTextBox->text());

  w.TargetOption[1]->setFocus(Qt::OtherFocusReason);
  ASSERT_FALSE(w.TargetTextBox->hasFocus());
  // Clicking 20 pixels into the text, where the click alone would only place the cursor.
  QTest::mouseClick(w.TargetTextBox, Qt::LeftButton, {}, QPoint(20, w.TargetTextBox->height() / 2));
  ASSERT_TRUE(w.TargetTextBox->hasFocus());
  QCoreApplication::processEvents();
  EXPECT_EQ(w.TargetTextBox->selectedText(), w.TargetTextBox->text());
  // Typing still changes nothing.
  QTest::keyClicks(w.TargetTextBox, "xyz");
  EXPECT_EQ(w.TargetTextBox->text(), QString::fromStdString(temp.file("a folder/deep down")));
}

}  // namespace
}  // namespace karvel
