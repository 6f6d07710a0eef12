#include "reader/text_helpers.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_system.h"

namespace karvel {

namespace {

// Longest relative path the Windows function's 260-character buffer holds.
constexpr std::size_t kMaxRelativePath = 259;

// One windows-1252 character folded to lower case, as Windows compares path
// names; locale-free.
char foldCase(char ch) {
  const auto b = static_cast<uint8_t>(ch);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
  switch (b) {
    case 0x8A:
      return static_cast<char>(0x9A);  // S caron
    case 0x8C:
      return static_cast<char>(0x9C);  // OE
    case 0x8E:
      return static_cast<char>(0x9E);  // Z caron
    case 0x9F:
      return static_cast<char>(0xFF);  // Y diaeresis
    default:
      return ch;
  }
}

// Whether case folds by windows-1252 (its letters above 127 included); any
// other set folds ASCII letters only.
bool foldsWesternLetters(std::string_view charset) {
  if (charset.empty()) return true;
  const std::string name = IconvCharsetName(charset);
  return ::strcasecmp(name.c_str(), "windows-1252") == 0 ||
         ::strcasecmp(name.c_str(), "ISO-8859-1") == 0;
}

char foldAscii(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
}

// Two components as Windows compares names: case folded in characters of one
// byte, characters of two bytes compared as they are.
bool sameText(std::string_view a, std::string_view b, std::string_view charset) {
  if (a.size() != b.size()) return false;
  const ByteGrouping grouping = ByteGroupingOf(charset);
  const bool western = foldsWesternLetters(charset);
  for (std::size_t i = 0; i < a.size();) {
    const std::size_t n = CharacterSize(a, i, grouping);
    if (n != CharacterSize(b, i, grouping)) return false;
    if (n == 1) {
      if (western ? foldCase(a[i]) != foldCase(b[i]) : foldAscii(a[i]) != foldAscii(b[i])) {
        return false;
      }
    } else if (a.substr(i, n) != b.substr(i, n)) {
      return false;
    }
    i += n;
  }
  return true;
}

// A session path taken apart: its root ("C:" or "\\server\share") and the
// components after it, empty ones (doubled or trailing "\") left out.
struct RootedPath {
  bool hasRoot = false;
  std::string root;
  std::vector<std::string> parts;
};

RootedPath splitRooted(std::string_view text, std::string_view charset) {
  const std::string sep = SeparatorFlags(text, charset);
  std::string p(text);
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (sep[i]) p[i] = '\\';
  }
  // The next separator at or after from.
  auto findSeparator = [&](std::size_t from) {
    for (std::size_t i = from; i < p.size(); ++i) {
      if (sep[i]) return i;
    }
    return std::string::npos;
  };
  RootedPath out;
  std::size_t rest = 0;
  if (p.size() >= 2 && !sep[0] && p[1] == ':') {
    out.root = p.substr(0, 2);
    rest = 2;
  } else if (p.size() >= 2 && sep[0] && sep[1]) {
    const std::size_t serverEnd = findSeparator(2);
    if (serverEnd == std::string::npos || serverEnd == 2) return out;
    std::size_t shareEnd = findSeparator(serverEnd + 1);
    if (shareEnd == std::string::npos) shareEnd = p.size();
    if (shareEnd == serverEnd + 1) return out;
    out.root = p.substr(0, shareEnd);
    rest = shareEnd;
  } else {
    return out;
  }
  out.hasRoot = true;
  while (rest < p.size()) {
    std::size_t end = findSeparator(rest);
    if (end == std::string::npos) end = p.size();
    if (end > rest) out.parts.push_back(p.substr(rest, end - rest));
    rest = end + 1;
  }
  return out;
}

}  // namespace

std::string ReplaceString(std::string_view findView, std::string& text,
                          std::string_view replacementView) {
  if (text.empty() || findView.empty()) return text;
  // Copies: find or replacement may be views into text.
  const std::string find(findView);
  const std::string replacement(replacementView);
  std::string out;
  out.reserve(text.size());
  if (replacement.find(find) != std::string::npos) {
    std::size_t from = 0;
    for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
      out.append(text, from, at - from);
      out += replacement;
      from = at + find.size();
    }
    out.append(text, from, std::string::npos);
  } else {
    // Searching again from the front after each replacement finds the
    // occurrence that ends first; what is already in out holds none, so the
    // scan goes on right where the replacement begins.
    std::string pending;  // replacement characters still to scan, next one last
    std::size_t next = 0;
    while (!pending.empty() || next < text.size()) {
      if (!pending.empty()) {
        out.push_back(pending.back());
        pending.pop_back();
      } else {
        out.push_back(text[next++]);
      }
      if (out.size() >= find.size() &&
          out.compare(out.size() - find.size(), find.size(), find) == 0) {
        out.resize(out.size() - find.size());
        pending.append(replacement.rbegin(), replacement.rend());
      }
    }
  }
  text = std::move(out);
  return text;
}

std::string ReplaceString(std::string_view findView, std::string& text,
                          std::string_view replacementView, std::string_view charset) {
  const ByteGrouping grouping = ByteGroupingOf(charset);
  if (grouping == ByteGrouping::Single) return ReplaceString(findView, text, replacementView);
  if (text.empty() || findView.empty()) return text;
  const std::string find(findView);
  const std::string replacement(replacementView);
  const bool onePass = replacement.find(find) != std::string::npos;
  // The text is out (scanned, no occurrence begins in it) followed by rest,
  // kept reversed so that a replacement goes in front of it without moving
  // what follows: each step costs what it adds or scans, never the text's
  // length.
  std::string out;
  out.reserve(text.size());
  std::string rest(text.rbegin(), text.rend());
  const auto restBegins = [&](const std::string& with) {
    if (rest.size() < with.size()) return false;
    return std::equal(with.begin(), with.end(), rest.rbegin());
  };
  // The characters' first bytes in out: an occurrence that a replacement
  // forms with what stands before it begins on one of the last of them.
  std::vector<std::size_t> starts;
  while (!rest.empty()) {
    if (!restBegins(find)) {
      // One character: its size as the text's bytes group from here.
      char head[3];
      const std::size_t n = std::min<std::size_t>(3, rest.size());
      for (std::size_t k = 0; k < n; ++k) head[k] = rest[rest.size() - 1 - k];
      const std::size_t size = CharacterSize(std::string_view(head, n), 0, grouping);
      starts.push_back(out.size());
      for (std::size_t k = 0; k < size; ++k) {
        out.push_back(rest.back());
        rest.pop_back();
      }
      continue;
    }
    rest.resize(rest.size() - find.size());
    if (onePass) {
      out += replacement;
      continue;
    }
    rest.append(replacement.rbegin(), replacement.rend());
    // Back over the characters whose bytes the new text may complete into
    // an occurrence.
    const std::size_t earliest = out.size() >= find.size() - 1 ? out.size() - (find.size() - 1) : 0;
    while (!starts.empty() && starts.back() >= earliest) {
      for (std::size_t k = out.size(); k > starts.back(); --k) {
        rest.push_back(out.back());
        out.pop_back();
      }
      starts.pop_back();
    }
  }
  text = std::move(out);
  return text;
}

std::string GetRelativePath(std::string_view fromFolder, std::string_view toPath,
                            std::string_view charset) {
  const RootedPath from = splitRooted(fromFolder, charset);
  RootedPath to = splitRooted(toPath, charset);
  if (!from.hasRoot || !to.hasRoot || !sameText(from.root, to.root, charset)) return {};

  std::string file;
  if (!to.parts.empty()) {
    file = std::move(to.parts.back());
    to.parts.pop_back();
  }
  std::size_t common = 0;
  while (common < from.parts.size() && common < to.parts.size() &&
         sameText(from.parts[common], to.parts[common], charset)) {
    ++common;
  }

  std::string out;
  if (common == from.parts.size()) {
    out = ".";
  } else {
    for (std::size_t i = common; i < from.parts.size(); ++i) {
      if (!out.empty()) out += '\\';
      out += "..";
    }
  }
  for (std::size_t i = common; i < to.parts.size(); ++i) out += '\\' + to.parts[i];
  if (!file.empty()) out += '\\' + file;
  if (CharacterCount(out, charset) > kMaxRelativePath) return {};
  return out;
}

int32_t GetPathAttributes(const std::string& localPath) {
  if (localPath.empty()) return -1;
  struct stat st {};
  if (::stat(localPath.c_str(), &st) != 0) return -1;
  int32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= 16;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= 1;
  std::size_t end = localPath.size();
  while (end > 1 && localPath[end - 1] == '/') --end;
  const std::size_t slash = localPath.rfind('/', end - 1);
  const std::string_view name =
      std::string_view(localPath).substr(slash == std::string::npos ? 0 : slash + 1,
                                         end - (slash == std::string::npos ? 0 : slash + 1));
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= 2;
  return attributes;
}

std::string AddBackslash(std::string& text, std::string_view charset) {
  const std::string sep = SeparatorFlags(text, charset);
  if (text.empty() || text.back() != '\\' || !sep.back()) text += '\\';
  return text;
}

std::vector<std::string_view> SplitAtCharacter(std::string_view text, char sep,
                                               std::string_view charset, std::size_t maxFields) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = fields.size() + 1 >= maxFields
                               ? std::string_view::npos
                               : FindCharacter(text, sep, charset, start);
    if (at == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string VisibleBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown.push_back(c);
    } else {
      shown += "\\x";
      shown.push_back(kHex[byte >> 4]);
      shown.push_back(kHex[byte & 0xF]);
    }
  }
  return shown;
}

std::string WithoutZeroBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '\0') out.push_back(c);
  }
  return out;
}

std::string GetFileNameFromPath(std::string_view path, std::string_view charset) {
  if (path.empty()) return {};
  const std::string sep = SeparatorFlags(path, charset);
  std::size_t slash = path.size();
  while (slash > 0 && !(sep[slash - 1] && path[slash - 1] == '\\')) --slash;
  if (slash > 0 && slash < path.size()) return std::string(path.substr(slash));
  return GetFileName(path, charset);
}

bool IsBitSet(int32_t value, int32_t bit) {
  if (bit < 0) return false;
  if (bit > 31) {
    throw HelperError(HelperError::kOverflow,
                      "bit " + std::to_string(bit) + " does not fit a 32-bit value");
  }
  return ((static_cast<uint32_t>(value) >> bit) & 1u) != 0;
}

std::string SetDecimalPoint(std::string_view text, int32_t decimals) {
  if (decimals < 0 || text.size() < static_cast<std::size_t>(decimals) + 1) {
    throw HelperError(
        HelperError::kInvalidArgument,
        "\"" + std::string(text) + "\" has no room for " + std::to_string(decimals) + " decimals");
  }
  const std::size_t d = static_cast<std::size_t>(decimals);
  std::string out(text.substr(0, text.size() - (d + 1)));
  out += '.';
  out += text.substr(text.size() - d);
  return out;
}

double GetRangeFraction(double low, double high, double value) {
  if (high == low) {
    // 0 / 0 is an overflow, anything else over 0 a division by zero.
    if (value == low) throw HelperError(HelperError::kOverflow, "the range is empty");
    throw HelperError(HelperError::kDivisionByZero, "the range is empty");
  }
  const double fraction = (value - low) / (high - low);
  if (!std::isfinite(fraction)) {
    throw HelperError(HelperError::kOverflow, "the range fraction is out of range");
  }
  return fraction;
}

double GetRangeValue(double low, double high, double fraction) {
  const double value = low + (high - low) * fraction;
  if (!std::isfinite(value)) {
    throw HelperError(HelperError::kOverflow, "the range value is out of range");
  }
  return value;
}

}  // namespace karvel
