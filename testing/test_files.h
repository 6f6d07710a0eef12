#pragma once
// Temporary folders, whole-file reads and golden files for tests.

#include <string>

namespace karvel::testing {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes a folder read-only while the object lives. Permission bits do not
// stop a process with CAP_DAC_OVERRIDE (root), so that capability is also
// dropped from the calling thread's effective set meanwhile; the thread must
// be the one that writes. blocked() says whether creating a file in the
// folder really fails now.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool blocked() const;

 private:
  std::string folder_;
  bool restoreOverride_ = false;
};

// Makes a file or folder unreadable while the object lives (no permission
// bits at all). As for ReadOnlyFolder, the capabilities that let root pass
// over permission bits (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) are dropped
// from the calling thread's effective set meanwhile; the thread must be the
// one that reads. blocked() says whether opening it really fails now.
class UnreadablePath {
 public:
  explicit UnreadablePath(std::string path);
  ~UnreadablePath();
  UnreadablePath(const UnreadablePath&) = delete;
  UnreadablePath& operator=(const UnreadablePath&) = delete;

  bool blocked() const;

 private:
  std::string path_;
  unsigned mode_ = 0;
  bool restoreOverride_ = false;
  bool restoreReadSearch_ = false;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

// Compares actual with the golden file at relativePath (from the source
// tree's root) byte for byte. With KARVEL_UPDATE_GOLDEN=1 in the environment
// the golden file is (re)written instead and the test passes.
void ExpectMatchesGolden(const std::string& actual, const std::string& relativePath);

}  // namespace karvel::testing
