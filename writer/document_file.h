#pragma once
// Putting a document on disk without ever leaving a partial one in place of
// the target.

#include <memory>
#include <string>
#include <string_view>

#include "platform/options.h"

namespace karvel {

class CharsetDecoder;

// Throws WriteError when the target cannot be replaced: an empty path, a
// folder that does not exist, a target that is a folder or read-only.
void CheckTargetWritable(const std::string& targetPath);

// A document written piece by piece into a temporary file in the target's
// folder (made at the first piece), which replaces the target only at
// commit(). Every failure throws WriteError; the target is then untouched,
// and the temporary file goes when the object does.
class DocumentFile {
 public:
  // With asUtf8 the pieces are 8-bit text (windows-1252) written as UTF-8,
  // otherwise bytes as they stand.
  DocumentFile(std::string targetPath, bool asUtf8);
  // The pieces are the writer's 8-bit document, written as UTF-8: read as
  // windows-1252, or with the language option in the chosen language's
  // character set (options.Charset). Throws WriteError when that character
  // set cannot be used; nothing has been written then.
  DocumentFile(std::string targetPath, const Options& options);
  ~DocumentFile();
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;

  void append(std::string_view piece);
  // Syncs the temporary file and renames it over the target.
  void commit();

 private:
  void open();
  void writeAll(std::string_view bytes);
  [[noreturn]] void abandon(int err);

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool asUtf8_;
  std::unique_ptr<CharsetDecoder> decoder_;  // set when a language's set is used
  std::string converted_;  // reused for each piece that is not plain ASCII
};

// The whole of bytes as the target, through a DocumentFile.
void ReplaceFileAtomically(const std::string& targetPath, std::string_view bytes);

// The assembled 8-bit document as the UTF-8 bytes that go to disk: read as
// windows-1252, or with the language option in the chosen language's
// character set (options.Charset). Throws WriteError when that character set
// cannot be used; nothing has been written then.
std::string DocumentAsUtf8(std::string_view document, const Options& options);

}  // namespace karvel
