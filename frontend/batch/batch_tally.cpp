/*
 * Decides which folder losses end a batch, and records each failed file under its display name for
 * the final message.
 */
#include "frontend/batch/batch_tally.h"

#include "foldertree/local_path.h"

namespace karvel {

bool StopsBatch(const LostFolder& lost) {
  return lost.loss != LostFolder::Loss::SourceGone &&
         lost.loss != LostFolder::Loss::SourceUnwritable;
}

void CountFailure(BatchTally& tally, const QString& sourcePath, const QString& reason) {
  tally.failures.append({DisplayName(sourcePath), reason});
}

}  // namespace karvel
