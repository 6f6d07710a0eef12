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
// folder, or the source folders.
QString UnwritableFoldersMessage(const QList<UnwritableFolder>& folders, bool specificFolder);

// The final message: documents written of those ticked, the chosen target
// folder whose loss stopped the batch (none when its folder is empty), then
// the files that failed, each with its reason.
ListMessage FinalCountMessage(int32_t written, int32_t ticked, const QList<ListedItem>& failures,
                              const UnwritableFolder& targetGone = {});

// Runs the whole batch from the Convert button.
void RunBatchConversion(MainWindow& window);

}  // namespace karvel
