#pragma once
// Where the batch writes its documents, and what keeps a folder from taking
// them: asked of the file system before the batch and after a file failed.

#include <sys/types.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "frontend/batch/batch_tally.h"

namespace karvel {

struct Options;

// The document path of a source: its folder (or specificFolder when not
// empty), its name without the last extension, then ".sesx".
QString ConversionTarget(const QString& sourcePath, const QString& specificFolder);

// The folder a file lies in, without a trailing "/" except for the root.
QString FolderOf(const QString& path);

struct UnwritableFolder {
  QString folder;
  QString reason;  // the system's
};

// The folders that exist but cannot be written, each with its reason, in
// the order given. A folder that is gone is left to the failure of each of
// its files.
QList<UnwritableFolder> UnwritableFolders(const QStringList& folders);

// What keeps a folder from taking any more documents after a file of the
// batch failed, or nothing when the failure was the file's own: the chosen
// folder gone, the file's source folder gone, or the target full or no
// longer writable. specificFolder: empty when the documents go beside their
// sources.
std::optional<LostFolder> FolderLostAfterFailure(const Options& options,
                                                 const QString& specificFolder,
                                                 const QString& sourceFolder);

// A document on disk, whatever path names it: a folder reached through a
// link, or a file system that does not tell case apart, gives two paths to
// one file.
using DocumentId = std::pair<dev_t, ino_t>;

std::optional<DocumentId> DocumentIdOf(const QString& path);

}  // namespace karvel
