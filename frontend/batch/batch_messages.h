#pragma once
// What the batch says: the questions before a batch and before replacing a
// document, the message about target folders that cannot be written, why a
// file was not converted, and the final count.

#include <QList>
#include <QString>
#include <cstdint>

#include "frontend/batch/batch_tally.h"
#include "frontend/batch/target_folders.h"
#include "frontend/dialogs/list_message.h"

namespace karvel {

// The title of the batch's questions and messages.
inline constexpr char kConvertTitle[] = "Convert";

// The question of the Overwrite window about an existing target.
QString OverwriteQuestion(const QString& targetPath);

// The confirmation before a batch; destination is the specific folder, or
// empty for the source folders.
QString ConfirmationQuestion(int32_t ticked, const QString& destination);

// The one message about target folders that cannot be written: the chosen
// folder, or every source folder, as items named in the final message's way.
ListMessage UnwritableFoldersMessage(const QList<UnwritableFolder>& folders, bool specificFolder);

// The reason of a file whose target this batch has already written from an
// earlier source.
QString AlreadyWrittenReason(const QString& target, const QString& earlier, const QString& source);

// The final message: documents written of those ticked, the folders lost
// during the batch, the number of files left unconverted by a Cancel at the
// Overwrite question, the number of files whose existing document the
// Overwrite question kept (No), then the files that failed, each with its
// reason.
ListMessage FinalCountMessage(const BatchTally& tally);
ListMessage FinalCountMessage(int32_t written, int32_t ticked, const QList<ListedItem>& failures,
                              const QList<LostFolder>& lost = {}, int32_t answeredNo = 0,
                              int32_t cancelled = 0);

}  // namespace karvel
