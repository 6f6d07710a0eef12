#include "frontend/main_window/scan_run.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QStringList>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foldertree/folder_tree.h"
#include "foldertree/local_path.h"
#include "foldertree/volumes.h"
#include "frontend/main_window/check_list_view.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/main_window.h"
#include "frontend/scan/folder_walk.h"
#include "frontend/services/window_services.h"
#include "platform/hooks.h"

namespace karvel {

namespace {

constexpr qint64 kRowBatchMillis = 100;  // rows wait this long at most before they are shown

bool scanning = false;
bool rescanRequested = false;

// The ticks of the type list by type name: the first row with a name decides.
std::unordered_map<std::string, bool> TypeTicks(const CheckListView& types) {
  std::unordered_map<std::string, bool> ticks;
  for (int i = 0; i < types.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = types.topLevelItem(i);
    ticks.try_emplace(row->text(0).toStdString(), row->checkState(0) == Qt::Checked);
  }
  return ticks;
}

void NoteUnreadable(MainWindow& w, const std::vector<UnreadableItem>& items) {
  if (items.empty()) return;
  ListMessage note{QStringLiteral("Error"),
                   MessageIcon::Exclamation,
                   QStringLiteral("Some items could not be read and were passed over:"),
                   {}};
  for (const UnreadableItem& item : items) {
    note.items.append(
        {DisplayName(LocalPathText(item.path)), DisplayName(LocalPathText(item.reason))});
  }
  Services().showList(&w, note);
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
  return path == QStringLiteral("/") || VolumeRootOf(path) == path;
}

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
    w.FileList->setUpdatesEnabled(false);
    w.FileList->AddRows(pending);
    w.FileList->setUpdatesEnabled(true);
    pending.clear();
    sinceShown.restart();
  };

  FolderWalk walk;
  walk.pattern = LocalPathString(pattern);
  // The ticks are read again as each folder starts (a tick may change while
  // the walk lets events run), not once per file.
  std::unordered_map<std::string, bool> ticks = TypeTicks(*w.SESFileTypes);
  walk.recurse = recurse;
  if (recurse) {
    for (const QString& mount : MountPointsLeftOut())
      walk.mountsLeftOut.push_back(LocalPathString(mount));
  }
  // The scan holds the busy pointer from its start to its end; the reader,
  // which would put the default one back as each file is done, leaves it.
  RunHooks identifyRun;
  identifyRun.keepPointer = true;
  walk.identify = [&](const std::string& file, std::string& version) {
    return services.importSESFile(file, version, "", -1, identifyRun);
  };
  walk.listed = [&](const std::string& type) {
    const auto tick = ticks.find(FilterTypeName(type));
    return tick != ticks.end() && tick->second;
  };
  // The rows of one folder share its shown text, and the rows of a type its name.
  std::string lastFolder;
  QString lastFolderShown;
  std::unordered_map<std::string, QString> typeTexts;
  walk.found = [&](const std::string& file, const std::string& type, const FileFacts& facts) {
    const std::size_t folderSize = file.rfind('/') + 1;
    if (lastFolder.size() != folderSize || file.compare(0, folderSize, lastFolder) != 0) {
      lastFolder = file.substr(0, folderSize);
      lastFolderShown = DisplayName(LocalPathText(lastFolder));
    }
    auto typeText = typeTexts.find(type);
    if (typeText == typeTexts.end()) {
      typeText = typeTexts.emplace(type, QString::fromStdString(type)).first;
    }
    pending.push_back(FoundFileRow(LocalPathText(file), lastFolderShown, typeText->second, facts));
  };
  walk.enterFolder = [&](const std::string& folder) {
    if (sinceShown.elapsed() >= kRowBatchMillis) show();
    w.setWindowTitle(QStringLiteral("Reading ") + DisplayName(LocalPathText(folder)));
    ProcessPendingEventsNow();
    ticks = TypeTicks(*w.SESFileTypes);
    // A close of the window asked for meanwhile ends the walk here.
    return !rescanRequested && !w.ClosePending();
  };
  const WalkResult result = WalkFolder(LocalPathString(path), walk);
  show();
  w.setWindowTitle(caption);
  if (!result.stopped) NoteUnreadable(w, result.unreadable);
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
    // The emptied list is drawn with the disabled frames as the walk lets
    // events run at its first folder, before any file is read: one paint of
    // the window, not a second one of the list.
    w.FileList->RemoveAllRows();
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
