#include "frontend/batch_run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <exception>
#include <string>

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
constexpr int kFailuresNamed = 10;  // the final message names this many failures at most

// The answer of the last Overwrite window, in this batch or an earlier one.
OverwriteAnswer lastOverwriteAnswer = OverwriteAnswer::Yes;

std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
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

// Why one file has no document, from what the reader and the writer left.
QString NotWrittenReason(const Options& options) {
  if (!options.LastError.empty()) return QString::fromStdString(options.LastError);
  return QStringLiteral("no document was written");
}

}  // namespace

QString ConversionTarget(const QString& sourcePath, const QString& specificFolder) {
  const QFileInfo source(sourcePath);
  QString folder = specificFolder.isEmpty() ? source.path() : specificFolder;
  if (!folder.endsWith(u'/')) folder += u'/';
  const QString name = source.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  return folder + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".sesx");
}

QString OverwriteQuestion(const QString& targetPath) {
  const QString gap = targetPath.size() >= 60 ? QStringLiteral("\n") : QStringLiteral("\n\n");
  return QStringLiteral("File '") + targetPath + QStringLiteral("' Already Exists.") + gap +
         QStringLiteral("Overwrite Existing File?");
}

QString ConfirmationQuestion(int32_t ticked, const QString& destination) {
  const QString where = destination.isEmpty()
                            ? QStringLiteral("the same folder(s) as the source file(s).")
                            : destination + u'.';
  return QString::number(ticked) + QStringLiteral(" file(s) will be converted to ") + where +
         QStringLiteral(
             "\n\nNote: If there are existing converted versions of these files in the "
             "specified location(s), \nyou will be prompted to overwrite them.\n\n"
             "Are you sure you wish to proceed?");
}

QString FinalCountMessage(int32_t written, int32_t ticked, const QStringList& failures) {
  QString text =
      QStringLiteral("There were %1 of %2 files successfully converted.").arg(written).arg(ticked);
  if (failures.isEmpty()) return text;
  text += failures.size() == 1
              ? QStringLiteral("\n\n1 file could not be converted:")
              : QStringLiteral("\n\n%1 files could not be converted:").arg(failures.size());
  for (qsizetype i = 0; i < failures.size() && i < kFailuresNamed; ++i) {
    text += u'\n' + failures[i];
  }
  if (failures.size() > kFailuresNamed) {
    text += QStringLiteral("\n... and %1 more.").arg(failures.size() - kFailuresNamed);
  }
  return text;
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
  const QString chosen = w.TargetTextBox->text().trimmed();
  if (!beside && (chosen.isEmpty() || !QFileInfo(chosen).isDir())) {
    Tell(kConvertTitle, QStringLiteral("The folder \"%1\" does not exist.\n\nChoose the folder "
                                       "to create the conversion files in with the Browse "
                                       "button.")
                            .arg(chosen));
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

  if (!services.askYesNo(&w, kConvertTitle, ConfirmationQuestion(n, beside ? QString() : chosen),
                         MessageIcon::Information, true)) {
    Tell(kConvertTitle, FinalCountMessage(0, n, {}));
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
  QStringList failures;
  const int rows = w.FileList->topLevelItemCount();
  for (int i = 0; i < rows && i < w.FileList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = w.FileList->topLevelItem(i);
    if (row->checkState(0) != Qt::Checked) continue;
    const QString source = FileListView::RowPath(*row);
    const QString target = ConversionTarget(source, beside ? QString() : chosen);

    if (!yesToAll && QFileInfo(target).isFile()) {
      SetBusyPointer(false);
      const OverwriteAnswer answer =
          services.askOverwrite(&w, OverwriteQuestion(target), lastOverwriteAnswer);
      if (answer == OverwriteAnswer::Cancel) break;
      if (answer == OverwriteAnswer::No) continue;
      if (answer == OverwriteAnswer::YesToAll) yesToAll = true;
    }

    w.ProgressBar->setValue(w.ProgressBar->value() + 1);
    ProcessPendingEventsNow();
    SetBusyPointer(true);
    const std::string sourcePath = LocalPath(source);
    options.CurrentSESFile = sourcePath;
    bool written = false;
    QString reason;
    try {
      std::string version;
      const int32_t r = services.importSESFile(sourcePath, version, LocalPath(target), 0);
      written = r != -1 && options.LastDocumentWritten;
      if (!written) reason = NotWrittenReason(options);
    } catch (const std::exception& error) {
      reason = QString::fromStdString(FailureReason(sourcePath, error.what()));
    }
    row->setCheckState(0, Qt::Unchecked);
    if (written) {
      ++count;
    } else {
      failures << source + QStringLiteral(": ") + reason;
    }
    SetBusyPointer(false);
  }

  w.ProgressFrame->hide();
  Tell(kConvertTitle, FinalCountMessage(count, n, failures));
}

}  // namespace karvel
