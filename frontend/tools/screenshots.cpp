// Takes pictures of the program: writes a folder of sample sessions, starts
// the program on them with settings of its own, and saves PNGs of the main
// window, the About window and the file list sorted by size.
//
//   karvel_screenshots <output folder> <work folder>
//
// Run it under an X server (scripts/screenshots starts one). The work folder
// gets the sample sessions and the settings file.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/file_list_view.h"
#include "frontend/program.h"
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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: karvel_screenshots <output folder> <work folder>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString work = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  const QString samples = work + QStringLiteral("/Sessions");
  QDir().mkpath(out);
  QDir().mkpath(samples);
  WriteSamples(samples);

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
    about.show();
    ok = Save(*about.parentWidget(), out + QStringLiteral("/main_window.png")) && ok;
    ok = Save(about, out + QStringLiteral("/about_window.png")) && ok;
    about.close();
  };
  setup.afterStartup = [&](MainWindow& window) {
    if (window.FileList->topLevelItemCount() == 0) ListSamples(window, samples);
    window.FileList_ColumnClick(FileListView::Bytes);
    ok = Save(window, out + QStringLiteral("/file_list_by_size.png")) && ok;
    QTimer::singleShot(0, &window, &QWidget::close);
  };
  karvel::RunProgram(std::move(setup));
  return ok ? 0 : 1;
}
