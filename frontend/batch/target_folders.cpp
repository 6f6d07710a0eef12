#include "frontend/batch/target_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "foldertree/local_path.h"
#include "platform/options.h"

namespace karvel {

namespace {

// Why a folder cannot take a new file, or empty when it can: a file is made
// there and removed, as the writer makes its temporary file, so whatever
// would stop the writer (permissions, a read-only mount) shows here.
QString FolderWriteFailure(const QString& folder) {
  std::string probe = LocalPathString(folder) + "/.karvel-XXXXXX";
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
  if (::stat(LocalPathString(folder).c_str(), &st) != 0) {
    return QString::fromLocal8Bit(std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) return QString::fromLocal8Bit(std::strerror(ENOTDIR));
  return {};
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

QString FolderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QList<UnwritableFolder> UnwritableFolders(const QStringList& folders) {
  QList<UnwritableFolder> unwritable;
  for (const QString& folder : folders) {
    if (!IsLocalFolder(folder)) continue;
    const QString reason = FolderWriteFailure(folder);
    if (!reason.isEmpty()) unwritable.append({folder, reason});
  }
  return unwritable;
}

std::optional<LostFolder> FolderLostAfterFailure(const Options& options,
                                                 const QString& specificFolder,
                                                 const QString& sourceFolder) {
  const bool beside = specificFolder.isEmpty();
  if (!beside) {
    if (const QString gone = MissingFolderReason(specificFolder); !gone.isEmpty())
      return LostFolder{LostFolder::Loss::TargetGone, specificFolder, gone};
  }
  if (const QString gone = MissingFolderReason(sourceFolder); !gone.isEmpty())
    return LostFolder{LostFolder::Loss::SourceGone, sourceFolder, gone};
  return WriteFailureOfFolder(options, beside ? sourceFolder : specificFolder, beside);
}

std::optional<DocumentId> DocumentIdOf(const QString& path) {
  struct stat st {};
  if (::stat(LocalPathString(path).c_str(), &st) != 0) return std::nullopt;
  return DocumentId{st.st_dev, st.st_ino};
}

}  // namespace karvel
