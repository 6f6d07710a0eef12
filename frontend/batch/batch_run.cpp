#include "frontend/batch/batch_run.h"

#include <QProgressBar>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <exception>
#include <map>
#include <optional>
#include <string>

#include "foldertree/local_path.h"
#include "frontend/batch/batch_messages.h"
#include "frontend/batch/batch_tally.h"
#include "frontend/batch/target_folders.h"
#include "frontend/services/failure_text.h"
#include "frontend/services/window_services.h"
#include "platform/hooks.h"
#include "platform/options.h"

namespace karvel {

namespace {

constexpr char kConvertItemsTitle[] = "Convert Items";
// Drawing the bar is synchronous; it is redrawn at most this often.
constexpr std::chrono::milliseconds kProgressInterval{40};

// The answer of the last Overwrite window, in this batch or an earlier one.
OverwriteAnswer lastOverwriteAnswer = OverwriteAnswer::Yes;

void Tell(const QString& title, const QString& text) {
  ShowMessage(title.toStdString(), text.toStdString(), MessageIcon::Information);
}

// Puts the progress frame away and the pointer back on every way out of a
// batch.
struct BatchEnd {
  const BatchWindow& window;
  ~BatchEnd() {
    window.progressFrame->hide();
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

// Converts one file into its target; false, with the reason, when no
// document was written.
bool ConvertFile(WindowServices& services, Options& options, const QString& source,
                 const QString& target, QString& reason) {
  const std::string sourcePath = LocalPathString(source);
  options.CurrentSESFile = sourcePath;
  try {
    HeldMessages held;
    std::string version;
    const int32_t r =
        services.importSESFile(sourcePath, version, LocalPathString(target), 0, held.Run());
    if (r != -1 && options.LastDocumentWritten) return true;
    reason = NotWrittenReason(options, held.Text());
  } catch (const std::exception& error) {
    reason = LocalPathText(FailureReason(sourcePath, error));
  }
  return false;
}

// The ticked rows from the row first on, up to rows, but those whose source
// folder is passed over.
int32_t TickedRows(const BatchList& list, int first, int rows, const QSet<QString>& passedOver) {
  int32_t ticked = 0;
  for (int i = first; i < rows && i < list.rowCount(); ++i) {
    if (list.ticked(i) && (passedOver.isEmpty() || !passedOver.contains(FolderOf(list.path(i)))))
      ++ticked;
  }
  return ticked;
}

// The folders the ticked rows would be written to, in the order of the rows.
QStringList TargetFolders(const BatchList& list, const QString& specificFolder) {
  if (!specificFolder.isEmpty()) return {specificFolder};
  QStringList folders;
  QSet<QString> seen;
  for (int i = 0; i < list.rowCount(); ++i) {
    if (!list.ticked(i)) continue;
    const QString folder = FolderOf(list.path(i));
    if (!seen.contains(folder)) {
      seen.insert(folder);
      folders << folder;
    }
  }
  return folders;
}

// Whether the batch can start; if not, tells the user why: no rows, none
// ticked, a chosen folder that is not there, or no language for the
// re-encoding.
bool CanStart(const BatchList& list, int32_t ticked, const BatchRequest& request) {
  if (list.rowCount() == 0) {
    Tell(kConvertItemsTitle, QStringLiteral("There are no SES files listed."));
    return false;
  }
  if (ticked == 0) {
    Tell(kConvertItemsTitle, QStringLiteral("There are no selected items to convert."));
    return false;
  }
  const QString& chosen = request.specificFolder;
  if (!request.beside && (chosen.isEmpty() || !IsLocalFolder(chosen))) {
    Tell(kConvertTitle, QStringLiteral("The folder \"%1\" does not exist.\n\nChoose the folder "
                                       "to create the conversion files in with the Browse "
                                       "button.")
                            .arg(DisplayName(chosen)));
    return false;
  }
  if (request.reencode && request.charset == nullptr) {
    Tell(kConvertTitle, QStringLiteral("No language is chosen for the language translation.\n\n"
                                       "Choose one in the list beside \"Set Language "
                                       "Translation Using...\", or untick that box."));
    return false;
  }
  return true;
}

// Shows the progress frame centred over its parent, its bar empty and
// ranging over the files.
void ShowProgress(const BatchWindow& window, int files) {
  QWidget& frame = *window.progressFrame;
  const QWidget* inner = frame.parentWidget();
  frame.move((inner->width() - frame.width()) / 2, (inner->height() - frame.height()) / 2);
  window.progressBar->setRange(0, files);
  window.progressBar->setValue(0);
  frame.raise();
  frame.show();
  ProcessPendingEventsNow();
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

}  // namespace

void RunBatchConversion(const BatchWindow& window, const BatchRequest& request) {
  WindowServices& services = Services();
  const BatchList& list = window.list;
  const int32_t n = TickedRows(list, 0, list.rowCount(), {});
  BatchEnd end{window};

  if (!CanStart(list, n, request)) return;
  const bool beside = request.beside;
  const QString specificFolder = beside ? QString() : request.specificFolder;

  // A target folder that cannot be written is told once, before any file.
  const QList<UnwritableFolder> unwritable = UnwritableFolders(TargetFolders(list, specificFolder));
  if (!unwritable.isEmpty()) {
    services.showList(window.owner, UnwritableFoldersMessage(unwritable, !beside));
    return;
  }

  const bool proceed =
      services.askYesNo(window.owner, kConvertTitle, ConfirmationQuestion(n, specificFolder),
                        MessageIcon::Information, true);
  // A close asked for while the question was open (a signal to end dismisses
  // it) ends the program here: nobody waits for a count of nothing.
  if (window.closePending()) return;
  if (!proceed) {
    services.showList(window.owner, FinalCountMessage(0, n, {}));
    return;
  }

  Options& options = GetOptions();
  options.NonEnglishCheck = request.reencode;
  options.Charset = request.reencode ? request.charset : "";
  options.DontUseSESPathNames = request.noPathNames;
  ShowProgress(window, n);

  BatchTally tally;
  tally.ticked = n;
  bool yesToAll = false;
  // The documents this batch wrote, each with its source: the batch never
  // replaces one of them, whatever the answers.
  std::map<DocumentId, QString> writtenFrom;
  QSet<QString> passedOver;  // source folders whose files are no longer tried
  ProgressShown progress(*window.progressBar);
  const int rows = list.rowCount();
  // A close of the window asked for meanwhile (a signal to end among them)
  // stops the batch between two files; the window then closes.
  for (int i = 0; i < rows && i < list.rowCount() && !window.closePending(); ++i) {
    if (!list.ticked(i)) continue;
    const QString source = list.path(i);
    const QString sourceFolder = FolderOf(source);
    if (passedOver.contains(sourceFolder)) continue;
    const QString target = ConversionTarget(source, specificFolder);

    // Sessions of several folders that share a name meet at one document in
    // a chosen folder: the first one's stays, and the others fail with its
    // source named, unasked.
    if (const std::optional<DocumentId> id = DocumentIdOf(target)) {
      if (const auto earlier = writtenFrom.find(*id); earlier != writtenFrom.end()) {
        CountFailure(tally, source, AlreadyWrittenReason(target, earlier->second, source));
        continue;
      }
    }
    if (!yesToAll && IsLocalFile(target)) {
      SetBusyPointer(false);
      const OverwriteAnswer answer =
          services.askOverwrite(window.owner, OverwriteQuestion(target), lastOverwriteAnswer);
      if (answer == OverwriteAnswer::Cancel) {
        tally.cancelled = TickedRows(list, i, rows, passedOver);
        break;
      }
      if (answer == OverwriteAnswer::No) {
        ++tally.answeredNo;
        continue;
      }
      if (answer == OverwriteAnswer::YesToAll) yesToAll = true;
    }

    progress.Step();
    ProcessPendingEventsNow();
    if (window.closePending()) break;
    SetBusyPointer(true);
    QString reason;
    const bool written = ConvertFile(services, options, source, target, reason);
    // A failure that is the folder's and not the file's would fail every
    // file left there the same way: it is told once, and this file keeps its
    // tick with the others. The chosen folder gone (removed, unmounted), or
    // any target that is full or can no longer be written, stops the batch;
    // a source folder gone, or one that as the target no longer lets a file
    // in, passes over the rest of its files, and the other folders go on.
    if (!written) {
      if (const std::optional<LostFolder> loss =
              FolderLostAfterFailure(options, specificFolder, sourceFolder)) {
        SetBusyPointer(false);
        tally.lost << *loss;
        if (StopsBatch(*loss)) break;
        passedOver.insert(sourceFolder);
        continue;
      }
    }
    // A file that failed keeps its tick, as one not reached does: the ticks
    // left are the files that have no document.
    if (written) {
      list.untick(i);
      ++tally.written;
      if (const std::optional<DocumentId> id = DocumentIdOf(target)) writtenFrom[*id] = source;
    } else {
      CountFailure(tally, source, DisplayName(reason));
    }
    SetBusyPointer(false);
  }

  progress.Finish();
  window.progressFrame->hide();
  // Nobody waits for the count once the window is closing.
  if (!window.closePending()) services.showList(window.owner, FinalCountMessage(tally));
}

}  // namespace karvel
