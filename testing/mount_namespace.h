#pragma once
// Real mounts for tests, made where the sandbox allows it: in a child process
// with a mount namespace of its own, so nothing outside sees them.

#include <functional>
#include <string>

namespace karvel::testing {

// What became of a body run in its own mount namespace.
enum class NamespaceRun {
  Passed,    // the body returned true
  Failed,    // it returned false, or ended otherwise
  Skipped,   // no namespace (or no mount the body asked for) could be made here
  TimedOut,  // it had not ended within the limit and was killed
};

// Runs body in a forked child after making its mount namespace private. The
// body mounts what it needs (MountTmpfs, MountDeadShare); a mount that cannot
// be made ends the child as Skipped.
NamespaceRun RunInMountNamespace(const std::function<bool()>& body, int limitSeconds = 20);

// In RunInMountNamespace's body: a fresh tmpfs at folder.
void MountTmpfs(const std::string& folder);
// In RunInMountNamespace's body: a network share at folder whose server
// never answers (a user-space file system of type fileSystem that nobody
// serves): every call on a path at or below folder blocks.
void MountDeadShare(const std::string& folder, const std::string& fileSystem = "fuse.sshfs");

// A tmpfs at folder (with mount options such as "size=1m") for the calling
// thread only, while the object lives: the thread first moves into a mount
// namespace of its own, where it stays. For window tests: a forked child of a
// process whose Qt threads may hold a lock at the fork can hang in the first
// call that needs it. mounted() is false where no such mount can be made here.
class ThreadTmpfs {
 public:
  ThreadTmpfs(std::string folder, const std::string& options);
  ~ThreadTmpfs();
  ThreadTmpfs(const ThreadTmpfs&) = delete;
  ThreadTmpfs& operator=(const ThreadTmpfs&) = delete;

  bool mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace karvel::testing
