#include "frontend/batch_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foldertree/local_path.h"
#include "frontend/failure_text.h"
#include "frontend/file_list_view.h"
#include "frontend/languages.h"
#include "frontend/main_window.h"
#include "frontend/window_services.h"
#include "platform/hooks.h"
#include "platform/options.h"

namespace karvel {

namespace {

constexpr char kConvertTitle[] = "Convert";
constexpr char kConvertItemsTitle[] = "Convert Items";
// Drawing the bar is synchronous; it is redrawn at most this often.
constexpr std::chrono::milliseconds kProgressInterval{40};

// The answer of the last Overwrite window, in this batch or an earlier one.
OverwriteAnswer lastOverwriteAnswer = OverwriteAnswer::Yes;

std::string LocalPath(const QString& path) {
  return LocalPathString(path);
}

void Tell(const QString& title, const QString& text) {
  ShowMessage(title.toStdString(), text.toStdString(), MessageIcon::Information);
}

// Puts the window back on every way out of a batch.
struct BatchEnd {
  MainWindow& window;
  ~BatchEnd() {
    window.SetFramesAccess(true);
    window.ProgressFrame->hide();
    SetBusyPointer(false);
  }
};

// While one file is converted, what the reader and the writer would show
// in a box about it is kept instead: the final message tells each failure
// once, and a batch of many files needs no click per file.
class HeldMessages {
 public:
  HeldMessages() {
    run_.message = [this](const std::string&, const std::string& text, MessageIcon) {
      if (!text_.empty()) text_ += ' ';
      text_ += text;
    };
  }
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  // The run that keeps them.
  const RunHooks& Run() const { return run_; }
  const std::string& Text() const { return text_; }

 private:
  RunHooks run_;
  std::string text_;
};

// Why one file has no document, from what the reader and the writer left.
QString NotWrittenReason(const Options& options, const std::string& held) {
  if (!options.LastError.empty()) return LocalPathText(options.LastError);
  if (!held.empty()) return LocalPathText(held);
  return QStringLiteral("no document was written");
}

// Why a folder cannot take a new file, or empty when it can: a file is made
// there and removed, as the writer makes its temporary file, so whatever
// would stop the writer (permissions, a read-only mount) shows here.
QString FolderWriteFailure(const QString& folder) {
  std::string probe = LocalPath(folder) + "/.karvel-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

// Why a folder is not there any more (the system's reason), or empty when it
// is there.
QString MissingFolderReason(const QString& folder) {
  struct stat st {};
  if (::stat(LocalPath(folder).c_str(), &st) != 0) {
    return QString::fromLocal8Bit(std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) return QString::fromLocal8Bit(std::strerror(ENOTDIR));
  return {};
}

// The folder a file lies in, without a trailing "/" except for the root.
QString FolderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The folders the ticked rows would be written to that exist but cannot be
// written, each with its reason. A folder that is gone is left to the
// failure of each of its files.
QList<UnwritableFolder> UnwritableTargetFolders(const MainWindow& w,
                                                const QString& specificFolder) {
  QStringList folders;  // in the order of the rows
  QSet<QString> seen;
  if (!specificFolder.isEmpty()) {
    folders << specificFolder;
  } else {
    for (int i = 0; i < w.FileList->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = w.FileList->topLevelItem(i);
      if (row->checkState(0) != Qt::Checked) continue;
      const QString folder = FolderOf(FileListView::RowPath(*row));
      if (!seen.contains(folder)) {
        seen.insert(folder);
        folders << folder;
      }
    }
  }
  QList<UnwritableFolder> unwritable;
  for (const QString& folder : folders) {
    if (!IsLocalFolder(folder)) continue;
    const QString reason = FolderWriteFailure(folder);
    if (!reason.isEmpty()) unwritable.append({folder, reason});
  }
  return unwritable;
}

// The bar counts the files started. It is redrawn at most every
// kProgressInterval, the first file at once and the count reached at the end.
class ProgressShown {
 public:
  explicit ProgressShown(QProgressBar& bar)
      : bar_(bar), lastShown_(HookNow() - kProgressInterval) {}
  void Step() {
    ++value_;
    const HookClock::time_point now = HookNow();
    if (now - lastShown_ < kProgressInterval) return;
    bar_.setValue(value_);
    lastShown_ = now;
  }
  void Finish() {
    if (bar_.value() != value_) bar_.setValue(value_);
  }

 private:
  QProgressBar& bar_;
  HookClock::time_point lastShown_;
  int value_ = 0;
};

// The sentence of the final message about one lost folder.
QString LostFolderText(const LostFolder& lost) {
  QString text;
  switch (lost.loss) {
    case LostFolder::Loss::TargetGone:
      text = QStringLiteral("The folder \"%1\" is gone (%2)");
      break;
    case LostFolder::Loss::TargetFull:
      text = QStringLiteral("The folder \"%1\" has no room for more documents (%2)");
      break;
    case LostFolder::Loss::TargetReadOnly:
      text = QStringLiteral("The folder \"%1\" cannot be written any more (%2)");
      break;
    case LostFolder::Loss::SourceGone:
      return QStringLiteral(
                 "The source folder \"%1\" is gone (%2); its files were not converted "
                 "and keep their ticks.")
          .arg(DisplayName(lost.folder), lost.reason);
    case LostFolder::Loss::SourceUnwritable:
      return QStringLiteral(
                 "The source folder \"%1\" cannot be written any more (%2); its files "
                 "were not converted and keep their ticks.")
          .arg(DisplayName(lost.folder), lost.reason);
  }
  return text.arg(DisplayName(lost.folder), lost.reason) +
         QStringLiteral(", so the batch stopped; the files not converted keep their ticks.");
}

// What keeps a folder from taking any more documents after a file failed to
// be written into it, from the system's error behind the failure, or nothing
// when the failure was the file's own. A full file system, a quota used up
// and a read-only mount stop every later write there alike; a permission
// refused counts only when the folder itself now refuses a new file, since a
// read-only document in the way is refused the same way. sourceFolder: the
// folder is the file's own (documents beside their sources).
std::optional<LostFolder> WriteFailureOfFolder(const Options& options, const QString& folder,
                                               bool sourceFolder) {
  const int err = options.LastWriteErrno;
  const QString reason = QString::fromLocal8Bit(std::strerror(err));
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return LostFolder{LostFolder::Loss::TargetFull, folder, reason};
    case EROFS:
      return LostFolder{LostFolder::Loss::TargetReadOnly, folder, reason};
    case EACCES:
    case EPERM: {
      const QString refused = FolderWriteFailure(folder);
      if (refused.isEmpty()) return std::nullopt;
      // Access to one folder: the sources' other folders may still be written.
      return LostFolder{
          sourceFolder ? LostFolder::Loss::SourceUnwritable : LostFolder::Loss::TargetReadOnly,
          folder, refused};
    }
    default:
      return std::nullopt;
  }
}

// A document on disk, whatever path names it: a folder reached through a
// link, or a file system that does not tell case apart, gives two paths to
// one file.
using DocumentId = std::pair<dev_t, ino_t>;

std::optional<DocumentId> DocumentIdOf(const QString& path) {
  struct stat st {};
  if (::stat(LocalPath(path).c_str(), &st) != 0) return std::nullopt;
  return DocumentId{st.st_dev, st.st_ino};
}

// The sentence about a target that this batch has already written: the
// document's name and the source that wrote it, shown from the folder the two
// sources share ("Monday/Untitled.ses" beside ".../Tuesday/Untitled.ses"),
// with the earlier source's own folder always named, and whole when the two
// share no folder below the root.
QString AlreadyWrittenReason(const QString& target, const QString& earlier, const QString& source) {
  const QStringList from = earlier.split(u'/');
  const QStringList to = source.split(u'/');
  qsizetype shared = 0;  // folders the two paths begin with
  while (shared < from.size() - 1 && shared < to.size() - 1 && from[shared] == to[shared]) ++shared;
  const qsizetype start = std::min(shared, from.size() - 2);
  const QString shown = start <= 1 ? earlier : from.mid(start).join(u'/');
  return QStringLiteral("%1 was already written in this batch from %2")
      .arg(DisplayName(target.mid(target.lastIndexOf(u'/') + 1)), DisplayName(shown));
}

}  // namespace

QString ConversionTarget(const QString& sourcePath, const QString& specificFolder) {
  // Text operations only: the paths may hold bytes that are not UTF-8.
  const qsizetype slash = sourcePath.lastIndexOf(u'/');
  QString folder = !specificFolder.isEmpty() ? specificFolder
                   : slash < 0               ? QStringLiteral(".")
                                             : sourcePath.left(qMax<qsizetype>(slash, 1));
  if (!folder.endsWith(u'/')) folder += u'/';
  const QString name = sourcePath.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return folder + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".sesx");
}

QString OverwriteQuestion(const QString& targetPath) {
  const QString gap = targetPath.size() >= 60 ? QStringLiteral("\n") : QStringLiteral("\n\n");
  return QStringLiteral("File '") + DisplayName(targetPath) + QStringLiteral("' Already Exists.") +
         gap + QStringLiteral("Overwrite Existing File?");
}

QString ConfirmationQuestion(int32_t ticked, const QString& destination) {
  const QString where = destination.isEmpty()
                            ? QStringLiteral("the same folder(s) as the source file(s).")
                            : DisplayName(destination) + u'.';
  return QString::number(ticked) + QStringLiteral(" file(s) will be converted to ") + where +
         QStringLiteral(
             "\n\nNote: If there are existing converted versions of these files in the "
             "specified location(s), \nyou will be prompted to overwrite them.\n\n"
             "Are you sure you wish to proceed?");
}

ListMessage UnwritableFoldersMessage(const QList<UnwritableFolder>& folders, bool specificFolder) {
  ListMessage message;
  message.title = QString::fromLatin1(kConvertTitle);
  if (specificFolder && !folders.isEmpty()) {
    message.text = QStringLiteral(
                       "The folder \"%1\" cannot be written (%2), so no file was converted."
                       "\n\nChoose a folder that can be written with the Browse button.")
                       .arg(DisplayName(folders[0].folder), folders[0].reason);
    return message;
  }
  // The folders come last, so that the advice is read before the list.
  message.text =
      folders.size() == 1
          ? QStringLiteral(
                "This source folder cannot be written, so no file was converted.\n\nChoose "
                "\"Specific Folder...\" and a folder that can be written, or untick the files "
                "in this folder:")
          : QStringLiteral(
                "These %1 source folders cannot be written, so no file was converted.\n\n"
                "Choose \"Specific Folder...\" and a folder that can be written, or untick the "
                "files in these folders:")
                .arg(folders.size());
  for (const UnwritableFolder& folder : folders)
    message.items.append({DisplayName(folder.folder), folder.reason});
  return message;
}

ListMessage FinalCountMessage(int32_t written, int32_t ticked, const QList<ListedItem>& failures,
                              const QList<LostFolder>& lost, int32_t answeredNo,
                              int32_t cancelled) {
  ListMessage message;
  message.title = QString::fromLatin1(kConvertTitle);
  message.text =
      QStringLiteral("There were %1 of %2 files successfully converted.").arg(written).arg(ticked);
  for (qsizetype i = 0; i < lost.size(); ++i) {
    message.text += i == 0 ? QStringLiteral("\n\n") : QStringLiteral("\n");
    message.text += LostFolderText(lost[i]);
  }
  if (cancelled > 0) {
    message.text +=
        cancelled == 1
            ? QStringLiteral(
                  "\n\nThe batch was cancelled at the Overwrite question: 1 file was not "
                  "converted and keeps its tick.")
            : QStringLiteral(
                  "\n\nThe batch was cancelled at the Overwrite question: %1 files were not "
                  "converted and keep their ticks.")
                  .arg(cancelled);
  }
  // They keep their ticks as the failures do, so the ticks left are not
  // all failures.
  if (answeredNo > 0) {
    message.text +=
        answeredNo == 1
            ? QStringLiteral(
                  "\n\n1 file was passed over at the Overwrite question: its existing document "
                  "stays as it was, and the file keeps its tick.")
            : QStringLiteral(
                  "\n\n%1 files were passed over at the Overwrite question: their existing "
                  "documents stay as they were, and the files keep their ticks.")
                  .arg(answeredNo);
  }
  if (failures.isEmpty()) return message;
  // The ticks are what finds them in the list once the box is closed.
  message.text +=
      failures.size() == 1
          ? QStringLiteral("\n\n1 file could not be converted; it keeps its tick:")
          : QStringLiteral("\n\n%1 files could not be converted; they keep their ticks:")
                .arg(failures.size());
  message.items = failures;
  return message;
}

void RunBatchConversion(MainWindow& w) {
  MainWindow::WorkScope work(w);
  WindowServices& services = Services();
  const int32_t n = MainWindow::GetNumberChecked(*w.FileList);
  int32_t count = 0;
  w.SetFramesAccess(false);
  BatchEnd end{w};

  if (w.FileList->topLevelItemCount() == 0) {
    Tell(kConvertItemsTitle, QStringLiteral("There are no SES files listed."));
    return;
  }
  if (n == 0) {
    Tell(kConvertItemsTitle, QStringLiteral("There are no selected items to convert."));
    return;
  }
  const bool beside = w.TargetOption[0]->isChecked();
  const QString chosen = w.TargetFolder().trimmed();
  if (!beside && (chosen.isEmpty() || !IsLocalFolder(chosen))) {
    Tell(kConvertTitle, QStringLiteral("The folder \"%1\" does not exist.\n\nChoose the folder "
                                       "to create the conversion files in with the Browse "
                                       "button.")
                            .arg(DisplayName(chosen)));
    return;
  }
  const bool reencode = w.NonEnglishCheck->isChecked();
  const int language = w.LanguageList->currentIndex();
  if (reencode && (language < 0 || language >= kLanguageCount)) {
    Tell(kConvertTitle, QStringLiteral("No language is chosen for the language translation.\n\n"
                                       "Choose one in the list beside \"Set Language "
                                       "Translation Using...\", or untick that box."));
    return;
  }

  // A target folder that cannot be written is told once, before any file.
  const QList<UnwritableFolder> unwritable =
      UnwritableTargetFolders(w, beside ? QString() : chosen);
  if (!unwritable.isEmpty()) {
    services.showList(&w, UnwritableFoldersMessage(unwritable, !beside));
    return;
  }

  const bool proceed =
      services.askYesNo(&w, kConvertTitle, ConfirmationQuestion(n, beside ? QString() : chosen),
                        MessageIcon::Information, true);
  // A close asked for while the question was open (a signal to end dismisses
  // it) ends the program here: nobody waits for a count of nothing.
  if (w.ClosePending()) return;
  if (!proceed) {
    services.showList(&w, FinalCountMessage(0, n, {}));
    return;
  }

  Options& options = GetOptions();
  options.NonEnglishCheck = reencode;
  options.Charset = reencode ? Languages()[language].CharSet : "";
  options.DontUseSESPathNames = w.NoPathNamesCheck->isChecked();

  QWidget* inner = w.centralWidget();
  w.ProgressFrame->move((inner->width() - w.ProgressFrame->width()) / 2,
                        (inner->height() - w.ProgressFrame->height()) / 2);
  w.ProgressBar->setRange(0, n);
  w.ProgressBar->setValue(0);
  w.ProgressFrame->raise();
  w.ProgressFrame->show();
  ProcessPendingEventsNow();

  bool yesToAll = false;
  int32_t answeredNo = 0;
  int32_t cancelled = 0;  // the file at the question and those not reached
  // The documents this batch wrote, each with its source: the batch never
  // replaces one of them, whatever the answers.
  std::map<DocumentId, QString> writtenFrom;
  QList<ListedItem> failures;
  QList<LostFolder> lost;
  QSet<QString> passedOver;  // source folders whose files are no longer tried
  ProgressShown progress(*w.ProgressBar);
  const int rows = w.FileList->topLevelItemCount();
  // A close of the window asked for meanwhile (a signal to end among them)
  // stops the batch between two files; the window then closes.
  for (int i = 0; i < rows && i < w.FileList->topLevelItemCount() && !w.ClosePending(); ++i) {
    QTreeWidgetItem* row = w.FileList->topLevelItem(i);
    if (row->checkState(0) != Qt::Checked) continue;
    const QString source = FileListView::RowPath(*row);
    const QString sourceFolder = FolderOf(source);
    if (passedOver.contains(sourceFolder)) continue;
    const QString target = ConversionTarget(source, beside ? QString() : chosen);

    // Sessions of several folders that share a name meet at one document in
    // a chosen folder: the first one's stays, and the others fail with its
    // source named, unasked.
    if (const std::optional<DocumentId> id = DocumentIdOf(target)) {
      if (const auto earlier = writtenFrom.find(*id); earlier != writtenFrom.end()) {
        failures.append(
            {DisplayName(source), AlreadyWrittenReason(target, earlier->second, source)});
        continue;
      }
    }
    if (!yesToAll && IsLocalFile(target)) {
      SetBusyPointer(false);
      const OverwriteAnswer answer =
          services.askOverwrite(&w, OverwriteQuestion(target), lastOverwriteAnswer);
      if (answer == OverwriteAnswer::Cancel) {
        for (int j = i; j < rows && j < w.FileList->topLevelItemCount(); ++j) {
          const QTreeWidgetItem* left = w.FileList->topLevelItem(j);
          if (left->checkState(0) == Qt::Checked &&
              !passedOver.contains(FolderOf(FileListView::RowPath(*left))))
            ++cancelled;
        }
        break;
      }
      if (answer == OverwriteAnswer::No) {
        ++answeredNo;
        continue;
      }
      if (answer == OverwriteAnswer::YesToAll) yesToAll = true;
    }

    progress.Step();
    ProcessPendingEventsNow();
    if (w.ClosePending()) break;
    SetBusyPointer(true);
    const std::string sourcePath = LocalPath(source);
    options.CurrentSESFile = sourcePath;
    bool written = false;
    QString reason;
    try {
      HeldMessages held;
      std::string version;
      const int32_t r =
          services.importSESFile(sourcePath, version, LocalPath(target), 0, held.Run());
      written = r != -1 && options.LastDocumentWritten;
      if (!written) reason = NotWrittenReason(options, held.Text());
    } catch (const std::exception& error) {
      reason = LocalPathText(FailureReason(sourcePath, error));
    }
    // A failure that is the folder's and not the file's would fail every
    // file left there the same way: it is told once, and this file keeps its
    // tick with the others. The chosen folder gone (removed, unmounted), or
    // any target that is full or can no longer be written, stops the batch;
    // a source folder gone, or one that as the target no longer lets a file
    // in, passes over the rest of its files, and the other folders go on.
    if (!written) {
      std::optional<LostFolder> loss;
      if (!beside) {
        if (const QString gone = MissingFolderReason(chosen); !gone.isEmpty())
          loss = LostFolder{LostFolder::Loss::TargetGone, chosen, gone};
      }
      if (!loss) {
        if (const QString gone = MissingFolderReason(sourceFolder); !gone.isEmpty())
          loss = LostFolder{LostFolder::Loss::SourceGone, sourceFolder, gone};
      }
      if (!loss) loss = WriteFailureOfFolder(options, beside ? sourceFolder : chosen, beside);
      if (loss) {
        SetBusyPointer(false);
        lost << *loss;
        if (loss->loss != LostFolder::Loss::SourceGone &&
            loss->loss != LostFolder::Loss::SourceUnwritable)
          break;
        passedOver.insert(sourceFolder);
        continue;
      }
    }
    // A file that failed keeps its tick, as one not reached does: the ticks
    // left are the files that have no document.
    if (written) {
      row->setCheckState(0, Qt::Unchecked);
      ++count;
      if (const std::optional<DocumentId> id = DocumentIdOf(target)) writtenFrom[*id] = source;
    } else {
      failures.append({DisplayName(source), DisplayName(reason)});
    }
    SetBusyPointer(false);
  }

  progress.Finish();
  w.ProgressFrame->hide();
  // Nobody waits for the count once the window is closing.
  if (!w.ClosePending())
    services.showList(&w, FinalCountMessage(count, n, failures, lost, answeredNo, cancelled));
}

}  // namespace karvel
