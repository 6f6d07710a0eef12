/*
 * Runs a scan of the window's last folder and fills its file list. ScanLastDir clears and locks
 * the window, then runs passes until no rescan is asked for; ListSessionsInto adapts a FolderWalk
 * to the window, with its closures reading the type ticks, batching rows and pumping window
 * events. The two file-level flags are shared: any ScanLastDir call that arrives through those
 * pumped events only sets rescanRequested, and the running walk then stops at its next folder.
 */
#include "frontend/scan_run.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QStringList>
#include <string>
#include <vector>

#include "foldertree/folder_tree.h"
#include "foldertree/volumes.h"
#include "frontend/check_list_view.h"
#include "frontend/file_list_view.h"
#include "frontend/folder_walk.h"
#include "frontend/main_window.h"
#include "frontend/window_services.h"
#include "platform/hooks.h"

namespace karvel {

namespace {

// For example, 13 unreadable items name the first 10, then "... and 3 more.".
constexpr int kItemsNamed = 10;          // the note names this many items at most
constexpr qint64 kRowBatchMillis = 100;  // rows wait this long at most before they are shown

// True only inside ScanLastDir's passes, so a nested call during pumped events cannot start a
// second scan.
bool scanning = false;
// Cleared at the start of each pass; once set, enterFolder returns false, which ends the walk, and
// ScanLastDir's loop runs another pass.
bool rescanRequested = false;

// Turns file-system bytes back into text with Qt's local file-name encoding, the reverse of the
// encodeName used for the path and pattern.
QString LocalText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// The ticks of the type list: the first row with the type's name decides.
bool TypeTicked(const CheckListView& types, const QString& typeName) {
  for (int i = 0; i < types.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = types.topLevelItem(i);
    if (row->text(0) == typeName) return row->checkState(0) == Qt::Checked;
  }
  // A type with no row in the list is never ticked, so its sessions are not listed.
  return false;
}

void NoteUnreadable(const std::vector<std::string>& items) {
  if (items.empty()) return;
  std::string text = "Some items could not be read and were passed over:";
  for (std::size_t i = 0; i < items.size() && i < kItemsNamed; ++i) text += "\n" + items[i];
  if (items.size() > kItemsNamed) {
    text += "\n... and " + std::to_string(items.size() - kItemsNamed) + " more.";
  }
  ShowMessage("Error", text, MessageIcon::Exclamation);
}

}  // namespace

bool ScanRunning() {
  return scanning;
}

void RequestRescan() {
  rescanRequested = true;
}

bool IsVolumeRoot(const QString& folder) {
  const QString path = WithoutTrailingSlash(folder);
  // The trailing slash is dropped first, so "/media/x/" is compared as "/media/x".
  return path == QStringLiteral("/") || VolumeRootOf(path) == path;
}

// Returns the subfolders met, at any depth.
int32_t ListSessionsInto(MainWindow& w, const QString& path, const QString& pattern, bool recurse) {
  WindowServices& services = Services();
  const QString caption = w.windowTitle();
  std::vector<FileRow> pending;
  QElapsedTimer sinceShown;
  sinceShown.start();
  // Rows reach the list in batches, so that a large tree is not slowed by
  // one update of the list per file.
  auto show = [&] {
    if (pending.empty()) return;
    // Updates stay off while a batch is added, so a batch costs one repaint.
    w.FileList->setUpdatesEnabled(false);
    for (const FileRow& row : pending) w.FileList->AddRow(row);
    w.FileList->setUpdatesEnabled(true);
    pending.clear();
    sinceShown.restart();
  };

  FolderWalk walk;
  walk.pattern = QFile::encodeName(pattern).toStdString();
  walk.recurse = recurse;
  walk.identify = [&](const std::string& file, std::string& version) {
    // The reader puts the default pointer back as it returns; the scan keeps
    // the busy one.
    struct KeepBusy {
      ~KeepBusy() { SetBusyPointer(true); }
    } keepBusy;
    return services.importSESFile(file, version, "", -1);
  };
  walk.listed = [&](const std::string& type) {
    return TypeTicked(*w.SESFileTypes, QString::fromStdString(FilterTypeName(type)));
  };
  walk.found = [&](const std::string& file, const std::string& type) {
    pending.push_back(ReadFileRow(LocalText(file), QString::fromStdString(type)));
  };
  walk.enterFolder = [&](const std::string& folder) {
    // Batches are flushed only as a folder starts, so a folder's own rows wait for the next folder
    // or the final show().
    if (sinceShown.elapsed() >= kRowBatchMillis) show();
    w.setWindowTitle(QStringLiteral("Reading ") + LocalText(folder));
    // Clicks handled here may request a rescan, which is read right after.
    ProcessPendingEventsNow();
    return !rescanRequested;
  };
  const WalkResult result = WalkFolder(QFile::encodeName(path).toStdString(), walk);
  // Shows the rows still waiting when the walk ends.
  show();
  w.setWindowTitle(caption);
  // A walk stopped by a rescan request names no unreadable items, as it saw only part of the tree.
  if (!result.stopped) NoteUnreadable(result.unreadable);
  return result.folders;
}

void ScanLastDir(MainWindow& w) {
  if (scanning) {
    RequestRescan();
    return;
  }
  MainWindow::WorkScope work(w);
  scanning = true;
  do {
    rescanRequested = false;
    w.FileList->setSortingEnabled(false);
    w.FileList->RemoveAllRows();
    w.FileList->repaint();
    SetBusyPointer(true);
    for (QWidget* frame : {static_cast<QWidget*>(w.PathFrame), static_cast<QWidget*>(w.FileFrame),
                           static_cast<QWidget*>(w.ButtonFrame)}) {
      frame->setEnabled(false);
    }
    QString folder = w.LastDir;
    int32_t dirCount = 0;
    w.FullDirFileList(folder, QStringLiteral("*.ses"), w.ScanSubfoldersCheck->isChecked(), 0,
                      dirCount);
    for (QWidget* frame : {static_cast<QWidget*>(w.PathFrame), static_cast<QWidget*>(w.FileFrame),
                           static_cast<QWidget*>(w.ButtonFrame)}) {
      frame->setEnabled(true);
    }
  } while (rescanRequested);
  scanning = false;
  w.UpdateTotals();
  if (w.FolderTree) w.FolderTree->TreeView()->setFocus();
  SetBusyPointer(false);
}

}  // namespace karvel
