// The effect templates of one conversion: the folder listed once, every
// template file and the fallback list read once.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <unordered_map>

#include "platform/codepage.h"
#include "platform/read_error.h"
#include "reader/effects/effect_templates.h"
#include "reader/effects/template_text.h"
#include "reader/fixed_text.h"

namespace karvel {

// One entry of the template folder: its path, and why it cannot be read
// when it is no regular file (empty when it is one).
struct FolderEntry {
  std::string path;
  std::string fault;
};

struct TemplateCache {
  bool listed = false;
  std::string folder;
  // The character set of the session's texts, in which the names of a file
  // saved as UTF-8 are matched and written.
  std::string charset;
  // The folder's entries by name, and by name in ASCII lower case (the first
  // regular file in sorted order of the names that differ only in case, else
  // the first entry): anyCase as the session's character set folds a name
  // (the bytes of its double-byte characters stay), anyCaseUtf8 as UTF-8 does,
  // for names the system saved in UTF-8.
  std::unordered_map<std::string, FolderEntry> exact;
  std::unordered_map<std::string, FolderEntry> anyCase;
  std::unordered_map<std::string, FolderEntry> anyCaseUtf8;
  // Templates as read, by path, kind and whether the editor lines were read.
  std::map<std::tuple<std::string, TemplateKind, bool>, EffectTemplate, std::less<>> templates;
  // The fallback list: the first line of each name, parsed when asked for.
  bool fallbackRead = false;
  std::string fallbackPath;
  std::unordered_map<std::string, std::string> fallbackLines;
};

namespace {

// A name's UTF-8 form, as a system that names its files in UTF-8 saved the
// template of an effect the session names in its 8-bit set; nothing for a
// name of ASCII alone, or one whose bytes are no text of that set.
std::optional<std::string> utf8FormOf(const std::string& name, std::string_view charset) {
  if (AsciiPrefixLength(name) == name.size()) return std::nullopt;
  std::string utf8;
  try {
    utf8 = CharsetToUtf8(name, charset);
  } catch (const std::invalid_argument&) {
    return std::nullopt;  // a set iconv does not know
  }
  // A byte the set cannot decode became U+FFFD, which none of the sets
  // holds: that form names no file. The form is compared, not the bytes it
  // converts back to: a character with two codes (纊 is ED 40 and FA 5C in
  // CP932) converts back to one of them, and a file named by the other's
  // UTF-8 is the same name.
  if (!Utf8ToCharset(utf8, charset).converted) return std::nullopt;
  return utf8;
}

// Keeps the first entry of a folded name, unless a regular file comes later.
void keepFirstSound(std::unordered_map<std::string, FolderEntry>& names, std::string folded,
                    const FolderEntry& entry) {
  const auto [kept, added] = names.emplace(std::move(folded), entry);
  if (!added && !kept->second.fault.empty() && entry.fault.empty()) kept->second = entry;
}

// Why an entry of the folder cannot be read as a template; empty for a
// regular file (a link to one included).
std::string entryFault(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::regular) return {};
  if (status.type() == fs::file_type::not_found) {
    return "it is a link to a file that does not exist";  // listed, so the link is there
  }
  if (error) return error.message();  // a loop of links, among others
  if (status.type() == fs::file_type::directory) return "it is a folder";
  return "it is not a regular file";
}

[[noreturn]] void folderFault(const std::string& folder, const std::error_code& error) {
  throw ProgramDataError("cannot read the effect template folder " + folder + ": " +
                         error.message());
}

TemplateCache& cacheOf(SessionModel& model, const Options& options) {
  if (!model.Templates) model.Templates = std::make_shared<TemplateCache>();
  TemplateCache* cache = model.Templates.get();
  if (cache->listed) return *cache;
  cache->folder = TemplateFolder(options);
  cache->charset = std::string(TextCharset(options));
  const std::filesystem::path folder(cache->folder);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (status.type() != std::filesystem::file_type::not_found && error) {
    folderFault(cache->folder, error);
  }
  if (status.type() != std::filesystem::file_type::directory) {
    // Without its templates every effect would be lost without a word.
    throw ProgramDataError(MissingTemplatesReason(options));
  }
  // Every entry, not only the regular files: a template that is damaged must
  // be refused, not passed over for the fallback list.
  std::vector<std::pair<std::string, FolderEntry>> entries;
  std::filesystem::directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    entries.emplace_back(it->path().filename().string(),
                         FolderEntry{it->path().string(), entryFault(it->path())});
  }
  if (error) folderFault(cache->folder, error);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, entry] : entries) {
    cache->exact.emplace(name, entry);
    keepFirstSound(cache->anyCase, AsciiLowerCase(name, cache->charset), entry);
    keepFirstSound(cache->anyCaseUtf8, AsciiLowerCase(name, {}), entry);
  }
  cache->listed = true;
  return *cache;
}

const std::string& soundPath(const FolderEntry& entry) {
  if (!entry.fault.empty()) {
    throw ProgramDataError("the effect template " + entry.path + " cannot be read: " + entry.fault);
  }
  return entry.path;
}

}  // namespace

std::optional<std::string> FindTemplateFile(SessionModel& model, const Options& options,
                                            std::string_view fileName) {
  if (!IsTemplateFileName(fileName)) return std::nullopt;
  const TemplateCache& cache = cacheOf(model, options);
  const std::string name(fileName);
  const std::optional<std::string> utf8 = utf8FormOf(name, cache.charset);
  // The session's bytes first, then their UTF-8 form; exactly, then in any
  // case.
  const auto find = [](const auto& names, const std::string& key) -> const FolderEntry* {
    const auto it = names.find(key);
    return it == names.end() ? nullptr : &it->second;
  };
  const FolderEntry* found = find(cache.exact, name);
  if (!found && utf8) found = find(cache.exact, *utf8);
  if (!found) found = find(cache.anyCase, AsciiLowerCase(name, cache.charset));
  if (!found && utf8) found = find(cache.anyCaseUtf8, AsciiLowerCase(*utf8, {}));
  if (!found) return std::nullopt;
  return soundPath(*found);
}

std::optional<FallbackEffect> FindFallbackEffect(SessionModel& model, const Options& options,
                                                 std::string_view key) {
  TemplateCache& cache = cacheOf(model, options);
  if (!cache.fallbackRead) {
    const std::optional<std::string> path = FindTemplateFile(model, options, kFallbackListName);
    if (!path) {
      // Without the list every effect without a template would be dropped
      // without a word.
      throw ProgramDataError(MissingTemplatesReason(options));
    }
    // A line that holds a character the session's set lacks can name none of
    // its effects.
    std::vector<std::string> lines =
        ReadTemplateLines(*path, cache.charset, ForeignLines::PassOver);
    // An empty list drops every such effect as a missing one would.
    if (AllBlank(lines)) throw ProgramDataError("the effect template " + *path + " is empty");
    // Whether a line names an effect with its component id. Lines that do
    // not are passed over (their effects dropped), but a list without one
    // would drop every effect without a template: what a crash leaves of the
    // file, or one saved with other separators.
    bool namesAnEffect = false;
    for (std::size_t number = 1; number <= lines.size(); ++number) {
      std::string& line = lines[number - 1];
      const std::vector<std::string_view> fields = FallbackFields(line, cache.charset);
      if (fields.size() < 2) continue;
      const std::string_view id = fields.size() > 2 ? fields[2] : std::string_view();
      if (HoldsControlCharacter(id)) {
        throw ProgramDataError("the effect template " + *path + " is faulty at line " +
                               std::to_string(number) +
                               ": the component id holds a control character");
      }
      if (!fields[1].empty() && !id.empty()) namesAnEffect = true;
      std::string name(fields[1]);
      cache.fallbackLines.try_emplace(std::move(name), std::move(line));
    }
    if (!namesAnEffect) {
      throw ProgramDataError("the effect template " + *path +
                             " names no effect: no line gives a name and a component id "
                             "(unused|name|component id)");
    }
    cache.fallbackPath = *path;
    cache.fallbackRead = true;
  }
  // Trimmed as the lines' names are: " Studio Reverb" is "Studio Reverb".
  const auto it = cache.fallbackLines.find(std::string(TrimBlanks(key)));
  if (it == cache.fallbackLines.end()) return std::nullopt;
  try {
    return ParseFallbackLine(it->second, cache.charset);
  } catch (const ReadError& e) {
    throw ProgramDataError("the effect template " + cache.fallbackPath +
                           " is faulty: " + e.message());
  }
}

const EffectTemplate& CachedEffectTemplate(SessionModel& model, const std::string& localPath,
                                           TemplateKind kind, bool readEditorLines) {
  if (!model.Templates) model.Templates = std::make_shared<TemplateCache>();
  auto& templates = model.Templates->templates;
  const auto key = std::make_tuple(localPath, kind, readEditorLines);
  if (const auto it = templates.find(key); it != templates.end()) return it->second;
  // Read before it is kept: a faulty file is not kept and fails again.
  EffectTemplate t = ReadEffectTemplate(localPath, kind, readEditorLines, model.Templates->charset);
  return templates.emplace(key, std::move(t)).first->second;
}

}  // namespace karvel
