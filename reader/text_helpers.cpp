#include "reader/text_helpers.h"

#include "platform/file_system.h"

namespace karvel {

std::string ReplaceString(std::string_view find, std::string& text, std::string_view replacement) {
  if (find.empty()) return text;
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + find.size();
  }
  out.append(text, from, std::string::npos);
  text = out;
  return text;
}

std::string GetFileNameFromPath(std::string_view path) {
  if (path.empty()) return {};
  const std::size_t slash = path.rfind('\\');
  if (slash != std::string_view::npos && slash + 1 < path.size()) {
    return std::string(path.substr(slash + 1));
  }
  return GetFileName(path);
}

}  // namespace karvel
