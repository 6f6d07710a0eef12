/*
 * Splits session-path text into its folder and its last component without touching the operating
 * system, and tests whether a local file exists. SeparatorFlags marks the separator bytes by
 * walking whole characters of the character set. rootLength and both splitters then read only
 * those flags. A root ("C:\", "\\server\share\" or a leading separator) is never cut.
 */
#include "platform/file_system.h"

#include <filesystem>
#include <system_error>

#include "platform/codepage.h"

namespace karvel {

namespace {

// Length of a root that cannot be split further: "X:" with its separator,
// "\\server\share" with its separator, or a leading separator. sep flags the
// path's separators.
std::size_t rootLength(std::string_view p, std::string_view sep) {
  // sep holds one flag per byte of p, as SeparatorFlags builds it.
  auto isSeparator = [&](std::size_t i) { return sep[i] != 0; };
  if (p.size() >= 2 && p[1] == ':') {
    // "C:\x" has the root "C:\" of length 3, and "C:x" has the root "C:" of length 2.
    return (p.size() >= 3 && isSeparator(2)) ? 3 : 2;
  }
  if (p.size() >= 2 && isSeparator(0) && isSeparator(1)) {
    std::size_t i = 2;
    while (i < p.size() && !isSeparator(i)) ++i;  // server
    if (i < p.size()) ++i;
    while (i < p.size() && !isSeparator(i)) ++i;  // share
    if (i < p.size()) ++i;
    return i;
  }
  if (!p.empty() && isSeparator(0)) return 1;
  return 0;
}
}  // namespace

std::string SeparatorFlags(std::string_view path, std::string_view charset) {
  const ByteGrouping grouping = ByteGroupingOf(charset);
  std::string flags(path.size(), '\0');
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t size = CharacterSize(path, at, grouping);
    // The loop steps by CharacterSize, so flags are set only at the starts of characters.
    if (size == 1 && (path[at] == '\\' || path[at] == '/')) flags[at] = 1;
    at += size;
  }
  return flags;
}

bool FileExists(const std::string& localPath) {
  if (localPath.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(localPath, ec);
}

std::string GetParentFolderName(std::string_view path, std::string_view charset) {
  const std::string sep = SeparatorFlags(path, charset);
  const std::size_t root = rootLength(path, sep);
  std::size_t end = path.size();
  while (end > root && sep[end - 1]) --end;  // a trailing separator
  std::size_t cut = end;
  while (cut > root && !sep[cut - 1]) --cut;
  // No separator after the root: "take.wav" gives "" and "C:\take.wav" gives "C:\".
  if (cut <= root) return std::string(path.substr(0, root));
  std::size_t folderEnd = cut - 1;
  while (folderEnd > root && sep[folderEnd - 1]) --folderEnd;
  return std::string(path.substr(0, std::max(folderEnd, root)));
}

std::string GetFileName(std::string_view path, std::string_view charset) {
  const std::string sep = SeparatorFlags(path, charset);
  const std::size_t root = rootLength(path, sep);
  std::size_t end = path.size();
  while (end > root && sep[end - 1]) --end;
  std::size_t start = end;
  while (start > root && !sep[start - 1]) --start;
  // With trailing separators dropped, "C:\media\" gives "media".
  return std::string(path.substr(start, end - start));
}

}  // namespace karvel
