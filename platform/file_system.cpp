#include "platform/file_system.h"

#include <filesystem>
#include <system_error>

namespace karvel {

namespace {
bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Length of a root that cannot be split further: "X:" with its separator,
// "\\server\share" with its separator, or a leading separator.
std::size_t rootLength(std::string_view p) {
  if (p.size() >= 2 && p[1] == ':') return (p.size() >= 3 && isSeparator(p[2])) ? 3 : 2;
  if (p.size() >= 2 && isSeparator(p[0]) && isSeparator(p[1])) {
    std::size_t i = 2;
    while (i < p.size() && !isSeparator(p[i])) ++i;  // server
    if (i < p.size()) ++i;
    while (i < p.size() && !isSeparator(p[i])) ++i;  // share
    if (i < p.size()) ++i;
    return i;
  }
  if (!p.empty() && isSeparator(p[0])) return 1;
  return 0;
}
}  // namespace

bool FileExists(const std::string& localPath) {
  if (localPath.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(localPath, ec);
}

std::string GetParentFolderName(std::string_view path) {
  const std::size_t root = rootLength(path);
  std::size_t end = path.size();
  while (end > root && isSeparator(path[end - 1])) --end;  // a trailing separator
  std::size_t cut = end;
  while (cut > root && !isSeparator(path[cut - 1])) --cut;
  if (cut <= root) return std::string(path.substr(0, root));
  std::size_t folderEnd = cut - 1;
  while (folderEnd > root && isSeparator(path[folderEnd - 1])) --folderEnd;
  return std::string(path.substr(0, std::max(folderEnd, root)));
}

std::string GetFileName(std::string_view path) {
  const std::size_t root = rootLength(path);
  std::size_t end = path.size();
  while (end > root && isSeparator(path[end - 1])) --end;
  std::size_t start = end;
  while (start > root && !isSeparator(path[start - 1])) --start;
  return std::string(path.substr(start, end - start));
}

}  // namespace karvel
