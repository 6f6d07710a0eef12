/*
 * Checks how the window's settings move to and from an INI store. ReadSettings and WriteSettings
 * are first tested directly on a QSettings file in a fresh temporary folder. The whole window is
 * then started through the fixture's Start, which reads the keys put there by Store, and closed,
 * which writes them back for Stored to read. Damaged, out-of-range or random content must fall
 * back to defaults without a message. A store that cannot be written must give exactly one
 * message, and the window still closes. TwipScale's conversion of twips to pixels is checked to
 * saturate rather than overflow.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <random>

#include "frontend/main_window/check_list_view.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/stored_settings.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "platform/options.h"

namespace karvel {
namespace {

using testing::TempDir;
using testing::WindowTest;
using testing::WriteWholeFile;

// Each stored text, and what it reads as.
TEST(StoredSettings, ValuesReadTolerantly) {
  // One stored key and its text, with a predicate that checks the parsed StoredSettings; the
  // std::function lets each case look at a different field.
  struct Case {
    const char* key;
    const char* stored;
    std::function<bool(const StoredSettings&)> check;
  };
  // Worked bounds: "1234,5" reads as 0, so decimals need a point. Language keeps -1 to 11, and 12
  // or -2 give 0. FileFilter 70000, beyond int16, gives the default 1022. ColWidthBytes keeps 15
  // to 10875 inclusive; 14, 10876, 0, negatives and 1e308 leave no width, so the list sizes that
  // column itself.
  const std::vector<Case> cases = {
      {"WINDOW/Top", "1234.5", [](auto& s) { return s.Top == 1234.5; }},
      {"WINDOW/Top", "1234,5", [](auto& s) { return s.Top == 0; }},
      {"WINDOW/Left", "-600", [](auto& s) { return s.Left == -600; }},
      {"WINDOW/Left", "nan", [](auto& s) { return s.Left == 0; }},
      {"SETTINGS/Target", "1", [](auto& s) { return s.Target == 1; }},
      {"SETTINGS/Target", "2", [](auto& s) { return s.Target == 0; }},
      {"SETTINGS/AutoRefresh", " 1 ", [](auto& s) { return s.AutoRefresh == 1; }},
      {"SETTINGS/AutoRefresh", "yes", [](auto& s) { return s.AutoRefresh == 0; }},
      {"SETTINGS/Language", "12", [](auto& s) { return s.Language == 0; }},
      {"SETTINGS/Language", "11", [](auto& s) { return s.Language == 11; }},
      {"SETTINGS/Language", "-1", [](auto& s) { return s.Language == -1; }},
      {"SETTINGS/Language", "-2", [](auto& s) { return s.Language == 0; }},
      {"SETTINGS/Language", "3.5", [](auto& s) { return s.Language == 0; }},
      {"SETTINGS/FileFilter", "512", [](auto& s) { return s.FileFilter == 512; }},
      {"SETTINGS/FileFilter", "1", [](auto& s) { return s.FileFilter == 1; }},
      {"SETTINGS/FileFilter", "70000", [](auto& s) { return s.FileFilter == 1022; }},
      {"SETTINGS/ColWidthBytes", "2000.25", [](auto& s) { return s.ColWidths[4] == 2000.25; }},
      {"SETTINGS/ColWidthBytes", "-5", [](auto& s) { return !s.ColWidths[4]; }},
      // Widths the list cannot show: none stored, so the list fits the column.
      {"SETTINGS/ColWidthBytes", "1e308", [](auto& s) { return !s.ColWidths[4]; }},
      {"SETTINGS/ColWidthBytes", "0", [](auto& s) { return !s.ColWidths[4]; }},
      {"SETTINGS/ColWidthBytes", "14", [](auto& s) { return !s.ColWidths[4]; }},
      {"SETTINGS/ColWidthBytes", "10876", [](auto& s) { return !s.ColWidths[4]; }},
      {"SETTINGS/ColWidthBytes", "15", [](auto& s) { return s.ColWidths[4] == 15; }},
      {"SETTINGS/ColWidthBytes", "10875", [](auto& s) { return s.ColWidths[4] == 10875; }},
      {"WINDOW/Left", "-99999999999", [](auto& s) { return s.Left == -99999999999.0; }},
      {"SETTINGS/DontUseSESPathNames", "True", [](auto& s) { return s.DontUseSESPathNames; }},
      {"SETTINGS/DontUseSESPathNames", "false", [](auto& s) { return !s.DontUseSESPathNames; }},
      {"SETTINGS/DontUseSESPathNames", "maybe", [](auto& s) { return !s.DontUseSESPathNames; }},
      {"PATHS/LastDir", "/some/where", [](auto& s) { return s.LastDir == "/some/where"; }},
  };
  // Each case gets its own folder and file, so no key from an earlier case can leak into the read.
  for (const Case& c : cases) {
    TempDir temp;
    QSettings store(QString::fromStdString(temp.file("s.ini")), QSettings::IniFormat);
    store.setValue(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
    // "/prog" is the same folder argument that DefaultSettings takes in the next test.
    EXPECT_TRUE(c.check(ReadSettings(store, QStringLiteral("/prog"))))
        << c.key << " = " << c.stored;
  }
}

// WriteSettings returns an empty string on success, writes decimals with a point, trims the spaces
// round TargDir and spells a false flag as "False".
TEST(StoredSettings, WrittenWithPointsAndOnlyTheirKeys) {
  TempDir temp;
  const QString file = QString::fromStdString(temp.file("s.ini"));
  StoredSettings s = DefaultSettings(QStringLiteral("/prog"));
  s.Top = 1234.5;
  s.ColWidths = {3345.75, 2880, 1500, 1800, 1500};
  s.TargDir = QStringLiteral("  /target  ");
  {
    QSettings store(file, QSettings::IniFormat);
    // An extra key put in beforehand; the count of 16 keys after the write expects WriteSettings
    // to leave only its own keys.
    store.setValue(QStringLiteral("SETTINGS/Stale"), 1);
    ASSERT_EQ(WriteSettings(store, s), QString());
  }
  QSettings store(file, QSettings::IniFormat);
  EXPECT_EQ(store.value(QStringLiteral("WINDOW/Top")).toString(), QStringLiteral("1234.5"));
  EXPECT_EQ(store.value(QStringLiteral("SETTINGS/ColWidthFolder")).toString(),
            QStringLiteral("3345.75"));
  EXPECT_EQ(store.value(QStringLiteral("PATHS/TargDir")).toString(), QStringLiteral("/target"));
  EXPECT_EQ(store.value(QStringLiteral("SETTINGS/DontUseSESPathNames")).toString(),
            QStringLiteral("False"));
  EXPECT_EQ(store.allKeys().size(), 16);
  // Reading the written text back gives the same double, so the point format round-trips.
  EXPECT_EQ(ReadSettings(store, QStringLiteral("/prog")).Top, 1234.5);
}

// Everything the user set comes back at the next start.
TEST_F(WindowTest, SettingsSurviveARestart) {
  const QString target = Folder() + QStringLiteral("/out");
  QDir().mkpath(target);
  // The last folder exists, so that the start-up scan of Auto Refresh keeps it.
  QDir().mkpath(Folder() + QStringLiteral("/sessions"));
  {
    MainWindow& w = Start();
    // At 96 dpi, with 1440 twips to the inch, 1500 and 750 twips are 100 and 50 pixels.
    w.move(w.Twips().Px(1500), w.Twips().Px(750));
    w.LastDir = Folder() + QStringLiteral("/sessions");
    w.TargetTextBox->setText(target);
    w.TargetOption[1]->setChecked(true);
    w.AutoRefreshCheck->setChecked(true);
    w.ScanSubfoldersCheck->setChecked(true);
    w.LanguageList->setCurrentIndex(11);
    w.NonEnglishCheck->setChecked(true);
    w.NoPathNamesCheck->setChecked(true);
    w.TickSessionTypes(512);
    w.FileList->setColumnWidth(FileListView::File, w.Twips().Px(4500));
    // Closing writes every field; FileFilter is checked in the file itself before the second
    // start.
    w.close();
  }
  EXPECT_EQ(Stored(QStringLiteral("SETTINGS/FileFilter")), QStringLiteral("512"));
  // Cleared so that the check after the restart proves the option was set from the stored value,
  // not left over from the first window.
  GetOptions().DontUseSESPathNames = false;

  MainWindow& w = Start();
  EXPECT_EQ(w.pos(), QPoint(w.Twips().Px(1500), w.Twips().Px(750)));
  EXPECT_EQ(w.LastDir, Folder() + QStringLiteral("/sessions"));
  EXPECT_EQ(w.TargetTextBox->text(), target);
  EXPECT_TRUE(w.TargetOption[1]->isChecked());
  EXPECT_TRUE(w.AutoRefreshCheck->isChecked());
  // With Auto Refresh on, Refresh Now is disabled.
  EXPECT_FALSE(w.RefreshNowButton->isEnabled());
  EXPECT_TRUE(w.ScanSubfoldersCheck->isChecked());
  EXPECT_EQ(w.LanguageList->currentIndex(), 11);
  EXPECT_TRUE(w.NonEnglishCheck->isChecked());
  EXPECT_TRUE(w.LanguageList->isEnabled());
  EXPECT_TRUE(w.NoPathNamesCheck->isChecked());
  EXPECT_TRUE(GetOptions().DontUseSESPathNames);
  EXPECT_EQ(w.TickedSessionTypes(), 512);
  EXPECT_EQ(w.FileList->columnWidth(FileListView::File), w.Twips().Px(4500));
  w.close();
  // Cleared again so later tests start with the global option off.
  GetOptions().DontUseSESPathNames = false;
}

TEST_F(WindowTest, DamagedAndOutOfRangeValuesTakeTheirDefaults) {
  // Each damaged value has a fallback: "twelve" for Top reads as 0, Target 7 gives the first
  // option, Language 12 gives 0, and a TargDir that no longer exists gives the program folder.
  Store(QStringLiteral("WINDOW/Top"), QStringLiteral("twelve"));
  Store(QStringLiteral("PATHS/TargDir"), Folder() + QStringLiteral("/deleted since"));
  Store(QStringLiteral("SETTINGS/Target"), QStringLiteral("7"));
  Store(QStringLiteral("SETTINGS/Language"), QStringLiteral("12"));
  Store(QStringLiteral("SETTINGS/ColWidthFolder"), QStringLiteral("100"));
  MainWindow& w = Start();
  EXPECT_EQ(w.pos().y(), 0);
  EXPECT_EQ(w.TargetTextBox->text(), Folder());
  EXPECT_TRUE(w.TargetOption[0]->isChecked());
  EXPECT_EQ(w.LanguageList->currentIndex(), 0);
  // The Folder column is never narrower than 315 twips.
  EXPECT_GE(w.FileList->columnWidth(FileListView::Folder), w.Twips().Px(315));
  // The 100-twip Folder width is raised to at least 315 twips, yet the column still does not take
  // its 3350-twip default.
  EXPECT_LT(w.FileList->columnWidth(FileListView::Folder), w.Twips().Px(3350));
  w.close();
  // On close the fallbacks, not the damaged texts, are written back.
  EXPECT_EQ(Stored(QStringLiteral("PATHS/TargDir")), Folder());
  EXPECT_EQ(Stored(QStringLiteral("SETTINGS/Language")), QStringLiteral("0"));
}

// A stored place where the window would lie off every screen gives the
// default place; one where any of it shows is kept. Nothing overflows the
// conversion to pixels.
TEST_F(WindowTest, PlacesOffEveryScreenTakeTheDefault) {
  const struct {
    const char *left, *top;
    // Left and top are in twips. Huge values and plus or minus 1e308 give (0,0), and so does 90000
    // twips, which is 6000 pixels to the right. -1500 is kept as -100 pixels, because part of the
    // 15360-twip-wide window still shows.
    QPoint expected;  // pixels at 96 dpi
  } cases[] = {
      {"-99999999999", "0", {0, 0}}, {"0", "-99999999999", {0, 0}}, {"1e308", "1e308", {0, 0}},
      {"-1e308", "-1e308", {0, 0}},  {"-30000", "-30000", {0, 0}},  {"90000", "0", {0, 0}},
      {"1500", "750", {100, 50}},    {"-1500", "0", {-100, 0}},
  };
  // The expected pixels assume 96 dpi, so the test stops at once on any other scale.
  ASSERT_EQ(TwipScale::OfScreen().Dpi(), 96.0);
  for (const auto& c : cases) {
    Store(QStringLiteral("WINDOW/Left"), QString::fromLatin1(c.left));
    Store(QStringLiteral("WINDOW/Top"), QString::fromLatin1(c.top));
    MainWindow& w = Start();
    EXPECT_EQ(w.pos(), c.expected) << c.left << ", " << c.top;
    window.reset();
  }
}

TEST(TwipScale, SaturatesInsteadOfOverflowing) {
  const TwipScale t(96);
  // 1440 twips are one inch, so 96 pixels at 96 dpi. Values beyond the range clamp to plus or
  // minus kMostPixels, and NaN gives 0.
  EXPECT_EQ(t.Px(1440), 96);
  EXPECT_EQ(t.Px(-99999999999.0), -TwipScale::kMostPixels);
  EXPECT_EQ(t.Px(1e308), TwipScale::kMostPixels);
  EXPECT_EQ(t.Px(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST_F(WindowTest, LanguageMinusOneLeavesNoneSelected) {
  // -1 is the one negative Language that is kept: the list shows no entry selected, and -1 is
  // written back on close.
  Store(QStringLiteral("SETTINGS/Language"), QStringLiteral("-1"));
  MainWindow& w = Start();
  EXPECT_EQ(w.LanguageList->currentIndex(), -1);
  w.close();
  EXPECT_EQ(Stored(QStringLiteral("SETTINGS/Language")), QStringLiteral("-1"));
}

// The settings file holds 4 KiB of random bytes.
void PutRandomBytes(const QString& file) {
  // The fixed seed gives the same 4096 bytes on every run, so a failure repeats.
  std::mt19937 noise(29);
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>(noise() & 0xFF));
  QDir().mkpath(QFileInfo(file).path());
  WriteWholeFile(file.toStdString(), bytes);
}

// A settings file of random bytes: the start takes the defaults, the close
// writes whole sections without a word, and the next start reads them.
TEST_F(WindowTest, ASettingsFileOfRandomBytesIsReplacedWithoutAMessage) {
  PutRandomBytes(SettingsFile());
  {
    MainWindow& w = Start();
    ASSERT_TRUE(ShowActive(w));
    EXPECT_TRUE(w.TargetOption[0]->isChecked());
    EXPECT_EQ(w.TickedSessionTypes(), kAllSessionTypes);
    Click(w.ScanSubfoldersCheck);
    PressKey(Qt::Key_Escape);  // closes the window
    EXPECT_FALSE(w.isVisible());
  }
  // Any message at all fails the test, since the random file must be replaced silently.
  for (const auto& m : messages) ADD_FAILURE() << m.title << ": " << m.text;
  // The close wrote whole, readable sections: the newly ticked box and the default target are both
  // there.
  EXPECT_EQ(Stored(QStringLiteral("SETTINGS/ScanSubfolders")), QStringLiteral("1"));
  EXPECT_EQ(Stored(QStringLiteral("PATHS/TargDir")), Folder());
  MainWindow& w = Start();
  EXPECT_TRUE(w.ScanSubfoldersCheck->isChecked());
}

// The store's complaint about the damaged content does not hide that the new
// file could not be written beside it.
TEST_F(WindowTest, ADamagedSettingsFileThatCannotBeReplacedIsReported) {
  PutRandomBytes(SettingsFile());
  MainWindow& w = Start();
  ASSERT_TRUE(ShowActive(w));
  {
    // The store already objects to the damaged content. Making the config folder read-only makes
    // the write fail as well, and the single message must report that failed write.
    testing::ReadOnlyFolder readOnly(temp.file("config"));
    // Where the folder cannot be made read-only, the write would succeed and there would be
    // nothing to report.
    if (!readOnly.blocked()) GTEST_SKIP() << "no way to make a folder read-only here";
    // Esc closes the window inside the scope, so the save is tried while the folder is still
    // read-only.
    PressKey(Qt::Key_Escape);
  }
  EXPECT_FALSE(w.isVisible());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Access to the settings file \"" + SettingsFile().toStdString() +
                                  "\" failed (Permission denied) and the current Karvel "
                                  "settings could not be saved.");
}

// A store that cannot be written: one message naming the file and the
// system's reason, and the window closes all the same.
TEST_F(WindowTest, AFailedSaveIsReportedAndTheWindowCloses) {
  const struct {
    const char* what;
    std::string file;
    std::string reason;
  } cases[] = {
      {"a file where its folder should be", temp.file("blocker/Karvel.ini"), "Not a directory"},
      {"a folder where the file should be", temp.file("folder/Karvel.ini"), "Is a directory"},
  };
  // A plain file named blocker makes "blocker/Karvel.ini" fail with "Not a directory", and a
  // folder named Karvel.ini makes the write fail with "Is a directory"; the message must carry
  // these system reasons.
  WriteWholeFile(temp.file("blocker"), "a file where a folder should be");
  std::filesystem::create_directories(temp.file("folder/Karvel.ini"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    // Built by hand rather than through Start so that settingsFile can point at the blocked path;
    // presentAbout does nothing, so no About window is shown.
    MainWindowSetup setup;
    setup.settingsFile = QString::fromStdString(c.file);
    setup.programFolder = Folder();
    setup.presentAbout = [](QDialog&) {};
    window = std::make_unique<MainWindow>(std::move(setup));
    // Startup runs before the window is shown and activated, so Esc then reaches the window and
    // its close tries the save.
    window->Startup();
    ASSERT_TRUE(ShowActive(*window));
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "For Information...");
    EXPECT_EQ(messages[0].text, "Access to the settings file \"" + c.file + "\" failed (" +
                                    c.reason +
                                    ") and the current Karvel settings could not be saved.");
  }
}

}  // namespace
}  // namespace karvel
