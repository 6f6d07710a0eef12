#pragma once
// The batch conversion of the ticked rows of the file list: the texts it
// shows and the run itself.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "frontend/list_message.h"

namespace karvel {

class MainWindow;

// The document path of a source: its folder (or specificFolder when not
// empty), its name without the last extension, then ".sesx".
QString ConversionTarget(const QString& sourcePath, const QString& specificFolder);

// The question of the Overwrite window about an existing target.
QString OverwriteQuestion(const QString& targetPath);

// The confirmation before a batch; destination is the specific folder, or
// empty for the source folders.
QString ConfirmationQuestion(int32_t ticked, const QString& destination);

struct UnwritableFolder {
  QString folder;
  QString reason;  // the system's
};

// The one message about target folders that cannot be written: the chosen
// folder, or every source folder, as items named in the final message's way.
ListMessage UnwritableFoldersMessage(const QList<UnwritableFolder>& folders, bool specificFolder);

// A folder the batch stopped writing to, or whose files it stopped
// converting, told once in the final message.
struct LostFolder {
  enum class Loss {
    TargetGone,        // the target folder is gone: the batch stopped
    TargetFull,        // no space or quota left: the batch stopped
    TargetReadOnly,    // it cannot be written any more: the batch stopped
    SourceGone,        // a source folder is gone: its files were passed over
    SourceUnwritable,  // a source folder as target lost its write access: likewise
  };
  Loss loss;
  QString folder;
  QString reason;  // the system's
};

// The final message: documents written of those ticked, the folders lost
// during the batch, the number of files left unconverted by a Cancel at the
// Overwrite question, the number of files whose existing document the
// Overwrite question kept (No), then the files that failed, each with its
// reason.
ListMessage FinalCountMessage(int32_t written, int32_t ticked, const QList<ListedItem>& failures,
                              const QList<LostFolder>& lost = {}, int32_t answeredNo = 0,
                              int32_t cancelled = 0);

// Runs the whole batch from the Convert button.
void RunBatchConversion(MainWindow& window);

}  // namespace karvel
