// Takes pictures of the program: writes a folder of sample sessions, starts
// the program on them with settings of its own, and saves PNGs of the main
// window, the About window, the file list sorted by size, the tree opened
// at a folder many levels deep with the list of its sessions, the Overwrite
// window asking about targets of about 1,000 and 3,000 characters and about
// a name holding U+202E, and the final message of a batch (its details
// closed and open) in which failed twelve sessions of a long folder, eleven
// of an archive folder of about 70 characters (the whole screen, its size in
// the picture's name), sessions named in Hebrew, and thirty sessions in three
// folders with the list sorted by File; and the message about fourteen
// source folders that cannot be written, with its details; the final
// message of a week's "Untitled.ses" sessions converted into one folder, and
// of a batch cancelled at the Overwrite question; the question before a
// batch.
//
//   karvel_screenshots <output folder> <work folder> [sized]
//
// With "sized", only the pictures whose look depends on the screen's size.
// Run it under an X server (scripts/screenshots starts one). The work folder
// gets the sample sessions and the settings file.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foldertree/folder_tree.h"
#include "frontend/app/program.h"
#include "frontend/batch/batch_messages.h"
#include "frontend/dialogs/message_window.h"
#include "frontend/dialogs/overwrite_window.h"
#include "frontend/dialogs/twips.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/services/program_info.h"
#include "frontend/services/window_services.h"
#include "platform/hooks.h"
#include "reader/import_ses.h"
#include "testing/session_fixtures.h"
#include "testing/test_files.h"

namespace {

using karvel::FileListView;
using karvel::MainWindow;

// Lets the window system draw what is pending.
void Settle() {
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
  }
}

bool Save(QWidget& widget, const QString& path) {
  Settle();
  const bool saved = widget.grab().save(path);
  std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
  return saved;
}

// One session of every version, each repeated in a few sizes, under names a
// user would give them.
void WriteSamples(const QString& folder) {
  const char* names[] = {"Demo 1998",  "Radio spot", "Choir take 3", "Band rehearsal", "Podcast 12",
                         "Voice over", "Jingle mix", "Drum loops",   "Live set"};
  const std::vector<std::string>& versions = karvel::testing::SessionVersions();
  for (size_t i = 0; i < versions.size(); ++i) {
    std::string bytes = karvel::testing::RichSessionBytes(versions[i]);
    karvel::testing::WriteWholeFile(
        (folder + QStringLiteral("/%1.ses").arg(QString::fromLatin1(names[i % 9]))).toStdString(),
        bytes);
  }
  QDir(folder).mkpath(QStringLiteral("Archive"));
  // Names from an old archive, in Latin-1 bytes rather than UTF-8.
  const std::string bytes = folder.toStdString();
  std::filesystem::create_directories(bytes + "/Lat\xe9in");
  karvel::testing::WriteWholeFile(bytes + "/caf\xe9.ses",
                                  karvel::testing::RichSessionBytes(versions.back()));
  // A line feed in a name.
  karvel::testing::WriteWholeFile(bytes + "/Two\nlines.ses",
                                  karvel::testing::RichSessionBytes(versions.front()));
}

// Folders 14 levels deep with long names, a session in each of the last
// three; returns the deepest.
QString WriteDeepSamples(const QString& folder) {
  const std::string deepest = karvel::testing::MakeNestedFolders(
      (folder + QStringLiteral("/Archive/Sessions recorded at the old studio")).toStdString(), 14,
      28);
  std::string at = deepest;
  for (int i = 0; i < 3; ++i) {
    karvel::testing::WriteWholeFile(at + "/Mix " + std::to_string(i + 1) + ".ses",
                                    karvel::testing::RichSessionBytes("Audition 3.0"));
    at = at.substr(0, at.rfind('/'));
  }
  return QString::fromStdString(deepest);
}

// The rows of the sample folder, as a scan finds them. Used only when the
// program's own scan has not listed them (a build without the scan).
void ListSamples(MainWindow& window, const QString& folder) {
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.ses")}, QDir::Files);
  for (const QString& name : files) {
    const QString path = folder + u'/' + name;
    std::string version;
    if (karvel::ImportSESFile(path.toStdString(), version, "", -1) < 0) continue;
    QString type = QString::fromStdString(version);
    if (type.startsWith(QStringLiteral("Audition "))) type = type.left(12);
    if (type.startsWith(QStringLiteral("Cool Edit"))) type = type.left(18).trimmed();
    window.FileList->AddRow(karvel::ReadFileRow(path, type));
  }
  window.UpdateTotals();
}

// The Overwrite window asking about target.
bool SaveOverwriteQuestion(MainWindow& window, const QString& target, const QString& path) {
  karvel::OverwriteWindow question(&window, karvel::TwipScale::OfScreen(), karvel::kProgramTitle,
                                   karvel::OverwriteQuestion(target), karvel::OverwriteAnswer::Yes);
  question.show();
  const bool saved = Save(question, path);
  question.close();
  return saved;
}

// The Overwrite window about an existing target whose path is about length
// characters long.
bool SaveOverwriteWindow(MainWindow& window, const QString& work, std::size_t length,
                         const QString& path) {
  const std::string folder = karvel::testing::MakeFolderOfLength(
      (work + QStringLiteral("/Long")).toStdString(), length - std::string("/Take 7.sesx").size());
  return SaveOverwriteQuestion(window, QString::fromStdString(folder + "/Take 7.sesx"), path);
}

// The Overwrite window about a document whose name holds U+202E, the
// character that would show "Invoice" U+202E "drow.sesx" as
// "Invoicexses.word".
bool SaveOverwriteWindowOfOverride(MainWindow& window, const QString& work, const QString& path) {
  const QString target =
      work + QStringLiteral("/Names/Invoice") + QChar(0x202E) + QStringLiteral("drow.sesx");
  return SaveOverwriteQuestion(window, target, path);
}

// The size of the screen, as the names of the pictures that depend on it
// give it ("1024x768").
QString ScreenSize() {
  const QSize size = QGuiApplication::primaryScreen()->size();
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Sessions under the names given, each of which ends inside a chunk, in a
// new folder; their paths.
std::vector<std::string> WriteDamagedSessions(const std::string& folder,
                                              const std::vector<std::string>& names) {
  std::filesystem::create_directories(folder);
  const std::string good = karvel::testing::RichSessionBytes("Audition 3.0");
  std::vector<std::string> files;
  for (const std::string& name : names) {
    files.push_back(folder + "/" + name);
    karvel::testing::WriteWholeFile(files.back(), good.substr(0, good.size() / 2));
  }
  return files;
}

// A batch of the files, listed in their order, or sorted by sortColumn when
// it is not negative, into their own folders, or into specificFolder when it
// is not empty: the first message it brings up (the final one, or the one
// about folders that cannot be written) as it comes up and with its details
// shown, saved as <picture>.png and <picture>_details.png; the whole screen
// when wholeScreen is true (where the window lies on it shows), the window
// alone else.
bool SaveBatchMessage(MainWindow& window, const std::vector<std::string>& files,
                      const QString& picture, bool wholeScreen, int sortColumn = -1,
                      const QString& specificFolder = {}) {
  window.FileList->RemoveAllRows();
  for (const std::string& file : files) {
    window.FileList->AddRow(
        karvel::ReadFileRow(QString::fromStdString(file), QStringLiteral("Audition 3.0")));
  }
  if (sortColumn >= 0) window.FileList_ColumnClick(sortColumn);
  window.FileActionButton_Click(0);  // Select All
  if (specificFolder.isEmpty()) {
    window.TargetOption[0]->setChecked(true);
  } else {
    window.TargetOption[1]->setChecked(true);
    window.SetTargetFolder(specificFolder);
  }
  karvel::WindowServices& services = karvel::Services();
  const auto askYesNo = services.askYesNo;
  services.askYesNo = [](QWidget*, const QString&, const QString&, karvel::MessageIcon, bool) {
    return true;
  };
  const auto save = [&](karvel::MessageWindow& box, const QString& path) {
    if (!wholeScreen) return Save(box, path);
    Settle();
    const bool saved = box.screen()->grabWindow(0).save(path);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    return saved;
  };
  bool saved = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<karvel::MessageWindow*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll.stop();
    saved = save(*box, picture + QStringLiteral(".png"));
    if (box->DetailsButton) box->DetailsButton->click();
    saved = save(*box, picture + QStringLiteral("_details.png")) && saved;
    box->done(0);
  });
  poll.start(20);
  window.ConvertButton->click();
  poll.stop();
  services.askYesNo = askYesNo;
  window.TargetOption[0]->setChecked(true);
  return saved;
}

// The final message of a batch of the sessions named in folder.
bool SaveFinalMessage(MainWindow& window, const std::string& folder,
                      const std::vector<std::string>& names, const QString& picture,
                      bool wholeScreen) {
  return SaveBatchMessage(window, WriteDamagedSessions(folder, names), picture, wholeScreen);
}

// Thirty sessions in three folders of an archive, the list sorted by File,
// so that the folders take turns in it: the details name each folder once.
bool SaveFinalMessageOfThreeFolders(MainWindow& window, const QString& work, const QString& out) {
  const std::string archive = (work + QStringLiteral("/Studio archive/Rehearsals")).toStdString();
  std::vector<std::string> files;
  for (int i = 1; i <= 30; ++i) {
    const std::string name = "Band rehearsal take " + std::to_string(i) + ".ses";
    const std::string folder = archive + "/" + std::to_string(2002 + (i - 1) % 3);
    files.push_back(WriteDamagedSessions(folder, {name}).front());
  }
  return SaveBatchMessage(window, files, out + QStringLiteral("/final_message_three_folders"),
                          false, FileListView::File);
}

// A week's sessions, each saved as "Untitled.ses" in the folder of its day,
// converted into one folder: the first day's document stays, and the other
// days fail naming it.
bool SaveFinalMessageOfSharedNames(MainWindow& window, const QString& work, const QString& out) {
  const std::string week = (work + QStringLiteral("/Week 12")).toStdString();
  const std::string delivery = (work + QStringLiteral("/Delivery")).toStdString();
  std::filesystem::create_directories(delivery);
  std::vector<std::string> files;
  for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"}) {
    std::filesystem::create_directories(week + "/" + day);
    files.push_back(week + "/" + day + "/Untitled.ses");
    karvel::testing::WriteWholeFile(files.back(),
                                    karvel::testing::RichSessionBytes("Audition 3.0"));
  }
  return SaveBatchMessage(window, files, out + QStringLiteral("/final_message_shared_names"), false,
                          -1, QString::fromStdString(delivery));
}

// Five sessions whose documents are there from an earlier batch: Yes at the
// first Overwrite question, Cancel at the second.
bool SaveFinalMessageOfCancel(MainWindow& window, const QString& work, const QString& out) {
  const std::string folder = (work + QStringLiteral("/Reconverted")).toStdString();
  std::filesystem::create_directories(folder);
  std::vector<std::string> files;
  for (const char* name : {"Drum loops", "Jingle mix", "Live set", "Radio spot", "Voice over"}) {
    files.push_back(folder + "/" + name + ".ses");
    karvel::testing::WriteWholeFile(files.back(),
                                    karvel::testing::RichSessionBytes("Audition 3.0"));
    karvel::testing::WriteWholeFile(folder + "/" + name + ".sesx", "an earlier document");
  }
  karvel::WindowServices& services = karvel::Services();
  const auto askOverwrite = services.askOverwrite;
  int asked = 0;
  services.askOverwrite = [&](QWidget*, const QString&, karvel::OverwriteAnswer&) {
    return ++asked == 1 ? karvel::OverwriteAnswer::Yes : karvel::OverwriteAnswer::Cancel;
  };
  const bool saved =
      SaveBatchMessage(window, files, out + QStringLiteral("/final_message_cancelled"), false);
  services.askOverwrite = askOverwrite;
  return saved;
}

// Fourteen source folders of an archive that cannot be written: the message
// before the batch names them as the final message names failed files.
bool SaveUnwritableFolders(MainWindow& window, const QString& work, const QString& out) {
  const std::string archive =
      (work + QStringLiteral("/Studio archive/2004 sessions/Band rehearsals")).toStdString();
  std::vector<std::string> files;
  for (int i = 1; i <= 14; ++i) {
    const std::string folder = archive + "/Rehearsal night " + std::to_string(i) + " (locked)";
    files.push_back(WriteDamagedSessions(folder, {"take.ses"}).front());
  }
  std::vector<std::unique_ptr<karvel::testing::ReadOnlyFolder>> locked;
  for (const std::string& file : files) {
    locked.push_back(std::make_unique<karvel::testing::ReadOnlyFolder>(
        std::filesystem::path(file).parent_path().string()));
  }
  if (!locked.front()->blocked()) {
    std::printf("could not make the folders read-only here\n");
    return false;
  }
  return SaveBatchMessage(window, files, out + QStringLiteral("/unwritable_folders"), false);
}

// The question before a batch of the sample sessions, answered No; the
// final count after it is closed unseen.
bool SaveQuestionBeforeBatch(MainWindow& window, const QString& samples, const QString& out) {
  window.FileList->RemoveAllRows();
  ListSamples(window, samples);
  window.FileActionButton_Click(0);  // Select All
  bool saved = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<karvel::MessageWindow*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    if (!box->NoButton) {
      poll.stop();
      box->done(0);
      return;
    }
    saved = Save(*box, out + QStringLiteral("/question_before_batch.png"));
    box->NoButton->click();
  });
  poll.start(20);
  window.ConvertButton->click();
  poll.stop();
  return saved;
}

// Twelve sessions in a folder of about 350 characters.
bool SaveFinalMessageOfFailures(MainWindow& window, const QString& work, const QString& out) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("Take " + std::to_string(i + 1) + ".ses");
  return SaveFinalMessage(
      window,
      karvel::testing::MakeFolderOfLength((work + QStringLiteral("/Failing")).toStdString(), 350),
      names, out + QStringLiteral("/final_message_failures"), false);
}

// Eleven sessions under the names a user gives them, some alike but for
// their ends, in a folder of about 70 characters: the whole screen, whose
// size the picture's name gives.
bool SaveFinalMessageOfArchive(MainWindow& window, const QString& work, const QString& out) {
  return SaveFinalMessage(
      window,
      (work + QStringLiteral("/Studio archive/2004 sessions/Band rehearsals")).toStdString(),
      {"Band rehearsal 2004-05-14 mixdown v2.ses", "Band rehearsal 2004-05-14 mixdown v3.ses",
       "Choir take 3 (alto section) final.ses", "Choir take 3 (alto section) rough.ses",
       "Demo 1998 remastered for radio.ses", "Drum loops 92 bpm.ses", "Drum loops 96 bpm.ses",
       "Jingle mix long version.ses", "Live set Hamburg night 1.ses",
       "Live set Hamburg night 2.ses", "Voice over spot 30s take 12.ses"},
      out + QStringLiteral("/final_message_archive_") + ScreenSize(), true);
}

// Sessions named in Hebrew, and one in Latin letters, beside them.
bool SaveFinalMessageOfHebrewNames(MainWindow& window, const QString& work, const QString& out) {
  return SaveFinalMessage(
      window, (work + QStringLiteral("/Hebrew")).toStdString(),
      {"\xd7\xa9\xd7\x91\xd7\x95\xd7\xa8 \xd7\x9e\xd7\x90\xd7\x95\xd7\x93.ses",  // "very broken"
       "\xd7\x94\xd7\xa7\xd7\x9c\xd7\x98\xd7\x94 "
       "\xd7\xa8\xd7\x90\xd7\xa9\xd7\x95\xd7\xa0\xd7\x94.ses",  // "first take"
       "Take 3.ses"},
      out + QStringLiteral("/final_message_hebrew"), false);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool sized = argc == 4 && std::string(argv[3]) == "sized";
  if (argc != 3 && !sized) {
    std::fprintf(stderr, "usage: karvel_screenshots <output folder> <work folder> [sized]\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString work = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  const QString samples = work + QStringLiteral("/Sessions");
  QDir().mkpath(out);
  QDir().mkpath(samples);
  WriteSamples(samples);
  const QString deepest = WriteDeepSamples(samples);

  const QString settingsFile = work + QStringLiteral("/Karvel.ini");
  {
    QSettings store(settingsFile, QSettings::IniFormat);
    store.setValue(QStringLiteral("PATHS/LastDir"), samples);
    store.setValue(QStringLiteral("SETTINGS/AutoRefresh"), QStringLiteral("1"));
  }

  bool ok = true;
  karvel::ProgramSetup setup;
  setup.instanceName = QStringLiteral("Karvel-screenshots-%1").arg(QApplication::applicationPid());
  setup.window.settingsFile = settingsFile;
  setup.window.presentAbout = [&](QDialog& about) {
    if (sized) return;
    about.show();
    ok = Save(*about.parentWidget(), out + QStringLiteral("/main_window.png")) && ok;
    ok = Save(about, out + QStringLiteral("/about_window.png")) && ok;
    about.close();
  };
  setup.afterStartup = [&](MainWindow& window) {
    if (sized) {
      ok = SaveFinalMessageOfArchive(window, work, out);
      QTimer::singleShot(0, &window, &QWidget::close);
      return;
    }
    if (window.FileList->topLevelItemCount() == 0) ListSamples(window, samples);
    window.FileList_ColumnClick(FileListView::Bytes);
    ok = Save(window, out + QStringLiteral("/file_list_by_size.png")) && ok;

    // The tree opened deep, and the sessions below that folder's parents.
    window.GoToLastItem(deepest);
    window.ScanSubfoldersCheck->setChecked(true);
    window.FolderTree_NodeClick(window.FolderTree->SelectedItem()->parent()->parent());
    window.FolderTree->SetSelectedItem(window.FolderTree->Node(deepest));
    ok = Save(window, out + QStringLiteral("/tree_opened_deep.png")) && ok;

    ok = SaveOverwriteWindow(window, work, 1000, out + QStringLiteral("/overwrite_1000.png")) && ok;
    ok = SaveOverwriteWindow(window, work, 3000, out + QStringLiteral("/overwrite_3000.png")) && ok;
    ok =
        SaveOverwriteWindowOfOverride(window, work, out + QStringLiteral("/overwrite_u202e.png")) &&
        ok;
    ok = SaveFinalMessageOfFailures(window, work, out) && ok;
    ok = SaveFinalMessageOfArchive(window, work, out) && ok;
    ok = SaveFinalMessageOfHebrewNames(window, work, out) && ok;
    ok = SaveFinalMessageOfThreeFolders(window, work, out) && ok;
    ok = SaveUnwritableFolders(window, work, out) && ok;
    ok = SaveFinalMessageOfSharedNames(window, work, out) && ok;
    ok = SaveFinalMessageOfCancel(window, work, out) && ok;
    ok = SaveQuestionBeforeBatch(window, samples, out) && ok;
    QTimer::singleShot(0, &window, &QWidget::close);
  };
  karvel::RunProgram(std::move(setup));
  return ok ? 0 : 1;
}
