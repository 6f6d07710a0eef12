/*
 * Gives tests scoped helpers: a temporary folder deleted with its contents on destruction, guards
 * that strip permission bits and drop DAC capabilities from the calling thread while they live,
 * whole-file read and write, and golden-file comparison. Each guard undoes in its destructor what
 * its constructor changed, and raises a capability again only when the constructor really dropped
 * it. Golden comparison either rewrites the file under the source tree or compares it byte for
 * byte with the actual output.
 */
#include "testing/test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace karvel::testing {

TempDir::TempDir() {
  // mkdtemp replaces the trailing six X's in place, so after success pattern names the folder it
  // created.
  std::string pattern = (std::filesystem::temp_directory_path() / "karvel-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing; any failure during clean-up is
  // ignored.
  std::error_code ec;
  // Read-only files made by tests must not stop the clean-up.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

namespace {

// Turns one capability on or off in the calling thread's effective set;
// false when it was not there to change.
bool SetEffectiveCapability(int capability, bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  // Capabilities are spread over two 32-bit words, so capability 33, for example, lands in data[1]
  // at bit 1u << 1.
  const unsigned index = capability / 32, bit = 1u << (capability % 32);
  // A capability that is not permitted cannot be raised again later, so it is reported as not
  // changeable.
  if (!(data[index].permitted & bit)) return false;
  const bool was = (data[index].effective & bit) != 0;
  if (on) {
    data[index].effective |= bit;
  } else {
    data[index].effective &= ~bit;
  }
  // When dropping, true only if the capability was effective before. A thread that never had it
  // gets false, and the destructor then leaves it alone.
  return ::syscall(SYS_capset, &header, data) == 0 && (on || was);
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
  ::chmod(folder_.c_str(), 0555);
  restoreOverride_ = SetEffectiveCapability(CAP_DAC_OVERRIDE, false);
}

ReadOnlyFolder::~ReadOnlyFolder() {
  // The capability comes back before the chmod that restores the folder.
  if (restoreOverride_) SetEffectiveCapability(CAP_DAC_OVERRIDE, true);
  ::chmod(folder_.c_str(), 0755);
}

bool ReadOnlyFolder::blocked() const {
  std::string probe = folder_ + "/.probe-XXXXXX";
  // mkstemp creates a uniquely named file; if that succeeds, writing is still possible, so the
  // probe is removed and false returned.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return true;
  ::close(fd);
  ::unlink(probe.c_str());
  return false;
}

UnreadablePath::UnreadablePath(std::string path) : path_(std::move(path)) {
  struct stat st {};
  // Keeps the permission and special bits so the destructor can put them back; 0755 is used when
  // stat fails.
  mode_ = ::stat(path_.c_str(), &st) == 0 ? st.st_mode & 07777 : 0755;
  ::chmod(path_.c_str(), 0);
  restoreOverride_ = SetEffectiveCapability(CAP_DAC_OVERRIDE, false);
  restoreReadSearch_ = SetEffectiveCapability(CAP_DAC_READ_SEARCH, false);
}

UnreadablePath::~UnreadablePath() {
  // Restored in the reverse order of dropping.
  if (restoreReadSearch_) SetEffectiveCapability(CAP_DAC_READ_SEARCH, true);
  if (restoreOverride_) SetEffectiveCapability(CAP_DAC_OVERRIDE, true);
  ::chmod(path_.c_str(), mode_);
}

bool UnreadablePath::blocked() const {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  ::close(fd);
  return false;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  if (!f) return {};
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ExpectMatchesGolden(const std::string& actual, const std::string& relativePath) {
  const std::string path = std::string(KARVEL_SOURCE_DIR) + "/" + relativePath;
  const char* update = std::getenv("KARVEL_UPDATE_GOLDEN");
  // Only the exact value "1" switches to update mode.
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteWholeFile(path, actual);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path))
      << "missing golden file " << relativePath << " (run with KARVEL_UPDATE_GOLDEN=1)";
  EXPECT_EQ(ReadWholeFile(path), actual) << "differs from golden file " << relativePath;
}

}  // namespace karvel::testing
