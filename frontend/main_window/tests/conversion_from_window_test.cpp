// From the window to the documents on disk, with the real reader and writer:
// a scan, a batch, the re-encoding by language, and a damaged session.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <optional>

#include "foldertree/folder_tree.h"
#include "frontend/dialogs/message_window.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "frontend/services/window_services.h"
#include "platform/options.h"
#include "testing/mount_namespace.h"
#include "testing/session_builder.h"
#include "testing/session_fixtures.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::ReadWholeFile;
using testing::WriteWholeFile;
using testing::XmlDocument;

class FromWindowTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    std::filesystem::create_directories(temp.file("sessions"));
    Services().askYesNo = [](QWidget*, const QString&, const QString&, MessageIcon, bool) {
      return true;
    };
    Services().askOverwrite = [](QWidget*, const QString& message, OverwriteAnswer&) {
      ADD_FAILURE() << "an Overwrite window nobody expected: " << message.toStdString();
      return OverwriteAnswer::Cancel;
    };
  }
  void TearDown() override {
    GetOptions() = Options{};
    WindowTest::TearDown();
  }

  // The window started with the tree open at the sessions folder (the last
  // folder stored), shown and active.
  MainWindow& StartAtSessions() {
    Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(temp.file("sessions")));
    return Active(Start());
  }

  // Scans the sessions folder, ticks every row and converts them, all by
  // clicks; options: what the user sets before.
  MainWindow& ScanAndConvert(const std::function<void(MainWindow&)>& options = {}) {
    MainWindow& w = StartAtSessions();
    if (options) options(w);
    Click(w.RefreshNowButton);
    Click(w.FileActionButton[0]);  // Select All
    Click(w.ConvertButton);
    return w;
  }

  // Browse, with the folder picker answering folder.
  void ChooseTargetFolder(MainWindow& w, const std::string& folder) {
    Services().browseForFolder = [folder](QWidget*, const QString&, const QString&) {
      return QString::fromStdString(folder);
    };
    QTest::mouseClick(w.FileButton, Qt::LeftButton);
    ASSERT_TRUE(w.TargetOption[1]->isChecked());
  }

  // What was shown, for a failure's output.
  std::string Shown() const {
    std::string all;
    for (const auto& m : messages) all += m.title + ": " + m.text + "\n";
    return all;
  }

  // Does act (a click that brings up a question) and answers the question
  // with a key, as the user does, once it is up. A question that does not
  // come, or that the key leaves open, fails the test within a bound; the
  // one left open is closed.
  static void AnswerNextBoxWith(Qt::Key key, const std::function<void()>& act) {
    EXPECT_TRUE(WhenShown<MessageWindow>(act, [key](MessageWindow& box) {
      QTest::keyClick(&box, key);
      // A button's letter presses it as a click, which shows it pressed first.
      if (!QTest::qWaitFor([&] { return !box.isVisible(); })) {
        ADD_FAILURE() << "the question is still open after the key";
        box.done(0);
      }
    })) << "no question came up";
  }

  static std::vector<std::string> Column(const MainWindow& w, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < w.FileList->topLevelItemCount(); ++i) {
      texts.push_back(w.FileList->topLevelItem(i)->text(column).toStdString());
    }
    return texts;
  }
};

TEST_F(FromWindowTest, SessionsOfThreeVersionsBecomeDocuments) {
  const char* versions[] = {"Cool Edit Pro 1.2", "Audition 1.5", "Audition 3.0"};
  const char* names[] = {"a old.ses", "b.middle.ses", "c new.ses"};
  std::vector<testing::RichSession> sessions;
  for (int i = 0; i < 3; ++i) {
    sessions.push_back(testing::BuildRichSession(versions[i]));
    WriteWholeFile(temp.file("sessions/") + names[i], sessions.back().bytes);
  }
  MainWindow& w = ScanAndConvert();
  EXPECT_EQ(Column(w, FileListView::Version),
            (std::vector<std::string>{"Cool Edit Pro 1.2", "Audition 1.5", "Audition 3.0"}));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().text, "There were 3 of 3 files successfully converted.");

  const char* documents[] = {"a old.sesx", "b.middle.sesx", "c new.sesx"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(versions[i]);
    const std::string doc = ReadWholeFile(temp.file("sessions/") + documents[i]);
    XmlDocument xml(doc);
    ASSERT_TRUE(xml.ok()) << xml.error();
    EXPECT_EQ(xml.values("//audioTrack/trackParameters/name"), sessions[i].trackNames);
    EXPECT_EQ(xml.count("//audioClip"), sessions[i].clips.size());
    EXPECT_NE(doc.find("<!-- Converted " + temp.file("sessions/") + names[i] + " (" + versions[i] +
                       ") -->"),
              std::string::npos);
  }
}

// Sessions as saved: the file list holds "FILE" where its size would stand,
// S is the file's length - 12.
TEST_F(FromWindowTest, SavedSessionsAreListedWithTheirVersionsAndConverted) {
  const testing::RichSession older = testing::BuildRichSession("Cool Edit Pro 2.00");
  const testing::RichSession newer = testing::BuildRichSession("Audition 3.0");
  WriteWholeFile(temp.file("sessions/older.ses"), older.bytes);
  WriteWholeFile(temp.file("sessions/newer.ses"), testing::WithFileListBeforeVersion(newer.bytes));
  ASSERT_LT(ReadWholeFile(temp.file("sessions/newer.ses")).find("LISTFILE"),
            ReadWholeFile(temp.file("sessions/newer.ses")).find("vers"));

  MainWindow& w = ScanAndConvert();
  EXPECT_EQ(Column(w, FileListView::File), (std::vector<std::string>{"newer.ses", "older.ses"}));
  EXPECT_EQ(Column(w, FileListView::Version),
            (std::vector<std::string>{"Audition 3.0", "Cool Edit Pro 2.00"}));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().text, "There were 2 of 2 files successfully converted.") << Shown();

  for (const auto& [name, session] :
       {std::pair{"older.sesx", &older}, std::pair{"newer.sesx", &newer}}) {
    SCOPED_TRACE(name);
    XmlDocument xml(ReadWholeFile(temp.file("sessions/") + name));
    ASSERT_TRUE(xml.ok()) << xml.error();
    EXPECT_EQ(xml.values("//audioTrack/trackParameters/name"), session->trackNames);
    EXPECT_EQ(xml.count("//audioClip"), session->clips.size());
    std::vector<std::string> paths = session->audioFiles;
    if (!session->videoFile.empty()) paths.insert(paths.begin(), session->videoFile);
    EXPECT_EQ(xml.values("/sesx/files/file/@absolutePath"), paths);
  }
}

// A target folder that cannot be written, the chosen one or the sessions'
// own: one message naming it before anything is asked or written.
TEST_F(FromWindowTest, AnUnwritableTargetFolderIsToldOnceBeforeTheBatch) {
  std::filesystem::create_directories(temp.file("locked"));
  for (const char* name : {"a.ses", "b.ses", "c.ses"}) {
    WriteWholeFile(temp.file("sessions/") + name, testing::RichSessionBytes("Audition 3.0"));
  }
  const struct {
    const char* what;
    bool specific;
    std::string locked;
    std::string expected;
  } cases[] = {
      {"the specific folder", true, temp.file("locked"),
       "The folder \"" + temp.file("locked") + "\" cannot be written (Permission denied)"},
      {"the source folder", false, temp.file("sessions"),
       "This source folder cannot be written, so no file was converted.\n\nChoose \"Specific "
       "Folder...\" and a folder that can be written, or untick the files in this folder:\n" +
           temp.file("sessions") + ": Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int asked = 0;
    Services().askYesNo = [&](QWidget*, const QString&, const QString&, MessageIcon, bool) {
      ++asked;
      return true;
    };
    MainWindow& w = StartAtSessions();
    Click(w.RefreshNowButton);
    ASSERT_EQ(w.FileList->topLevelItemCount(), 3);
    Click(w.FileActionButton[0]);
    if (c.specific) ChooseTargetFolder(w, temp.file("locked"));
    messages.clear();
    {
      testing::ReadOnlyFolder readOnly(c.locked);
      // Only where neither the permission bits nor dropping CAP_DAC_OVERRIDE
      // stop this process (root that may not change its capabilities).
      if (!readOnly.blocked()) GTEST_SKIP() << "no way to make a folder read-only here";
      Click(w.ConvertButton);
    }
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(messages.size(), 1u) << Shown();
    EXPECT_EQ(messages[0].title, "Convert");
    EXPECT_EQ(messages[0].text.rfind(c.expected, 0), 0u) << messages[0].text;
    EXPECT_EQ(MainWindow::GetNumberChecked(*w.FileList), 3);  // nothing converted
    EXPECT_TRUE(std::filesystem::is_empty(temp.file("locked")));
    window.reset();
  }
}

// A file that fails during a batch (here a read-only document in its way) is
// told once, in the final message, and the batch goes on.
TEST_F(FromWindowTest, AFailingFileIsToldOnlyInTheFinalMessage) {
  for (const char* name : {"a.ses", "b.ses", "c.ses"}) {
    WriteWholeFile(temp.file("sessions/") + name, testing::RichSessionBytes("Audition 3.0"));
  }
  const std::string locked = temp.file("sessions/b.sesx");
  WriteWholeFile(locked, "kept");
  ::chmod(locked.c_str(), 0444);
  Services().askOverwrite = [](QWidget*, const QString&, OverwriteAnswer&) {
    return OverwriteAnswer::YesToAll;
  };
  ScanAndConvert();
  ASSERT_EQ(messages.size(), 1u) << Shown();
  EXPECT_EQ(messages[0].text,
            "There were 2 of 3 files successfully converted.\n\n1 file could not be converted; it "
            "keeps its tick:\n" +
                temp.file("sessions/b.ses") + ": Permission denied: '" + locked + "'");
  EXPECT_EQ(ReadWholeFile(locked), "kept");
}

// A file answered No at the Overwrite question keeps its tick, as a file that
// failed does: the final message says so of each, and the ticks left are the
// two of them.
TEST_F(FromWindowTest, TheFinalMessageTellsTheFilesAnsweredNoFromThoseThatFailed) {
  const std::string good = testing::RichSessionBytes("Audition 3.0");
  WriteWholeFile(temp.file("sessions/a.ses"), good);
  WriteWholeFile(temp.file("sessions/a.sesx"), "the user's document");
  WriteWholeFile(temp.file("sessions/b.ses"), good.substr(0, good.size() / 2));
  WriteWholeFile(temp.file("sessions/c.ses"), good);
  Services().askOverwrite = DefaultServices().askOverwrite;
  MainWindow& w = StartAtSessions();
  Click(w.RefreshNowButton);
  Click(w.FileActionButton[0]);  // Select All
  EXPECT_TRUE(WhenShown<OverwriteWindow>([&] { Click(w.ConvertButton); },
                                         [](OverwriteWindow& question) {
                                           Click(question.AnswerButton[2]);  // "&No"
                                         }))
      << "no Overwrite window";
  ASSERT_EQ(messages.size(), 1u) << Shown();
  EXPECT_EQ(messages[0].text.rfind(
                "There were 1 of 3 files successfully converted.\n\n1 file was passed over at "
                "the Overwrite question: its existing document stays as it was, and the file "
                "keeps its tick.\n\n1 file could not be converted; it keeps its tick:\n" +
                    temp.file("sessions/b.ses") + ": ",
                0),
            0u)
      << messages[0].text;
  EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(ReadWholeFile(temp.file("sessions/a.sesx")), "the user's document");
}

// Sessions of the week's folders converted into one chosen folder, "Delivery":
// after the batch the count is the documents written and the ticks left are
// the files not converted, whatever the names and the answers. A batch never
// replaces a document it wrote itself: a session whose name an earlier one
// of the batch shares fails, unasked, naming the earlier source; a document
// that was there before is asked about. Cancel at the Overwrite question
// tells how many files were left. Every Overwrite question is the real
// window, answered by a click.
TEST_F(FromWindowTest, TheCountAndTheTicksAfterABatchAreTheDocumentsWrittenAndTheFilesLeft) {
  using Answer = OverwriteAnswer;
  const std::string sessions = temp.file("sessions");
  const std::string delivery = temp.file("Delivery");
  const auto source = [&](const std::string& name) { return sessions + "/" + name; };
  const auto already = [&](const std::string& name, const std::string& earlier) {
    return source(name) + ": Untitled.sesx was already written in this batch from " + earlier;
  };
  const std::string kept = "the document of an earlier day";
  // Of three "Untitled.ses", Monday's is converted and the others fail.
  const std::string mondaysStays =
      "There were 1 of 3 files successfully converted.\n\n2 files could not be converted; they "
      "keep their ticks:\n" +
      already("Tuesday/Untitled.ses", "Monday/Untitled.ses") + "\n" +
      already("Wednesday/Untitled.ses", "Monday/Untitled.ses");
  const struct {
    const char* what;
    std::vector<std::string> files;  // in the list's order
    std::vector<std::string> old;    // documents in Delivery before the batch
    std::vector<Answer> answers;     // at each Overwrite question, in turn
    std::string message;
    std::vector<bool> ticks;
    // Delivery afterwards: each document with the source that wrote it, or
    // empty for one kept as it was.
    std::map<std::string, std::string> documents;
  } cases[] = {
      {"distinct names",
       {"Monday/a.ses", "Tuesday/b.ses", "Wednesday/c.ses"},
       {},
       {},
       "There were 3 of 3 files successfully converted.",
       {false, false, false},
       {{"a.sesx", "Monday/a.ses"}, {"b.sesx", "Tuesday/b.ses"}, {"c.sesx", "Wednesday/c.ses"}}},
      {"shared names",
       {"Monday/Untitled.ses", "Tuesday/Untitled.ses", "Wednesday/Untitled.ses"},
       {},
       {},
       mondaysStays,
       {false, true, true},
       {{"Untitled.sesx", "Monday/Untitled.ses"}}},
      {"shared names, an old document there, Yes",
       {"Monday/Untitled.ses", "Tuesday/Untitled.ses", "Wednesday/Untitled.ses"},
       {"Untitled.sesx"},
       {Answer::Yes},
       mondaysStays,
       {false, true, true},
       {{"Untitled.sesx", "Monday/Untitled.ses"}}},
      {"shared names, an old document there, No then Yes",
       {"Monday/Untitled.ses", "Tuesday/Untitled.ses", "Wednesday/Untitled.ses"},
       {"Untitled.sesx"},
       {Answer::No, Answer::Yes},
       "There were 1 of 3 files successfully converted.\n\n1 file was passed over at the "
       "Overwrite question: its existing document stays as it was, and the file keeps its "
       "tick.\n\n1 file could not be converted; it keeps its tick:\n" +
           already("Wednesday/Untitled.ses", "Tuesday/Untitled.ses"),
       {true, false, true},
       {{"Untitled.sesx", "Tuesday/Untitled.ses"}}},
      {"shared names and old documents there, Yes to All",
       {"Monday/Untitled.ses", "Tuesday/Untitled.ses", "Wednesday/c.ses"},
       {"Untitled.sesx", "c.sesx"},
       {Answer::YesToAll},
       "There were 2 of 3 files successfully converted.\n\n1 file could not be converted; it "
       "keeps its tick:\n" +
           already("Tuesday/Untitled.ses", "Monday/Untitled.ses"),
       {false, true, false},
       {{"Untitled.sesx", "Monday/Untitled.ses"}, {"c.sesx", "Wednesday/c.ses"}}},
      {"old documents there, Yes then Cancel",
       {"Monday/a.ses", "Monday/b.ses", "Tuesday/c.ses", "Tuesday/d.ses", "Wednesday/e.ses"},
       {"a.sesx", "b.sesx"},
       {Answer::Yes, Answer::Cancel},
       "There were 1 of 5 files successfully converted.\n\nThe batch was cancelled at the "
       "Overwrite question: 4 files were not converted and keep their ticks.",
       {false, true, true, true, true},
       {{"a.sesx", "Monday/a.ses"}, {"b.sesx", ""}}},
      {"shared names and an old document there, Cancel after a failure",
       {"Monday/Untitled.ses", "Tuesday/Untitled.ses", "Wednesday/c.ses"},
       {"c.sesx"},
       {Answer::Cancel},
       "There were 1 of 3 files successfully converted.\n\nThe batch was cancelled at the "
       "Overwrite question: 1 file was not converted and keeps its tick.\n\n1 file could not be "
       "converted; it keeps its tick:\n" +
           already("Tuesday/Untitled.ses", "Monday/Untitled.ses"),
       {false, true, true},
       {{"Untitled.sesx", "Monday/Untitled.ses"}, {"c.sesx", ""}}},
  };
  const std::string bytes = testing::RichSessionBytes("Audition 3.0");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(sessions);
    std::filesystem::remove_all(delivery);
    std::filesystem::create_directories(delivery);
    for (const std::string& file : c.files) {
      std::filesystem::create_directories(std::filesystem::path(source(file)).parent_path());
      WriteWholeFile(source(file), bytes);
    }
    for (const std::string& document : c.old) WriteWholeFile(delivery + "/" + document, kept);
    Services().askOverwrite = DefaultServices().askOverwrite;
    messages.clear();
    MainWindow& w = StartAtSessions();
    if (!w.ScanSubfoldersCheck->isChecked()) Click(w.ScanSubfoldersCheck);
    Click(w.RefreshNowButton);
    std::vector<std::string> listed;
    for (int i = 0; i < w.FileList->topLevelItemCount(); ++i)
      listed.push_back(FileListView::RowPath(*w.FileList->topLevelItem(i)).toStdString());
    std::vector<std::string> expected;
    for (const std::string& file : c.files) expected.push_back(source(file));
    ASSERT_EQ(listed, expected);
    Click(w.FileActionButton[0]);  // Select All
    ChooseTargetFolder(w, delivery);

    std::size_t asked = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* question = qobject_cast<OverwriteWindow*>(QApplication::activeModalWidget());
      if (!question || !question->isVisible()) return;
      const std::size_t k = asked++;
      if (k >= c.answers.size()) {
        ADD_FAILURE() << "an Overwrite question nobody expected: "
                      << question->MessageLabel->text().toStdString();
        Click(question->AnswerButton[int(Answer::Cancel)]);
        return;
      }
      Click(question->AnswerButton[int(c.answers[k])]);
    });
    poll.start(10);
    Click(w.ConvertButton);
    poll.stop();
    EXPECT_EQ(asked, c.answers.size());

    ASSERT_EQ(messages.size(), 1u) << Shown();
    EXPECT_EQ(messages[0].text, c.message);
    EXPECT_EQ(Ticks(*w.FileList), c.ticks);
    std::map<std::string, std::string> documents;  // and no temporary file
    for (const auto& e : std::filesystem::directory_iterator(delivery)) {
      const std::string name = e.path().filename().string();
      const std::string doc = ReadWholeFile(e.path().string());
      std::string from;
      for (const std::string& file : c.files) {
        if (doc.find("<!-- Converted " + source(file) + " (Audition 3.0) -->") != std::string::npos)
          from = file;
      }
      if (from.empty()) {
        EXPECT_EQ(doc, kept) << name;
      }
      documents[name] = from;
    }
    EXPECT_EQ(documents, c.documents);
    window.reset();
  }
}

// A track name in the bytes of the chosen language's character set arrives in
// the document as the same characters, in UTF-8.
TEST_F(FromWindowTest, NamesReEncodedByLanguage) {
  struct Case {
    const char* language;
    const char* stored;  // five bytes in place of the first track's name
    const char* utf8;
  };
  const Case cases[] = {
      {"Western", "Caf\xE9s", "Caf\xC3\xA9s"},
      {"Japanese 1", "\x89\xB9\x8A\x79s", "\xE9\x9F\xB3\xE6\xA5\xBDs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    std::string bytes = testing::RichSessionBytes("Audition 1.5");
    bytes.replace(bytes.find("Drums"), 5, c.stored);
    WriteWholeFile(temp.file("sessions/take.ses"), bytes);
    std::filesystem::remove(temp.file("sessions/take.sesx"));
    messages.clear();
    ScanAndConvert([&](MainWindow& w) {
      Click(w.NonEnglishCheck);
      // Typing a name in the list chooses it.
      QTest::keyClicks(w.LanguageList, QString::fromLatin1(c.language));
      EXPECT_EQ(w.LanguageList->currentText(), QString::fromLatin1(c.language));
    });
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, "There were 1 of 1 files successfully converted.");
    const std::string doc = ReadWholeFile(temp.file("sessions/take.sesx"));
    EXPECT_EQ(doc.rfind("<?xml ", 0), 0u);  // no byte-order mark
    XmlDocument xml(doc);
    ASSERT_TRUE(xml.ok()) << xml.error();
    const std::vector<std::string> names = xml.values("//audioTrack/trackParameters/name");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], c.utf8);
  }
}

TEST_F(FromWindowTest, ADamagedSessionLeavesItsDocumentAsItWas) {
  const std::string good = testing::RichSessionBytes("Audition 3.0");
  WriteWholeFile(temp.file("sessions/a.ses"), good);
  // The version chunk is read, then the file ends inside a later chunk.
  WriteWholeFile(temp.file("sessions/b.ses"), good.substr(0, good.size() / 2));
  WriteWholeFile(temp.file("sessions/c.ses"), good);
  WriteWholeFile(temp.file("sessions/b.sesx"), "the user's document");
  Services().askOverwrite = [](QWidget*, const QString&, OverwriteAnswer& last) {
    last = OverwriteAnswer::Yes;
    return OverwriteAnswer::Yes;
  };
  MainWindow& w = ScanAndConvert();
  EXPECT_EQ(Column(w, FileListView::File), (std::vector<std::string>{"a.ses", "b.ses", "c.ses"}));
  EXPECT_EQ(ReadWholeFile(temp.file("sessions/b.sesx")), "the user's document");
  // The file that failed keeps its tick: the user finds it in the list.
  EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(XmlDocument(ReadWholeFile(temp.file("sessions/a.sesx"))).ok());
  EXPECT_TRUE(XmlDocument(ReadWholeFile(temp.file("sessions/c.sesx"))).ok());
  ASSERT_FALSE(messages.empty());
  const std::string& text = messages.back().text;
  EXPECT_EQ(text.rfind("There were 2 of 3 files successfully converted.\n\n"
                       "1 file could not be converted; it keeps its tick:\n" +
                           temp.file("sessions/b.ses") + ": ",
                       0),
            0u)
      << text;
  // No temporary file is left beside the documents.
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(temp.file("sessions"))) {
    left.push_back(e.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{"a.ses", "a.sesx", "b.ses", "b.sesx", "c.ses", "c.sesx"}));
}

// The reason for a damaged file reaches the final message whole: a chunk id
// that begins with a zero byte shows as \x00 and does not end the text there.
TEST_F(FromWindowTest, AChunkIdWithZeroBytesIsToldWhole) {
  WriteWholeFile(temp.file("sessions/a.ses"),
                 testing::SessionBuilder()
                     .sizedForm()  // S the file's length: the walk reaches the short last chunk
                     .header()
                     .version("Audition 3.0")
                     .chunkWithSize(std::string("\0\0\0\0", 4), 1000, "ab")
                     .bytes());
  ScanAndConvert();
  ASSERT_EQ(messages.size(), 1u) << Shown();
  EXPECT_EQ(messages[0].text,
            "There were 0 of 1 files successfully converted.\n\n1 file could not be converted; it "
            "keeps its tick:\n" +
                temp.file("sessions/a.ses") +
                ": chunk \"\\x00\\x00\\x00\\x00\" runs past the end of the file");
}

// The chosen target folder goes away during the batch: the batch stops and
// names it once, and the files not converted keep their ticks.
TEST_F(FromWindowTest, TheBatchStopsWhenItsTargetFolderIsGone) {
  const char* names[] = {"a.ses", "b.ses", "c.ses", "d.ses", "e.ses"};
  for (const char* name : names) {
    WriteWholeFile(temp.file("sessions/") + name, testing::RichSessionBytes("Audition 3.0"));
  }
  const std::string out = temp.file("out");
  std::filesystem::create_directories(out);
  int converted = 0;
  Services().importSESFile = [&](const std::string& source, std::string& version,
                                 const std::string& target, int32_t identifyOnly,
                                 const RunHooks& run) {
    const int32_t r = DefaultServices().importSESFile(source, version, target, identifyOnly, run);
    // Something else removes the folder once the first document is in it.
    if (!identifyOnly && ++converted == 1) std::filesystem::remove_all(out);
    return r;
  };
  MainWindow& w = ScanAndConvert([&](MainWindow& w) { ChooseTargetFolder(w, out); });
  ASSERT_EQ(messages.size(), 1u) << Shown();
  EXPECT_EQ(messages[0].text,
            "There were 1 of 5 files successfully converted.\n\nThe folder \"" + out +
                "\" is gone (No such file or directory), so the batch stopped; the files not "
                "converted keep their ticks.");
  EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{false, true, true, true, true}));
  EXPECT_FALSE(std::filesystem::exists(out));
  // Nothing was left beside the sessions either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.file("sessions")),
                          std::filesystem::directory_iterator()),
            5);
}

// Uses up the space of the file system that holds folder.
void FillUp(const std::string& folder) {
  const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
  const std::string block(64 * 1024, 'f');
  while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
  }
  if (fd >= 0) ::close(fd);
}

// The chosen target fills up, becomes read-only, or stops letting this
// process in, once the first document is in it: the batch stops there and
// says why once; the files not converted keep their ticks. The target is a
// small file system of its own (a tmpfs in the test thread's own mount
// namespace).
TEST_F(FromWindowTest, TheBatchStopsWhenItsTargetFillsUpOrBecomesReadOnly) {
  const char* names[] = {"a.ses", "b.ses", "c.ses", "d.ses", "e.ses"};
  for (const char* name : names) {
    WriteWholeFile(temp.file("sessions/") + name, testing::RichSessionBytes("Audition 3.0"));
  }
  const std::string out = temp.file("out");
  std::filesystem::create_directories(out);
  enum class Change { Fill, RemountReadOnly, TakeAccess };
  const struct {
    Change change;
    std::string sentence;
  } cases[] = {
      {Change::Fill, "has no room for more documents (No space left on device)"},
      {Change::RemountReadOnly, "cannot be written any more (Read-only file system)"},
      {Change::TakeAccess, "cannot be written any more (Permission denied)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    testing::ThreadTmpfs tmpfs(out, "size=1m");
    if (!tmpfs.mounted()) GTEST_SKIP() << "no mount namespace here";
    Services().askYesNo = DefaultServices().askYesNo;  // answered with keys
    std::optional<testing::ReadOnlyFolder> readOnly;
    int converted = 0;
    Services().importSESFile = [&](const std::string& source, std::string& version,
                                   const std::string& target, int32_t identifyOnly,
                                   const RunHooks& run) {
      const int32_t r = DefaultServices().importSESFile(source, version, target, identifyOnly, run);
      // Something else changes the target once the first document is in it.
      if (!identifyOnly && ++converted == 1) {
        if (c.change == Change::Fill) FillUp(out);
        if (c.change == Change::RemountReadOnly) {
          EXPECT_EQ(::mount(nullptr, out.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }
        if (c.change == Change::TakeAccess) readOnly.emplace(out);
      }
      return r;
    };
    messages.clear();
    MainWindow& w = StartAtSessions();
    Click(w.RefreshNowButton);
    Click(w.FileActionButton[0]);
    ChooseTargetFolder(w, out);
    AnswerNextBoxWith(Qt::Key_Y, [&] { Click(w.ConvertButton); });
    const bool blocked = !readOnly || readOnly->blocked();
    readOnly.reset();
    // Root that may not drop CAP_DAC_OVERRIDE passes over the folder's bits.
    if (!blocked) continue;
    ASSERT_EQ(messages.size(), 1u) << Shown();
    EXPECT_EQ(messages[0].text,
              "There were 1 of 5 files successfully converted.\n\nThe folder \"" + out + "\" " +
                  c.sentence + ", so the batch stopped; the files not converted keep their ticks.");
    EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{false, true, true, true, true}));
    std::vector<std::string> left;  // no temporary file among them
    for (const auto& e : std::filesystem::directory_iterator(out)) {
      left.push_back(e.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    const std::vector<std::string> expected = c.change == Change::Fill
                                                  ? std::vector<std::string>{"a.sesx", "filler"}
                                                  : std::vector<std::string>{"a.sesx"};
    EXPECT_EQ(left, expected);
    window.reset();
  }
}

// With documents beside their sources, a source folder that goes away, or
// that stops letting this process in, is named once and its other files are
// passed over with their ticks; the other folders go on.
TEST_F(FromWindowTest, ASourceFolderLostDuringTheBatchIsNamedOnce) {
  const char* names[] = {"s1/a.ses", "s1/b.ses", "s1/c.ses", "s2/d.ses", "s2/e.ses"};
  enum class Change { Remove, TakeAccess };
  for (Change change : {Change::Remove, Change::TakeAccess}) {
    SCOPED_TRACE(change == Change::Remove ? "removed" : "no access");
    std::filesystem::remove_all(temp.file("sessions"));
    for (const char* name : names) {
      std::filesystem::create_directories(
          std::filesystem::path(temp.file("sessions/") + name).parent_path());
      WriteWholeFile(temp.file("sessions/") + name, testing::RichSessionBytes("Audition 3.0"));
    }
    const std::string s1 = temp.file("sessions/s1");
    std::optional<testing::ReadOnlyFolder> readOnly;
    int converted = 0;
    Services().askYesNo = DefaultServices().askYesNo;
    Services().importSESFile = [&](const std::string& source, std::string& version,
                                   const std::string& target, int32_t identifyOnly,
                                   const RunHooks& run) {
      const int32_t r = DefaultServices().importSESFile(source, version, target, identifyOnly, run);
      if (!identifyOnly && ++converted == 1) {
        if (change == Change::Remove) std::filesystem::remove_all(s1);
        if (change == Change::TakeAccess) readOnly.emplace(s1);
      }
      return r;
    };
    messages.clear();
    MainWindow& w = StartAtSessions();
    if (!w.ScanSubfoldersCheck->isChecked()) Click(w.ScanSubfoldersCheck);
    Click(w.RefreshNowButton);
    ASSERT_EQ(w.FileList->topLevelItemCount(), 5);
    Click(w.FileActionButton[0]);
    AnswerNextBoxWith(Qt::Key_Y, [&] { Click(w.ConvertButton); });
    const bool blocked = !readOnly || readOnly->blocked();
    readOnly.reset();
    if (!blocked) GTEST_SKIP() << "no way to make a folder read-only here";
    const std::string sentence = change == Change::Remove
                                     ? "\" is gone (No such file or directory)"
                                     : "\" cannot be written any more (Permission denied)";
    ASSERT_EQ(messages.size(), 1u) << Shown();
    EXPECT_EQ(messages[0].text,
              "There were 3 of 5 files successfully converted.\n\nThe source folder \"" + s1 +
                  sentence + "; its files were not converted and keep their ticks.");
    EXPECT_EQ(Ticks(*w.FileList), (std::vector<bool>{false, true, true, false, false}));
    EXPECT_TRUE(std::filesystem::exists(temp.file("sessions/s2/d.sesx")));
    EXPECT_TRUE(std::filesystem::exists(temp.file("sessions/s2/e.sesx")));
    window.reset();
  }
}

}  // namespace
}  // namespace karvel
