#pragma once
// The walk of a folder (and, when asked, its subfolders) for session files.
// It knows nothing of the window: what to do with each folder and each
// session found is handed in.
//
// Entries come in name order; a folder's files come before its subfolders,
// and a subfolder's whole tree is done before the next one starts. Hidden
// entries (names starting with ".") are passed over, symlinked folders are
// not followed, and /proc, /sys and /dev are never entered. A volume mounted
// below the folder (a USB stick, a share, another file system's subvolume) is
// walked like any folder; only the mount points it is handed (the system's
// own trees, which the folder tree leaves out) are not. Only regular files
// (or symlinks to them) whose names match the pattern are opened.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace karvel {

// The session type name of a version text: cut at " [", then "Audition x.y"
// keeps its first 12 characters and "Cool Edit ..." its first 18, blanks
// trimmed; any other text stays as it is.
std::string SessionTypeName(std::string_view versionText);

// The type whose tick decides whether a session of this type name is listed:
// the name itself, except that every "Cool Edit Pro 2.1..." (such as "Cool
// Edit Pro 2.1D", which the reader accepts as 2.1) goes with "Cool Edit Pro 2.1".
std::string FilterTypeName(std::string_view typeName);

// What the file system says of a session found, read as it is found.
struct FileFacts {
  int64_t bytes = 0;
  bool timeKnown = false;
  int64_t createdSeconds = 0;  // birth time where the file system keeps one, else modification
  uint32_t createdNanoseconds = 0;
};

// The facts of the file at path, relative to the folder dirFd (AT_FDCWD for
// the current folder); all zero where the file system tells nothing.
FileFacts FileFactsAt(int dirFd, const char* path);

struct FolderWalk {
  std::string pattern = "*.ses";  // case-sensitive wildcard match of file names
  bool recurse = false;
  // The reader's identify step: fills versionText, returns -1 for a file
  // that is no session; may throw for a file that cannot be read.
  std::function<int32_t(const std::string& path, std::string& versionText)> identify;
  // Whether sessions of this type name are listed.
  std::function<bool(const std::string& typeName)> listed;
  // A session to list: its full path, type name, size and time.
  std::function<void(const std::string& path, const std::string& typeName, const FileFacts& facts)>
      found;
  // Called as each folder (with its trailing "/") is started; false ends the
  // walk there.
  std::function<bool(const std::string& folder)> enterFolder;
  // Mount points not to walk into, as the mount table names them (the real
  // path, no trailing "/"). A folder below a link is found by the real path
  // of the start folder.
  std::vector<std::string> mountsLeftOut;
};

// What could not be read and was passed over.
struct UnreadableItem {
  std::string path;
  std::string reason;
  bool operator==(const UnreadableItem&) const = default;
};

struct WalkResult {
  int32_t folders = 0;  // subfolders met at any depth
  std::vector<UnreadableItem> unreadable;
  bool stopped = false;  // enterFolder asked to end the walk
};

// Walks folder (a local path, with or without its trailing "/").
WalkResult WalkFolder(const std::string& folder, const FolderWalk& walk);

}  // namespace karvel
