// A signal to end (SIGTERM, SIGINT, SIGHUP) closes the window as a user's
// close would: the settings are saved, a batch finishes the document at hand
// and leaves no temporary file, and an open dialog does not hold it up.
#include "frontend/signal_close.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "foldertree/folder_tree.h"
#include "frontend/tests/window_fixture.h"
#include "frontend/window_services.h"
#include "platform/options.h"
#include "testing/session_fixtures.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

using testing::WriteWholeFile;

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
};

TEST_F(SignalTest, EachSignalClosesTheWindowAndSavesTheSettings) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(SettingsFile().toStdString());
    MainWindow& w = Start();
    w.show();
    SignalCloser closer(w);
    ASSERT_TRUE(closer.Installed());
    w.AutoRefreshCheck->setChecked(true);
    std::raise(signal);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }));
    EXPECT_EQ(Stored(QStringLiteral("SETTINGS/AutoRefresh")), QStringLiteral("1"));
  }
}

// The About window (or any question) open when the signal comes is
// dismissed, and the window closes.
TEST_F(SignalTest, AnOpenDialogDoesNotHoldTheCloseUp) {
  MainWindow& w = Start();
  w.show();
  SignalCloser closer(w);
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  w.mnuHelpAbout->trigger();  // modal until the signal dismisses it
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }));
  EXPECT_TRUE(QFileInfo::exists(SettingsFile()));
}

// During a batch the document being written is finished, the batch stops
// before the next file, no temporary file is left, and the settings are
// saved; nobody is asked to read a final count.
TEST_F(SignalTest, ABatchFinishesTheDocumentAtHandAndStops) {
  std::filesystem::create_directories(temp.file("sessions"));
  for (const char* name : {"a.ses", "b.ses", "c.ses"}) {
    WriteWholeFile(temp.file("sessions/") + name, testing::RichSessionBytes("Audition 3.0"));
  }
  Services().askYesNo = [](QWidget*, const QString&, const QString&, MessageIcon, bool) {
    return true;
  };
  int converted = 0;
  Services().importSESFile = [&](const std::string& source, std::string& version,
                                 const std::string& target, int32_t identifyOnly) {
    if (!identifyOnly && ++converted == 1) std::raise(SIGTERM);
    return DefaultServices().importSESFile(source, version, target, identifyOnly);
  };
  MainWindow& w = Start();
  w.show();
  SignalCloser closer(w);
  w.GoToLastItem(QString::fromStdString(temp.file("sessions")));
  w.RefreshNowButton->click();
  w.FileActionButton_Click(0);
  messages.clear();
  w.ConvertButton->click();

  EXPECT_EQ(converted, 1);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(messages.empty());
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
                                 const std::string& target, int32_t identifyOnly) {
    if (identifyOnly && ++identified == 1) std::raise(SIGINT);
    return DefaultServices().importSESFile(source, version, target, identifyOnly);
  };
  MainWindow& w = Start();
  w.show();
  SignalCloser closer(w);
  w.ScanSubfoldersCheck->setChecked(true);
  w.GoToLastItem(QString::fromStdString(temp.file("tree")));
  w.RefreshNowButton->click();
  EXPECT_EQ(identified, 1);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(Stored(QStringLiteral("PATHS/LastDir")), QString::fromStdString(temp.file("tree")));
}

}  // namespace
}  // namespace karvel
