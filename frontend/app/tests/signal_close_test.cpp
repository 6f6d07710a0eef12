// A signal to end (SIGTERM, SIGINT, SIGHUP) closes the window as a user's
// close would: the settings are saved, a batch finishes the document at hand
// and leaves no temporary file, and an open dialog does not hold it up.
#include "frontend/app/signal_close.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "frontend/dialogs/message_window.h"
#include "frontend/main_window/about_window.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "frontend/services/window_services.h"
#include "platform/options.h"
#include "testing/session_fixtures.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::WriteWholeFile;

// Raises the signal once, as soon as a modal dialog that opened() accepts is
// open (looked at whenever events run, while the window lives).
void RaiseWhenOpen(QWidget& window, int signal, std::function<bool(QWidget& dialog)> opened) {
  auto* timer = new QTimer(&window);
  QObject::connect(timer, &QTimer::timeout, [timer, signal, opened = std::move(opened)] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !opened(*dialog)) return;
    timer->stop();
    timer->deleteLater();
    std::raise(signal);
  });
  timer->start(5);
}

class SignalTest : public testing::WindowTest {
 protected:
  void TearDown() override {
    GetOptions() = Options{};
    WindowTest::TearDown();
  }

  // The names in a folder, hidden ones too.
  std::vector<std::string> Entries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // a.ses, b.ses and c.ses in the folder "sessions".
  void PutSessions() {
    std::filesystem::create_directories(temp.file("sessions"));
    for (const char* name : {"a.ses", "b.ses", "c.ses"}) {
      WriteWholeFile(temp.file("sessions/") + name, testing::RichSessionBytes("Audition 3.0"));
    }
  }

  // The window started with the tree open at a folder of the test (the last
  // folder stored), shown and active.
  MainWindow& StartAt(const std::string& folder) {
    Store(QStringLiteral("PATHS/LastDir"), QString::fromStdString(temp.file(folder)));
    return Active(Start());
  }

  // What was shown, for a failure's output.
  std::string Shown() const {
    std::string all;
    for (const auto& m : messages) all += m.title + ": " + m.text + "\n";
    return all;
  }
};

TEST_F(SignalTest, EachSignalClosesTheWindowAndSavesTheSettings) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(SettingsFile().toStdString());
    MainWindow& w = Start();
    ASSERT_TRUE(ShowActive(w));
    SignalCloser closer(w);
    ASSERT_TRUE(closer.Installed());
    Click(w.AutoRefreshCheck);
    ASSERT_TRUE(w.AutoRefreshCheck->isChecked());
    std::raise(signal);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }));
    EXPECT_EQ(Stored(QStringLiteral("SETTINGS/AutoRefresh")), QStringLiteral("1"));
  }
}

// The About window (or any question) open when the signal comes is
// dismissed, and the window closes.
TEST_F(SignalTest, AnOpenDialogDoesNotHoldTheCloseUp) {
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  SignalCloser closer(w);
  bool aboutOpen = false;
  RaiseWhenOpen(w, SIGTERM, [&](QWidget& dialog) {
    aboutOpen = qobject_cast<AboutWindow*>(&dialog) != nullptr;
    return aboutOpen;
  });
  // Help > About from the keyboard; modal until the signal dismisses it.
  QTest::keyClick(&w, Qt::Key_H, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }));
  EXPECT_TRUE(aboutOpen);
  EXPECT_TRUE(QFileInfo::exists(SettingsFile()));
}

// A signal while the batch asks "Are you sure you wish to proceed?" ends the
// program there: the question is dismissed, no file is touched, the settings
// are saved, and no final count waits for a click.
TEST_F(SignalTest, ASignalDuringTheQuestionEndsTheProgramWithoutAFinalBox) {
  PutSessions();
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(SettingsFile().toStdString());
    Services().askYesNo = DefaultServices().askYesNo;  // the real question box
    MainWindow& w = StartAt("sessions");
    SignalCloser closer(w);
    Click(w.RefreshNowButton);
    Click(w.FileActionButton[0]);  // Select All
    ASSERT_EQ(MainWindow::GetNumberChecked(*w.FileList), 3);
    messages.clear();
    QString asked;
    RaiseWhenOpen(w, signal, [&](QWidget& dialog) {
      if (auto* box = qobject_cast<MessageWindow*>(&dialog)) asked = box->MessageLabel->text();
      return !asked.isEmpty();
    });
    Click(w.ConvertButton);

    EXPECT_TRUE(asked.endsWith(QStringLiteral("Are you sure you wish to proceed?")))
        << asked.toStdString();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(messages.empty()) << Shown();
    EXPECT_EQ(MainWindow::GetNumberChecked(*w.FileList), 3);
    EXPECT_EQ(Entries(temp.file("sessions")),
              (std::vector<std::string>{"a.ses", "b.ses", "c.ses"}));
    EXPECT_EQ(Stored(QStringLiteral("PATHS/LastDir")),
              QString::fromStdString(temp.file("sessions")));
  }
}

// During a batch the document being written is finished, the batch stops
// before the next file, no temporary file is left, and the settings are
// saved; nobody is asked to read a final count.
TEST_F(SignalTest, ABatchFinishesTheDocumentAtHandAndStops) {
  PutSessions();
  Services().askYesNo = [](QWidget*, const QString&, const QString&, MessageIcon, bool) {
    return true;
  };
  int converted = 0;
  Services().importSESFile = [&](const std::string& source, std::string& version,
                                 const std::string& target, int32_t identifyOnly,
                                 const RunHooks& run) {
    if (!identifyOnly && ++converted == 1) std::raise(SIGTERM);
    return DefaultServices().importSESFile(source, version, target, identifyOnly, run);
  };
  MainWindow& w = StartAt("sessions");
  SignalCloser closer(w);
  Click(w.RefreshNowButton);
  Click(w.FileActionButton[0]);
  messages.clear();
  Click(w.ConvertButton);

  EXPECT_EQ(converted, 1);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(messages.empty()) << Shown();
  EXPECT_EQ(Stored(QStringLiteral("PATHS/LastDir")), QString::fromStdString(temp.file("sessions")));
  EXPECT_EQ(Entries(temp.file("sessions")),
            (std::vector<std::string>{"a.ses", "a.sesx", "b.ses", "c.ses"}));
  testing::XmlDocument xml(testing::ReadWholeFile(temp.file("sessions/a.sesx")));
  EXPECT_TRUE(xml.ok()) << xml.error();
}

// A scan of a large tree stops at the next folder, and the window closes.
TEST_F(SignalTest, AScanStopsAtTheNextFolder) {
  for (int i = 0; i < 5; ++i) {
    const std::string folder = temp.file("tree/sub" + std::to_string(i));
    std::filesystem::create_directories(folder);
    WriteWholeFile(folder + "/take.ses", testing::RichSessionBytes("Audition 3.0"));
  }
  int identified = 0;
  Services().importSESFile = [&](const std::string& source, std::string& version,
                                 const std::string& target, int32_t identifyOnly,
                                 const RunHooks& run) {
    if (identifyOnly && ++identified == 1) std::raise(SIGINT);
    return DefaultServices().importSESFile(source, version, target, identifyOnly, run);
  };
  MainWindow& w = StartAt("tree");
  SignalCloser closer(w);
  Click(w.ScanSubfoldersCheck);
  Click(w.RefreshNowButton);
  EXPECT_EQ(identified, 1);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(Stored(QStringLiteral("PATHS/LastDir")), QString::fromStdString(temp.file("tree")));
}

}  // namespace
}  // namespace karvel
