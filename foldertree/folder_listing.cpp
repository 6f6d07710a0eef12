/*
 * Reads one level of a local folder through std::filesystem and turns each name that matches a
 * wildcard pattern into a FolderEntry with directory and hidden bits. ForEachEntry drives the walk
 * and refuses a folder path that is itself a link. ListFolder collects every entry and sorts it,
 * while HasMatchingEntry stops at the first entry that qualifies.
 */
#include "foldertree/folder_listing.h"

#include <QRegularExpression>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foldertree/local_path.h"
#include "foldertree/volumes.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;

// "*.*" and "*" skip the expression, so that "*.*" also matches names without a dot, such as
// "src".
class NameMatcher {
 public:
  explicit NameMatcher(const QString& pattern)
      : all_(pattern == "*.*" || pattern == "*"),
        expression_(all_ ? QRegularExpression()
                         : QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive)) {}
  bool matches(const QString& name) const { return all_ || expression_.match(name).hasMatch(); }

 private:
  bool all_;
  QRegularExpression expression_;
};

fs::path LocalPath(const QString& folder) {
  return fs::path(LocalPathString(folder));
}

// Calls visit(entry) for each matching entry until it returns false. False
// when the folder cannot be opened. Links to folders are never opened.
template <typename Visit>
bool ForEachEntry(const QString& folder, const QString& pattern, Visit visit) {
  std::error_code error;
  // Without its trailing "/", so that a link is seen as the link itself.
  const fs::path path = LocalPath(WithoutTrailingSlash(folder));
  if (fs::is_symlink(fs::symlink_status(path, error))) return false;
  fs::directory_iterator it(path, error);
  if (error) return false;
  const NameMatcher matcher(pattern);
  // increment(error) ends the walk on a read error, but the entries already visited are kept and
  // the result stays true.
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    const std::string bytes = it->path().filename().string();
    FolderEntry entry;
    entry.name = LocalPathText(bytes);
    if (!matcher.matches(entry.name)) continue;
    std::error_code ignored;
    entry.symlink = it->is_symlink(ignored);
    // is_directory follows links, so a link to a folder also gets kAttributeDirectory.
    if (it->is_directory(ignored)) entry.attributes |= kAttributeDirectory;
    if (entry.name.startsWith('.')) entry.attributes |= kAttributeHidden;
    if (!visit(entry)) break;
  }
  return true;
}

}  // namespace

bool ListFolder(const QString& folder, const QString& pattern, QList<FolderEntry>& entries) {
  entries.clear();
  const bool listed = ForEachEntry(folder, pattern, [&](const FolderEntry& entry) {
    entries.append(entry);
    return true;
  });
  // QString's < compares code units case-sensitively, so "B" sorts before "a".
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return listed;
}

bool HasMatchingEntry(const QString& folder, const QString& pattern, int attribs) {
  bool found = false;
  ForEachEntry(folder, pattern, [&](const FolderEntry& entry) {
    // found is reset for each entry, so it stays true only when the lambda stops. For example,
    // with attribs 16 a folder named ".git" is skipped.
    found = !entry.name.startsWith('.') && (entry.attributes & attribs) == attribs;
    return !found;
  });
  return found;
}

}  // namespace karvel
