#include "writer/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/codepage.h"
#include "writer/writer_state.h"

namespace karvel {

namespace {

[[noreturn]] void fail(int err, const std::string& what) {
  int32_t number = kErrorPathFileAccess;
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      number = kErrorPermissionDenied;
      break;
    case ENOENT:
    case ENOTDIR:
      number = kErrorPathNotFound;
      break;
    case ENOSPC:
    case EDQUOT:
      number = kErrorDiskFull;
      break;
    default:
      break;
  }
  throw WriteError(number, what + ": " + std::strerror(err));
}

std::string folderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

void CheckTargetWritable(const std::string& targetPath) {
  if (targetPath.empty()) throw WriteError(kErrorBadFileName, "Bad file name or number");
  struct stat st {};
  if (::stat(targetPath.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) fail(EISDIR, "Path/File access error");
    // A read-only document stays as it is, even where the folder would let
    // it be replaced.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail(EACCES, "Permission denied");
    if (::access(targetPath.c_str(), W_OK) != 0) fail(errno, "Permission denied");
  }
  struct stat folder {};
  const std::string dir = folderOf(targetPath);
  if (::stat(dir.c_str(), &folder) != 0) fail(errno, "Path not found");
  if (!S_ISDIR(folder.st_mode)) fail(ENOTDIR, "Path not found");
}

void ReplaceFileAtomically(const std::string& targetPath, std::string_view bytes) {
  const std::string dir = folderOf(targetPath);
  std::string temp = dir + "/.karvel-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) fail(errno, "Permission denied");
  auto abandon = [&](int err, const char* what) {
    ::close(fd);
    ::unlink(temp.c_str());
    fail(err, what);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon(errno, "Device I/O error");
    }
    done += static_cast<std::size_t>(n);
  }
  // A new document gets the usual permissions, not mkstemp's private ones.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::fsync(fd) != 0) abandon(errno, "Device I/O error");
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    fail(errno, "Device I/O error");
  }
  if (::rename(temp.c_str(), targetPath.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    fail(err, "Permission denied");
  }
}

std::string DocumentAsUtf8(std::string_view document, const Options& options) {
  if (!options.NonEnglishCheck) return Cp1252ToUtf8(document);
  try {
    return CharsetToUtf8(document, options.Charset);
  } catch (const std::invalid_argument& error) {
    throw WriteError(kErrorInvalidArgument, error.what());
  }
}

}  // namespace karvel
