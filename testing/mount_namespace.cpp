#include "testing/mount_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace karvel::testing {
namespace {

constexpr int kSkipped = 77;

}  // namespace

NamespaceRun RunInMountNamespace(const std::function<bool()>& body, int limitSeconds) {
  const pid_t child = ::fork();
  if (child < 0) return NamespaceRun::Skipped;
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      ::_exit(kSkipped);
    ::_exit(body() ? 0 : 1);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(child, SIGKILL);  // a call blocked on a dead share ends only so
      ::waitpid(child, &status, 0);
      return NamespaceRun::TimedOut;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!WIFEXITED(status)) return NamespaceRun::Failed;
  if (WEXITSTATUS(status) == kSkipped) return NamespaceRun::Skipped;
  return WEXITSTATUS(status) == 0 ? NamespaceRun::Passed : NamespaceRun::Failed;
}

void MountTmpfs(const std::string& folder) {
  if (::mount("karvel-test", folder.c_str(), "tmpfs", 0, nullptr) != 0) ::_exit(kSkipped);
}

void MountDeadShare(const std::string& folder, const std::string& fileSystem) {
  // The kernel holds every request until the server answers its first one,
  // which nobody reads: the mount behaves as a share whose server is gone.
  const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fd < 0) ::_exit(kSkipped);
  const std::string options = "fd=" + std::to_string(fd) +
                              ",rootmode=40000,user_id=" + std::to_string(::getuid()) +
                              ",group_id=" + std::to_string(::getgid());
  if (::mount("server:/share", folder.c_str(), fileSystem.c_str(), MS_NOSUID | MS_NODEV,
              options.c_str()) != 0)
    ::_exit(kSkipped);
}

ThreadTmpfs::ThreadTmpfs(std::string folder, const std::string& options)
    : folder_(std::move(folder)) {
  // A mount namespace belongs to the thread that unshares it; the others
  // keep the process's.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return;
  mounted_ = ::mount("karvel-test", folder_.c_str(), "tmpfs", 0,
                     options.empty() ? nullptr : options.c_str()) == 0;
}

ThreadTmpfs::~ThreadTmpfs() {
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace karvel::testing
