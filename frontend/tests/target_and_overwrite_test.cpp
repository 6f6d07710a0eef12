// The target folder's browse button and the Overwrite window.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "frontend/overwrite_window.h"
#include "frontend/tests/window_fixture.h"
#include "frontend/window_services.h"

namespace karvel {
namespace {

// TargetTest adds nothing to testing::WindowTest; Start() and temp come from there, and the
// fixture gives these tests their own suite name.
class TargetTest : public testing::WindowTest {
 protected:
};

TEST_F(TargetTest, BrowseSelectsTheSpecificFolder) {
  MainWindow& w = Start();
  const QString before = w.TargetTextBox->text();
  QString offered;
  QString chosen;
  // The browse dialog is replaced through Services(): the stub checks the prompt, records the
  // folder it was offered, and returns whatever chosen holds at the moment of the click, so the
  // first click, made before chosen is set, is the cancelled case.
  Services().browseForFolder = [&](QWidget*, const QString& prompt, const QString& initial) {
    EXPECT_EQ(prompt,
              QStringLiteral("Please select a folder to place backup copies of your selected SES "
                             "files."));
    offered = initial;
    return chosen;
  };
  // Cancelled: the folder stays, the option moves all the same.
  w.FileButton->click();
  // The dialog opens at the folder already shown in the box.
  EXPECT_EQ(offered, before);
  EXPECT_EQ(w.TargetTextBox->text(), before);
  EXPECT_TRUE(w.TargetOption[1]->isChecked());

  chosen = QStringLiteral("/");
  w.FileButton->click();
  EXPECT_EQ(w.TargetTextBox->text(), QStringLiteral("/"));
  chosen = QString::fromStdString(temp.file("out"));
  w.FileButton->click();
  EXPECT_EQ(w.TargetTextBox->text(), chosen);
  // The tooltip carries the same full path as the text.
  EXPECT_EQ(w.TargetTextBox->toolTip(), chosen);

  // The options change nothing but themselves.
  w.TargetOption[0]->click();
  EXPECT_TRUE(w.TargetOption[0]->isChecked());
  EXPECT_EQ(w.TargetTextBox->text(), chosen);
}

// Each case gets a fresh window and acts on it once: a button click, the Alt+N shortcut, Esc, or a
// plain close(). Every case expects the window hidden afterwards. Closing from the title bar
// reports No with Answered() false, which is what tells it apart from a real No.
TEST(OverwriteWindow, AnswersFocusAndTheWaysToCloseIt) {
  TwipScale twips(96);
  struct Case {
    const char* what;
    std::function<void(OverwriteWindow&)> act;
    OverwriteAnswer answer;
    bool answered;
  };
  const std::vector<Case> cases = {
      {"Yes to All", [](OverwriteWindow& o) { o.AnswerButton[1]->click(); },
       OverwriteAnswer::YesToAll, true},
      {"Alt+N",
       [](OverwriteWindow& o) {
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
    // Key clicks go to the active window's focus widget, so the test waits for activation first;
    // otherwise Alt+N or Esc could go elsewhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Karvel"));
    EXPECT_EQ(window.MessageLabel->text(), QStringLiteral("File 'x' Already Exists."));
    EXPECT_EQ(QApplication::focusWidget(), window.AnswerButton[2]);  // the last answer
    c.act(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Answer(), c.answer);
    EXPECT_EQ(window.Answered(), c.answered);
  }
}

// AskOverwrite is modal and returns only once its window closes, so each answer is scheduled
// beforehand with a zero-delay timer that fires inside the modal loop. A close without an answer
// returns No and leaves last untouched, while clicking AnswerButton[0] returns Yes and also writes
// Yes into last.
TEST(OverwriteWindow, ClosedWithoutAnAnswerKeepsTheLastOne) {
  OverwriteAnswer last = OverwriteAnswer::YesToAll;
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  EXPECT_EQ(
      AskOverwrite(nullptr, TwipScale(96), QStringLiteral("Karvel"), QStringLiteral("?"), last),
      OverwriteAnswer::No);
  // last is still YesToAll, so an unanswered close does not overwrite the remembered answer.
  EXPECT_EQ(last, OverwriteAnswer::YesToAll);
  QTimer::singleShot(0, [] {
    if (auto* modal = qobject_cast<OverwriteWindow*>(QApplication::activeModalWidget())) {
      modal->AnswerButton[0]->click();
    }
  });
  EXPECT_EQ(
      AskOverwrite(nullptr, TwipScale(96), QStringLiteral("Karvel"), QStringLiteral("?"), last),
      OverwriteAnswer::Yes);
  EXPECT_EQ(last, OverwriteAnswer::Yes);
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

  // Focus starts on the option so that the Tab below moves into the box with a tab focus reason.
  w.TargetOption[1]->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(w.TargetOption[1], Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), w.TargetTextBox);
  // The selection is checked only after pending events run, giving the select-all a chance to
  // follow the focus change.
  QCoreApplication::processEvents();
  EXPECT_EQ(w.TargetTextBox->selectedText(), w.TargetTextBox->text());

  w.TargetOption[1]->setFocus(Qt::OtherFocusReason);
  // Moving the focus away first makes the click below a fresh focus gain rather than a click
  // inside a box that already has focus.
  ASSERT_FALSE(w.TargetTextBox->hasFocus());
  // The click lands 20 pixels in, at mid-height, inside the text, where a plain click would only
  // place the cursor.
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
