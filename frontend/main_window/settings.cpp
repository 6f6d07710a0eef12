// LoadSettings and SaveSettings: the stored settings applied to the window's
// controls at start-up, and gathered from them when the window closes.

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <cmath>

#include "foldertree/local_path.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/main_window.h"
#include "frontend/main_window/stored_settings.h"
#include "frontend/services/program_info.h"
#include "platform/hooks.h"
#include "platform/options.h"

namespace karvel {

namespace {

// An empty settingsFile selects the user's default store; LoadSettings and SaveSettings both go
// through here, so they read and write the same file.
QString SettingsFileOf(const MainWindowSetup& setup) {
  return setup.settingsFile.isEmpty() ? DefaultSettingsFile() : setup.settingsFile;
}

}  // namespace

// A place where the window would lie off every screen (a stored value far
// out, or a screen that is gone) gives the default place, 0, 0.
void MainWindow::MoveToStoredPlace(double left, double top) {
  // Twips are 1440 to the inch: at 96 dpi a Left of 1440 gives x = 96 pixels. These values only
  // bound the place before Px converts it.
  const double x = left * twips_.Dpi() / 1440, y = top * twips_.Dpi() / 1440;
  bool onScreen = false;
  // A value past kMostPixels skips the screen test and leaves onScreen false, so the window goes
  // to 0, 0.
  if (std::abs(x) < TwipScale::kMostPixels && std::abs(y) < TwipScale::kMostPixels) {
    const QRect place(QPoint(twips_.Px(left), twips_.Px(top)), frameGeometry().size());
    for (const QScreen* screen : QGuiApplication::screens()) {
      onScreen = onScreen || screen->geometry().intersects(place);
    }
  }
  if (onScreen) {
    move(twips_.Px(left), twips_.Px(top));
  } else {
    move(0, 0);
  }
}

void MainWindow::LoadSettings() {
  QSettings store(SettingsFileOf(setup_), QSettings::IniFormat);
  const StoredSettings s = ReadSettings(store, setup_.programFolder);

  MoveToStoredPlace(s.Left, s.Top);
  LastDir = s.LastDir;
  // ReadSettings keeps Target at 0 or 1, so the index stays within the two options.
  TargetOption[s.Target]->setChecked(true);
  AutoRefreshCheck->setChecked(s.AutoRefresh == 1);
  // Refresh Now can be used only while auto refresh is off.
  RefreshNowButton->setEnabled(s.AutoRefresh != 1);
  ScanSubfoldersCheck->setChecked(s.ScanSubfolders == 1);
  // After ReadSettings, Language lies from -1 to 11; -1 leaves the list with no selection.
  LanguageList->setCurrentIndex(s.Language);
  SetTargetFolder(IsLocalFolder(s.TargDir) ? s.TargDir : setup_.programFolder);
  FileFilter = s.FileFilter;
  const std::array<int, 5> fitted = FileList->FittedColumnWidths();
  // A column without a usable stored width takes the width the list fits to its font, converted to
  // twips.
  for (int i = 0; i < 5; ++i) ColWidths[i] = s.ColWidths[i].value_or(twips_.ToTwips(fitted[i]));
  NonEnglishCheck->setChecked(s.NonEnglish == 1);
  // An unticked box leaves the list's enabled state as it is.
  if (s.NonEnglish == 1) LanguageList->setEnabled(true);
  GetOptions().DontUseSESPathNames = s.DontUseSESPathNames;
  NoPathNamesCheck->setChecked(s.DontUseSESPathNames);
}

void MainWindow::SaveSettings() {
  StoredSettings s;
  s.Top = twips_.ToTwips(pos().y());
  s.Left = twips_.ToTwips(pos().x());
  s.LastDir = LastDir;
  s.TargDir = TargetFolder().trimmed();
  // Any state other than the first option ticked stores 1.
  s.Target = TargetOption[0]->isChecked() ? 0 : 1;
  s.AutoRefresh = AutoRefreshCheck->isChecked() ? 1 : 0;
  s.ScanSubfolders = ScanSubfoldersCheck->isChecked() ? 1 : 0;
  s.Language = LanguageList->currentIndex();
  // The member is refreshed from the ticks so that it agrees with what is stored.
  FileFilter = TickedSessionTypes();
  s.FileFilter = FileFilter;
  for (int i = 0; i < 5; ++i) s.ColWidths[i] = twips_.ToTwips(FileList->header()->sectionSize(i));
  s.NonEnglish = NonEnglishCheck->isChecked() ? 1 : 0;
  s.DontUseSESPathNames = NoPathNamesCheck->isChecked();

  const QString file = SettingsFileOf(setup_);
  QSettings store(file, QSettings::IniFormat);
  const QString failure = WriteSettings(store, s);
  // WriteSettings returns a reason only when the file was not replaced, and only then is the user
  // told.
  if (!failure.isEmpty()) {
    ShowMessage("For Information...",
                QStringLiteral("Access to the settings file \"%1\" failed (%2) and the current %3 "
                               "settings could not be saved.")
                    .arg(file, failure, kProgramTitle)
                    .toStdString(),
                MessageIcon::Information);
  }
}

}  // namespace karvel
