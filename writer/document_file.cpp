/*
 * Writes a document into a mkstemp temporary file in the target's folder and renames it over the
 * target only once commit succeeds. DocumentFile opens that file on the first write, converts each
 * appended piece to UTF-8 through a charset decoder or from windows-1252 (or leaves it as it
 * stands), and removes the temporary file on failure or when destroyed before a commit. fail maps
 * system errors to the program's error numbers and always throws.
 */
#include "writer/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/codepage.h"
#include "writer/writer_state.h"

namespace karvel {

namespace {

// A system error about path: its number by kind, and its text the system's
// own reason with the path it concerns ("File name too long: '/t/x.sesx'").
[[noreturn]] void fail(int err, const std::string& path) {
  // Any errno not listed keeps the general file-access number; ENOSPC, for example, becomes
  // kErrorDiskFull.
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
    case ENAMETOOLONG:
      number = kErrorBadFileName;
      break;
    default:
      break;
  }
  throw WriteError(number, std::string(std::strerror(err)) + ": '" + path + "'", err);
}

std::string folderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name such as "x.sesx" has an empty parent, which becomes "." so the temporary file
  // goes in the current folder.
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

void CheckTargetWritable(const std::string& targetPath) {
  if (targetPath.empty()) throw WriteError(kErrorBadFileName, "Bad file name or number");
  struct stat st {};
  // A missing target passes; only an existing one is checked, while the folder is checked in both
  // cases.
  if (::stat(targetPath.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) fail(EISDIR, targetPath);
    // A read-only document stays as it is, even where the folder would let
    // it be replaced.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail(EACCES, targetPath);
    if (::access(targetPath.c_str(), W_OK) != 0) fail(errno, targetPath);
  }
  struct stat folder {};
  const std::string dir = folderOf(targetPath);
  if (::stat(dir.c_str(), &folder) != 0) fail(errno, dir);
  if (!S_ISDIR(folder.st_mode)) fail(ENOTDIR, dir);
}

DocumentFile::DocumentFile(std::string targetPath, bool asUtf8)
    : target_(std::move(targetPath)), asUtf8_(asUtf8) {}

DocumentFile::DocumentFile(std::string targetPath, const Options& options)
    : target_(std::move(targetPath)), asUtf8_(true) {
  if (!options.NonEnglishCheck) return;
  try {
    decoder_ = std::make_unique<CharsetDecoder>(options.Charset);
  } catch (const std::invalid_argument& error) {
    throw WriteError(kErrorInvalidArgument, error.what());
  }
}

DocumentFile::~DocumentFile() {
  if (fd_ >= 0) ::close(fd_);
  // A non-empty temp_ means commit never finished, so the partial temporary file is removed here.
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void DocumentFile::open() {
  // mkstemp replaces the six X's inside the buffer, which is why the string is passed through
  // data().
  std::string temp = folderOf(target_) + "/.karvel-XXXXXX";
  fd_ = ::mkstemp(temp.data());
  if (fd_ < 0) fail(errno, folderOf(target_));
  temp_ = std::move(temp);
}

// Clearing fd_ and temp_ before throwing leaves the destructor nothing to close or remove.
void DocumentFile::abandon(int err) {
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  temp_.clear();
  fail(err, target_);
}

void DocumentFile::writeAll(std::string_view bytes) {
  if (fd_ < 0) open();
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      // An interrupted write is retried, and a partial write only shortens bytes before the loop
      // continues.
      if (errno == EINTR) continue;
      abandon(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void DocumentFile::append(std::string_view piece) {
  // With a decoder, every piece goes through it, ASCII included, and commit flushes it with
  // finish.
  if (decoder_) {
    converted_.clear();
    decoder_->decode(piece, converted_);
    writeAll(converted_);
    return;
  }
  // Pure ASCII bytes are the same in windows-1252 and UTF-8, so they need no conversion.
  if (!asUtf8_ || AsciiPrefixLength(piece) == piece.size()) {
    writeAll(piece);
    return;
  }
  converted_.clear();
  AppendCp1252AsUtf8(converted_, piece);
  writeAll(converted_);
}

void DocumentFile::commit() {
  if (decoder_) {
    converted_.clear();
    decoder_->finish(converted_);
    writeAll(converted_);
  }
  // An empty document still gets its temporary file here, so every commit replaces the target.
  if (fd_ < 0) open();
  // A new document gets the usual permissions, not mkstemp's private ones.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  if (::fsync(fd_) != 0) abandon(errno);
  // fd_ is cleared before close so that a failed close is never repeated by the destructor.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    fail(err, target_);
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    fail(err, target_);
  }
  temp_.clear();
}

void ReplaceFileAtomically(const std::string& targetPath, std::string_view bytes) {
  // false writes the bytes as they stand, with no character conversion.
  DocumentFile file(targetPath, false);
  file.append(bytes);
  file.commit();
}

std::string DocumentAsUtf8(std::string_view document, const Options& options) {
  // Without the language option, the document is read as windows-1252.
  if (!options.NonEnglishCheck) return Cp1252ToUtf8(document);
  try {
    return CharsetToUtf8(document, options.Charset);
  } catch (const std::invalid_argument& error) {
    throw WriteError(kErrorInvalidArgument, error.what());
  }
}

}  // namespace karvel
