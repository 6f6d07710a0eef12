// The batch conversion from the Convert button, with the reader and the
// questions scripted.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <deque>

#include "frontend/batch/batch_messages.h"
#include "frontend/batch/target_folders.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "frontend/services/window_services.h"
#include "platform/options.h"
#include "platform/read_error.h"

namespace karvel {
namespace {

using testing::ReadWholeFile;
using testing::WriteWholeFile;

// Scripts every service a batch touches. The import writes a document or fails according to the
// source's name, the clock moves on by a set time per file, and both questions answer from fields
// each test sets, recording what they were asked.
class BatchTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The fake import checks that the batch asks for a full conversion and sets CurrentSESFile to
    // the source before each call. It records one "source>target" entry per file, with both sides
    // shortened by Name.
    Services().importSESFile = [this](const std::string& source, std::string&,
                                      const std::string& target, int32_t identifyOnly,
                                      const RunHooks&) {
      EXPECT_EQ(identifyOnly, 0);
      EXPECT_EQ(GetOptions().CurrentSESFile, source);
      calls.push_back(Name(source) + ">" + Name(target));
      // Each file costs millisPerFile on the batch's clock, so the progress tests control how many
      // redraws fall inside the 40 ms interval.
      now += millisPerFile;
      // Both results are reset on every call, so a previous file's written flag or error can never
      // make this one look written or failed.
      GetOptions().LastDocumentWritten = false;
      GetOptions().LastError.clear();
      // The reader's failure path: the batch catches the ReadError, and
      // FailuresAreNamedAndTheBatchGoesOn expects only the text after the quoted path in the final
      // message.
      if (source.find("damaged") != std::string::npos) {
        throw ReadError("\"" + source + "\": the file ends inside a chunk header");
      }
      // The writer's failure path: nothing is written and LastDocumentWritten stays false, so the
      // reason shown is LastError.
      if (source.find("unwritable") != std::string::npos) {
        GetOptions().LastError = "Permission denied: '" + target + "'";
        return 0;
      }
      WriteWholeFile(target, "document of " + source);
      GetOptions().LastDocumentWritten = true;
      return 0;
    };
    // The batch reads time only through this hook, so ProgressShown sees the scripted clock rather
    // than the real one.
    GetHooks().now = [this] { return HookClock::time_point(std::chrono::milliseconds(now)); };
    // Only the confirmation asks Yes/No here, and it must start on No; the scripted answer is
    // confirm.
    Services().askYesNo = [this](QWidget*, const QString& title, const QString& text, MessageIcon,
                                 bool defaultNo) {
      questions.push_back(title.toStdString() + "|" + text.toStdString());
      EXPECT_TRUE(defaultNo);
      return confirm;
    };
    // focused records the answer handed in, which is the button the window starts on. The window
    // must appear over a shown progress frame without the busy pointer.
    Services().askOverwrite = [this](QWidget*, const QString& message, OverwriteAnswer& last) {
      overwriteQuestions.push_back(message.toStdString());
      focused.push_back(last);
      EXPECT_FALSE(window->ProgressFrame->isHidden());
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
      // An unscripted window fails the test and answers Cancel, so the batch ends instead of
      // looping on an empty script.
      if (answers.empty()) {
        ADD_FAILURE() << "an Overwrite window nobody expected";
        return OverwriteAnswer::Cancel;
      }
      // Only an answer given by a button becomes the remembered answer. A close by the title bar
      // answers No and leaves the remembered answer as it was.
      const auto [answer, byButton] = answers.front();
      answers.pop_front();
      if (byButton) last = answer;
      return answer;
    };
  }

  // The file name of a path, or the path relative to the test folder when
  // it lies below it.
  std::string Name(const std::string& path) const {
    // For example, with the test folder "/t", "/t/one/take.ses" becomes "one/take.ses", while a
    // path elsewhere stays whole.
    const std::string root = temp.path() + "/";
    return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
  }

  // Lists a row for each file (which need not exist) and ticks it.
  MainWindow& StartWithRows(const std::vector<std::string>& files) {
    MainWindow& w = Start();
    for (const std::string& file : files) {
      const QString path = QString::fromStdString(temp.file(file));
      w.FileList->AddRow(ReadFileRow(path, QStringLiteral("Audition 3.0")));
    }
    // Button 0 leaves every row ticked, while RefusalsTouchNothing uses button 1 to leave none
    // ticked.
    w.FileActionButton_Click(0);
    return w;
  }

  // Clicks Convert and records the progress bar's values.
  void Convert(MainWindow& w) {
    // Each value the bar takes is kept in order. The first is the 0 the batch sets before any
    // file, and later ones appear only when the bar is actually redrawn.
    progress.clear();
    const auto watch = QObject::connect(w.ProgressBar, &QProgressBar::valueChanged,
                                        [this](int value) { progress.push_back(value); });
    w.ConvertButton->click();
    // Disconnected so that changes to the bar outside this click are not recorded.
    QObject::disconnect(watch);
    // Every way out leaves the window usable.
    EXPECT_TRUE(w.ButtonFrame->isEnabled());
    EXPECT_TRUE(w.PathFrame->isEnabled());
    EXPECT_TRUE(w.FileFrame->isEnabled());
    EXPECT_TRUE(w.ProgressFrame->isHidden());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }

  // An empty string when no message was shown, so a comparison fails with a readable difference.
  std::string LastMessage() const { return messages.empty() ? "" : messages.back().text; }

  std::vector<std::string> calls;
  std::vector<std::string> questions;
  std::vector<std::string> overwriteQuestions;
  // The remembered answer as each Overwrite window opened.
  std::vector<OverwriteAnswer> focused;
  // Consumed front first, one pair per Overwrite window.
  std::deque<std::pair<OverwriteAnswer, bool>> answers;  // answer, given by a button
  std::vector<int> progress;
  bool confirm = true;
  int64_t now = 1000;  // the batch's clock, in milliseconds
  // 50 ms is longer than the 40 ms redraw interval, so by default every file is drawn on the bar.
  int64_t millisPerFile = 50;
};

TEST_F(BatchTest, ThreeNewDocuments) {
  MainWindow& w = StartWithRows({"a.ses", "b.ses", "c.ses"});
  Convert(w);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.ses>a.sesx", "b.ses>b.sesx", "c.ses>c.sesx"}));
  // Trace with 50 ms per file: the bar is built at 1000 with its last redraw set to 960, so the
  // first file draws 1 at once. The next files come at 1050 and 1100, each at least 40 ms later,
  // so they draw 2 and 3.
  EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(w.ProgressBar->maximum(), 3);
  EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{false, false, false}));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "Convert|3 file(s) will be converted to the same folder(s) as the source file(s).\n\n"
            "Note: If there are existing converted versions of these files in the specified "
            "location(s), \nyou will be prompted to overwrite them.\n\n"
            "Are you sure you wish to proceed?");
  // No document existed yet, so no file was asked about.
  EXPECT_TRUE(overwriteQuestions.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Convert");
  EXPECT_EQ(messages[0].text, "There were 3 of 3 files successfully converted.");
}

// Every row has an existing document; the scripted answers decide.
TEST_F(BatchTest, OverwriteAnswers) {
  struct Case {
    const char* what;
    std::vector<std::pair<OverwriteAnswer, bool>> answers;
    std::vector<std::string> calls;
    std::vector<bool> ticks;
    std::vector<OverwriteAnswer> focused;  // the button each window starts on
    const char* final;
  };
  using A = OverwriteAnswer;
  // The cases run in order against the one remembered answer, which lives across batches. Case
  // one's first window starts on Yes, and each later case starts where the previous one's last
  // button left it: YesToAll, then Cancel.
  const std::vector<Case> cases = {
      {"Yes, No, then Yes to All for the rest",
       {{A::Yes, true}, {A::No, true}, {A::YesToAll, true}},
       {"a.ses>a.sesx", "c.ses>c.sesx", "d.ses>d.sesx"},
       {false, true, false, false},
       {A::Yes, A::Yes, A::No},
       "There were 3 of 4 files successfully converted.\n\n1 file was passed over at the "
       "Overwrite question: its existing document stays as it was, and the file keeps its "
       "tick."},
      {"No, then Cancel",
       {{A::No, true}, {A::Cancel, true}},
       {},
       {true, true, true, true},
       {A::YesToAll, A::No},
       "There were 0 of 4 files successfully converted.\n\nThe batch was cancelled at the "
       "Overwrite question: 3 files were not converted and keep their ticks.\n\n1 file was "
       "passed over at the Overwrite question: its existing document stays as it was, and the "
       "file keeps its tick."},
      {"the title bar counts as No and sets no answer",
       {{A::No, false}, {A::Yes, true}, {A::No, false}, {A::No, false}},
       {"b.ses>b.sesx"},
       {true, false, true, true},
       {A::Cancel, A::Cancel, A::Yes, A::Yes},
       "There were 1 of 4 files successfully converted.\n\n3 files were passed over at the "
       "Overwrite question: their existing documents stay as they were, and the files keep "
       "their ticks."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindow& w = StartWithRows({"a.ses", "b.ses", "c.ses", "d.ses"});
    // Every target exists before the batch, so each row meets a window until Yes to All is given.
    for (const char* doc : {"a.sesx", "b.sesx", "c.sesx", "d.sesx"}) {
      WriteWholeFile(temp.file(doc), "old");
    }
    calls.clear();
    focused.clear();
    overwriteQuestions.clear();
    // The questions list is not reset here, since only the Overwrite windows are compared.
    answers.assign(c.answers.begin(), c.answers.end());
    Convert(w);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(Ticks(*w.FileList), c.ticks);
    EXPECT_EQ(focused, c.focused);
    // Every scripted answer was used, so there was exactly one window per answer.
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(LastMessage(), c.final);
    // Only files that got past their question step the bar; rows answered No or left by Cancel do
    // not.
    EXPECT_EQ(progress.back(), static_cast<int>(c.calls.size()));
  }
  // A document not overwritten keeps its content.
  EXPECT_EQ(ReadWholeFile(temp.file("a.sesx")), "old");
  // overwriteQuestions holds the last case's windows, and its first is about a.sesx. The gap
  // depends on the test folder's length, so it is computed here.
  const std::string target = temp.file("a.sesx");
  EXPECT_EQ(overwriteQuestions[0], "File '" + target + "' Already Exists." +
                                       (target.size() >= 60 ? "\n" : "\n\n") +
                                       "Overwrite Existing File?");
}

// Both take.ses sources name out/take.sesx. The first writes it and the batch records its device
// and inode, so the second finds that document among those it wrote. mix.2.ses loses only its last
// extension.
TEST_F(BatchTest, OneTargetFolderTwoDotsAndTwoSourcesOfOneName) {
  std::filesystem::create_directories(temp.file("one"));
  std::filesystem::create_directories(temp.file("two"));
  std::filesystem::create_directories(temp.file("out"));
  MainWindow& w = StartWithRows({"one/take.ses", "two/take.ses", "one/mix.2.ses"});
  w.TargetOption[1]->setChecked(true);
  w.TargetTextBox->setText(QString::fromStdString(temp.file("out")));
  Convert(w);
  EXPECT_EQ(calls, (std::vector<std::string>{"one/take.ses>out/take.sesx",
                                             "one/mix.2.ses>out/mix.2.sesx"}));
  // The second source of the name finds the first one's document, which the
  // batch does not replace: that file fails unasked and keeps its tick.
  EXPECT_TRUE(overwriteQuestions.empty());
  EXPECT_EQ(ReadWholeFile(temp.file("out/take.sesx")), "document of " + temp.file("one/take.ses"));
  // Only the second take.ses, which failed, keeps its tick.
  EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{false, true, false}));
  // The earlier source is shown from the folder the two share. For "/tmp/x/one/take.ses" against
  // "/tmp/x/two/take.ses", the shared parts are "", "tmp" and "x", so it is shown as
  // "one/take.ses" whenever the test folder lies below the root.
  EXPECT_EQ(LastMessage(),
            "There were 2 of 3 files successfully converted.\n\n1 file could not be converted; it "
            "keeps its tick:\n" +
                temp.file("two/take.ses") +
                ": take.sesx was already written in this batch from one/take.ses");
  // With a chosen folder, the confirmation names that folder instead of the sources' folders.
  EXPECT_NE(questions[0].find(" file(s) will be converted to " + temp.file("out") + ".\n\n"),
            std::string::npos);
}

TEST_F(BatchTest, FailuresAreNamedAndTheBatchGoesOn) {
  MainWindow& w = StartWithRows({"a.ses", "damaged.ses", "unwritable.ses", "d.ses"});
  Convert(w);
  // Neither failure is the folder's: the test folder still exists, so all four files are tried.
  EXPECT_EQ(calls.size(), 4u);
  // The files that failed keep their ticks, the converted ones lose theirs.
  EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3, 4}));
  // Failures are listed in row order, each with its full source path.
  EXPECT_EQ(LastMessage(),
            "There were 2 of 4 files successfully converted.\n\n"
            "2 files could not be converted; they keep their ticks:\n" +
                temp.file("damaged.ses") + ": the file ends inside a chunk header\n" +
                temp.file("unwritable.ses") + ": Permission denied: '" +
                temp.file("unwritable.sesx") + "'");
}

// Files quicker than the bar's redraw are counted on it together: the first
// at once, then at most every 40 ms, and the count reached at the end.
TEST_F(BatchTest, TheBarIsRedrawnAtMostEveryFewTensOfMilliseconds) {
  std::vector<std::string> files;
  for (int i = 0; i < 8; ++i) files.push_back("f" + std::to_string(i) + ".ses");
  MainWindow& w = StartWithRows(files);
  // Set after the rows are listed, so only the batch's files cost 10 ms each.
  millisPerFile = 10;
  Convert(w);
  EXPECT_EQ(calls.size(), 8u);
  // Trace: file 1 at 1000 draws at once. Files 2 to 4 at 1010 to 1030 are under 40 ms later. File
  // 5 at 1040 is exactly 40 ms later and draws 5. Files 6 to 8 at 1050 to 1070 do not draw, and
  // Finish draws the final 8.
  EXPECT_EQ(progress, (std::vector<int>{0, 1, 5, 8}));
}

TEST_F(BatchTest, RefusalsTouchNothing) {
  struct Case {
    const char* what;
    std::function<void(MainWindow&)> prepare;
    const char* title;
    const char* start;  // of the message
  };
  // Each refusal comes before the confirmation question and before any file is imported.
  const std::vector<Case> cases = {
      {"no rows", [](MainWindow& w) { w.FileList->RemoveAllRows(); }, "Convert Items",
       "There are no SES files listed."},
      {"none ticked", [](MainWindow& w) { w.FileActionButton_Click(1); }, "Convert Items",
       "There are no selected items to convert."},
      {"a target folder that is gone",
       [this](MainWindow& w) {
         // The folder named "gone" is never made, so it is not an existing local folder.
         w.TargetOption[1]->setChecked(true);
         w.TargetTextBox->setText(QString::fromStdString(temp.file("gone")));
       },
       "Convert", "The folder \""},
      {"re-encoding without a language",
       [](MainWindow& w) {
         w.NonEnglishCheck->setChecked(true);
         // Index -1 is outside the language table, so re-encoding has no character set to use.
         w.LanguageList->setCurrentIndex(-1);
       },
       "Convert", "No language is chosen for the language translation."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindow& w = StartWithRows({"a.ses"});
    c.prepare(w);
    // messages is emptied so that exactly this case's single message is counted.
    messages.clear();
    Convert(w);
    // calls is never cleared in this loop, so an import in any case would fail every later case
    // too.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, c.title);
    // Only the start is fixed, because the gone-folder message goes on with the test folder's
    // path.
    EXPECT_EQ(messages[0].text.rfind(c.start, 0), 0u) << messages[0].text;
  }
}

TEST_F(BatchTest, ConfirmationAnsweredNo) {
  MainWindow& w = StartWithRows({"a.ses", "b.ses"});
  confirm = false;
  Convert(w);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{true, true}));
  // A No at the confirmation still shows the final count, with nothing converted and every tick
  // kept.
  EXPECT_EQ(LastMessage(), "There were 0 of 2 files successfully converted.");
}

TEST(BatchTexts, TargetsAndQuestions) {
  EXPECT_EQ(ConversionTarget("/s/a.b.ses", ""), "/s/a.b.sesx");
  // The slash at index 0 keeps a folder of at least one character, so the root stays "/".
  EXPECT_EQ(ConversionTarget("/a.ses", ""), "/a.sesx");  // a file in the root
  // A chosen folder that already ends in "/" gets no second one, while "/out" below gets one
  // added.
  EXPECT_EQ(ConversionTarget("/s/a.ses", "/"), "/a.sesx");
  EXPECT_EQ(ConversionTarget("/s/a.ses", "/out/"), "/out/a.sesx");
  EXPECT_EQ(ConversionTarget("/s/a.ses", "/out"), "/out/a.sesx");
  // The empty line between the sentences goes at 60 characters.
  const QString p59 = u'/' + QString(53, u'x') + QStringLiteral(".sesx");
  ASSERT_EQ(p59.size(), 59);
  EXPECT_TRUE(OverwriteQuestion(p59).contains(QStringLiteral("Exists.\n\nOverwrite")));
  EXPECT_TRUE(OverwriteQuestion(u'y' + p59).contains(QStringLiteral("Exists.\nOverwrite")));
  // Many failures: ten are named in the text, every one in the details.
  QList<ListedItem> failures;
  for (int i = 0; i < 12; ++i)
    failures.append({QStringLiteral("f%1").arg(i), QStringLiteral("bad")});
  // Twelve failures against 13 ticked files and 1 written.
  const ListMessage message = FinalCountMessage(1, 13, failures);
  const QString text = ListMessageText(message);
  EXPECT_TRUE(text.startsWith(
      QStringLiteral("There were 1 of 13 files successfully converted.\n\n12 files could not be "
                     "converted; they keep their ticks:\nf0: bad\n")));
  EXPECT_TRUE(text.endsWith(
      QStringLiteral("\nf9: bad\n... and 2 more (Show Details... lists every one).")));
  // Only f0 to f9 appear in the text, and f10 and f11 are left to the count of 2 more.
  EXPECT_FALSE(text.contains(QStringLiteral("f10")));
  const QString details = ListMessageDetails(message);
  EXPECT_TRUE(details.startsWith(QStringLiteral("f0: bad\nf1: bad\n")));
  // The details keep every failure, in the order given, one per line.
  EXPECT_TRUE(details.endsWith(QStringLiteral("\nf10: bad\nf11: bad")));
  // The details name each folder once, above every name in it, in the order
  // the folders first come; a path without a name is a line where it comes.
  EXPECT_EQ(ListMessageDetails(FinalCountMessage(0, 5,
                                                 {{"/a/one.ses", "bad"},
                                                  {"/b/", "gone"},
                                                  {"/c/two.ses", "worse"},
                                                  {"/a/three.ses", "x"},
                                                  {"/c/four.ses", ""}})),
            QStringLiteral("/a/\n    one.ses: bad\n    three.ses: x\n/b/: gone\n/c/\n"
                           "    two.ses: worse\n    four.ses"));
}

// Folders lost during a batch come after the count, one line each, before
// the files that failed.
TEST(BatchTexts, LostFoldersAreToldOnceEach) {
  using Loss = LostFolder::Loss;
  // The lost folders keep the order they were given: the two source losses name the source folder,
  // and the full target says that the batch stopped.
  const QString text = ListMessageText(
      FinalCountMessage(2, 7, {{QStringLiteral("/s3/f.ses"), QStringLiteral("bad")}},
                        {{Loss::SourceGone, QStringLiteral("/s1"), QStringLiteral("gone")},
                         {Loss::SourceUnwritable, QStringLiteral("/s2"), QStringLiteral("no")},
                         {Loss::TargetFull, QStringLiteral("/s4"), QStringLiteral("full")}}));
  // One empty line follows the count, the losses are one line each, and one more empty line comes
  // before the failed files.
  EXPECT_EQ(text,
            "There were 2 of 7 files successfully converted.\n\n"
            "The source folder \"/s1\" is gone (gone); its files were not converted and keep "
            "their ticks.\n"
            "The source folder \"/s2\" cannot be written any more (no); its files were not "
            "converted and keep their ticks.\n"
            "The folder \"/s4\" has no room for more documents (full), so the batch stopped; the "
            "files not converted keep their ticks.\n\n"
            "1 file could not be converted; it keeps its tick:\n/s3/f.ses: bad");
}

}  // namespace
}  // namespace karvel
