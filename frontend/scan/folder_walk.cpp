#include "frontend/scan/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unordered_set>

#include "frontend/services/failure_text.h"

namespace karvel {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

// The kernel's own trees: their entries are no files of the user's, and some
// of them never end or block when read.
bool IsPseudoFileSystem(const std::string& folder) {
  for (const char* root : {"/proc/", "/sys/", "/dev/"}) {
    if (folder.compare(0, std::strlen(root), root) == 0) return true;
  }
  return false;
}

enum class Kind { Other, File, Folder };

// What an entry is. A symlink counts as the file it names; a symlink to a
// folder is not followed, so a link back up the tree cannot make the walk
// endless.
Kind KindOf(const std::string& path, unsigned char type) {
  if (type == DT_DIR) return Kind::Folder;
  if (type == DT_REG) return Kind::File;
  struct stat st {};
  if (type == DT_UNKNOWN) {
    if (::lstat(path.c_str(), &st) != 0) return Kind::Other;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (!S_ISLNK(st.st_mode)) return Kind::Other;
  } else if (type != DT_LNK) {
    return Kind::Other;  // devices, pipes, sockets: never opened
  }
  if (::stat(path.c_str(), &st) != 0) return Kind::Other;
  return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

struct Entry {
  std::string name;
  unsigned char type;
};

// An open folder, closed when it goes.
struct OpenFolder {
  DIR* dir = nullptr;
  ~OpenFolder() {
    if (dir != nullptr) ::closedir(dir);
  }
};

// The first eight bytes of a name as one number, so that most comparisons of
// two names are one comparison of numbers (a name holds no zero byte, so a
// shorter name's padding sorts it first, as a byte comparison does).
uint64_t LeadingBytes(const std::string& name) {
  uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  return key;
}

// Sorts entries by their names' bytes. A large folder sorts small keys, and
// each name is moved once, not at every step of the sort.
void SortByName(std::vector<Entry>& entries) {
  struct Key {
    uint64_t leading;
    uint32_t index;
  };
  std::vector<Key> keys(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    keys[i] = {LeadingBytes(entries[i].name), static_cast<uint32_t>(i)};
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.leading != b.leading) return a.leading < b.leading;
    return entries[a.index].name < entries[b.index].name;
  });
  std::vector<Entry> sorted;
  sorted.reserve(entries.size());
  for (const Key& key : keys) sorted.push_back(std::move(entries[key.index]));
  entries = std::move(sorted);
}

// The visible entries of a folder in name order; false when it cannot be read.
// The folder stays open, so that its files can be looked at by name alone.
bool ListFolder(const std::string& folder, OpenFolder& open, std::vector<Entry>& entries,
                std::string& reason) {
  DIR* dir = open.dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] != '.') entries.push_back({e->d_name, e->d_type});
  }
  const int err = errno;
  SortByName(entries);
  if (err != 0) {
    reason = std::strerror(err);
    return false;
  }
  return true;
}

// The size and time of a file of an open folder: one statx by its name
// (cheaper than another walk of its whole path).
FileFacts FactsOf(const OpenFolder& folder, const std::string& name, const std::string& path) {
  const int at = folder.dir != nullptr ? ::dirfd(folder.dir) : AT_FDCWD;
  return FileFactsAt(at, at == AT_FDCWD ? path.c_str() : name.c_str());
}

}  // namespace

FileFacts FileFactsAt(int dirFd, const char* path) {
  FileFacts facts;
  struct statx st {};
  constexpr unsigned kMask = STATX_SIZE | STATX_BTIME | STATX_MTIME;
  if (::statx(dirFd, path, 0, kMask, &st) != 0) return facts;
  facts.bytes = static_cast<int64_t>(st.stx_size);
  if (st.stx_mask & (STATX_BTIME | STATX_MTIME)) {
    const statx_timestamp& t = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime;
    facts.timeKnown = true;
    facts.createdSeconds = t.tv_sec;
    facts.createdNanoseconds = t.tv_nsec;
  }
  return facts;
}

namespace {

// The mount points a walk leaves out, matched by the real path of a folder:
// the walk does not follow linked folders, so below the start that is the
// real path of the start and the names walked.
class MountsLeftOut {
 public:
  MountsLeftOut(const std::vector<std::string>& mounts, const std::string& start)
      : mounts_(mounts.begin(), mounts.end()), startSize_(start.size()) {
    if (mounts_.empty()) return;
    char* real = ::realpath(start.c_str(), nullptr);
    realStart_ = real != nullptr ? real : start;
    std::free(real);
    if (!realStart_.empty() && realStart_.back() == '/') realStart_.pop_back();
  }
  // folder: the start and what follows it, without a trailing "/".
  bool operator()(const std::string& folder) const {
    if (mounts_.empty()) return false;
    real_.assign(realStart_).append(folder, std::min(startSize_, folder.size()));
    return mounts_.count(real_) > 0;
  }

 private:
  std::unordered_set<std::string> mounts_;
  std::size_t startSize_;
  std::string realStart_;
  mutable std::string real_;
};

// The name match: a pattern of one "*" before a plain ending ("*.ses", the
// scan's own) is a comparison of the ending; any other goes to fnmatch, which
// in a multibyte locale converts both texts for every name.
class NameMatch {
 public:
  explicit NameMatch(const std::string& pattern) : pattern_(pattern) {
    suffixOnly_ = !pattern.empty() && pattern[0] == '*' &&
                  pattern.find_first_of("*?[\\", 1) == std::string::npos;
  }
  bool operator()(const std::string& name) const {
    if (!suffixOnly_) return ::fnmatch(pattern_.c_str(), name.c_str(), 0) == 0;
    const std::size_t n = pattern_.size() - 1;
    return name.size() >= n && name.compare(name.size() - n, n, pattern_, 1, n) == 0;
  }

 private:
  std::string pattern_;
  bool suffixOnly_ = false;
};

}  // namespace

std::string SessionTypeName(std::string_view versionText) {
  std::string_view name = versionText;
  if (const auto p = name.find(" ["); p != std::string_view::npos) name = name.substr(0, p + 1);
  if (name.substr(0, 9) == "Audition ") return std::string(name.substr(0, 12));
  if (name.substr(0, 9) == "Cool Edit") return std::string(Trimmed(name.substr(0, 18)));
  return std::string(name);
}

std::string FilterTypeName(std::string_view typeName) {
  constexpr std::string_view kPro21 = "Cool Edit Pro 2.1";
  return std::string(typeName.substr(0, kPro21.size()) == kPro21 ? kPro21 : typeName);
}

WalkResult WalkFolder(const std::string& start, const FolderWalk& walk) {
  WalkResult result;
  // Depth first without recursion: the subfolders of a folder go onto the
  // stack in reverse name order, so they come off it in name order.
  std::vector<std::string> pending{WithSlash(start)};
  const NameMatch matches(walk.pattern);
  // The start folder without its "/": the part of every path that the real
  // path of the start replaces.
  const MountsLeftOut leftOut(walk.recurse ? walk.mountsLeftOut : std::vector<std::string>{},
                              pending.front().substr(0, pending.front().size() - 1));
  while (!pending.empty()) {
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    if (IsPseudoFileSystem(folder)) continue;
    if (walk.enterFolder && !walk.enterFolder(folder)) {
      result.stopped = true;
      break;
    }
    std::vector<Entry> entries;
    std::string reason;
    OpenFolder open;
    if (!ListFolder(folder, open, entries, reason)) result.unreadable.push_back({folder, reason});

    std::vector<std::string> subfolders;
    for (const Entry& entry : entries) {
      const std::string path = folder + entry.name;
      const Kind kind = KindOf(path, entry.type);
      if (kind == Kind::Folder) {
        ++result.folders;
        if (walk.recurse && leftOut(path)) continue;  // a tree of the system's own
        subfolders.push_back(path + "/");
        continue;
      }
      if (kind != Kind::File || !matches(entry.name)) {
        continue;
      }
      std::string version;
      try {
        if (walk.identify(path, version) < 0 || version.empty()) continue;
      } catch (const std::exception& error) {
        result.unreadable.push_back({path, FailureReason(path, error)});
        continue;
      }
      const std::string type = SessionTypeName(version);
      if (walk.listed(type)) walk.found(path, type, FactsOf(open, entry.name, path));
    }
    if (walk.recurse) pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
  }
  return result;
}

}  // namespace karvel
