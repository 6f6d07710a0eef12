#pragma once
// What became of the files of one batch, kept as it runs for its final
// message: one plain record and the few steps that fill it.

#include <QList>
#include <QString>
#include <cstdint>

#include "frontend/dialogs/list_message.h"

namespace karvel {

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

// Whether the loss ends the batch: a target lost does, a source folder lost
// passes over only its own files.
bool StopsBatch(const LostFolder& lost);

struct BatchTally {
  int32_t ticked = 0;          // the files ticked as the batch started
  int32_t written = 0;         // documents written
  QList<ListedItem> failures;  // files that failed, each with its reason, as shown
  QList<LostFolder> lost;      // in the order they were lost
  int32_t answeredNo = 0;      // files whose existing document the Overwrite question kept
  // After a Cancel at the Overwrite question: the file at the question and
  // the ticked files not reached.
  int32_t cancelled = 0;
};

// A file that failed, named as the final message names it; reason is shown
// as it is given.
void CountFailure(BatchTally& tally, const QString& sourcePath, const QString& reason);

}  // namespace karvel
