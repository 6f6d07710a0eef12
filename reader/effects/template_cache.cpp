// The effect templates of one conversion: the folder listed once, every
// template file and the fallback list read once.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <tuple>
#include <unordered_map>

#include "platform/read_error.h"
#include "reader/effects/effect_templates.h"
#include "reader/effects/template_text.h"

namespace karvel {

struct TemplateCache {
  bool listed = false;
  std::string folder;
  // The folder's regular files by name, and by name in ASCII lower case (the
  // first in sorted order of the names that differ only in case).
  std::unordered_map<std::string, std::string> exact;
  std::unordered_map<std::string, std::string> anyCase;
  // Templates as read, by path, kind and whether the editor lines were read.
  std::map<std::tuple<std::string, TemplateKind, bool>, EffectTemplate, std::less<>> templates;
  // The fallback list: the first line of each name, parsed when asked for.
  bool fallbackRead = false;
  std::string fallbackPath;
  std::unordered_map<std::string, std::string> fallbackLines;
};

namespace {

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

TemplateCache& cacheOf(SessionModel& model, const Options& options) {
  if (!model.Templates) model.Templates = std::make_shared<TemplateCache>();
  TemplateCache* cache = model.Templates.get();
  if (cache->listed) return *cache;
  cache->folder = TemplateFolder(options);
  const std::filesystem::path folder(cache->folder);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    // Without its templates every effect would be lost without a word.
    throw ProgramDataError("the effect templates are missing: there is no folder " + cache->folder);
  }
  std::vector<std::pair<std::string, std::string>> files;
  std::filesystem::directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::error_code kind;
    if (!std::filesystem::is_regular_file(it->path(), kind)) continue;
    files.emplace_back(it->path().filename().string(), it->path().string());
  }
  std::sort(files.begin(), files.end());
  for (const auto& [name, path] : files) {
    cache->exact.emplace(name, path);
    cache->anyCase.emplace(lowerAscii(name), path);  // the first in sorted order stays
  }
  cache->listed = true;
  return *cache;
}

}  // namespace

std::optional<std::string> FindTemplateFile(SessionModel& model, const Options& options,
                                            std::string_view fileName) {
  if (!IsTemplateFileName(fileName)) return std::nullopt;
  const TemplateCache& cache = cacheOf(model, options);
  const std::string name(fileName);
  if (const auto it = cache.exact.find(name); it != cache.exact.end()) return it->second;
  if (const auto it = cache.anyCase.find(lowerAscii(name)); it != cache.anyCase.end()) {
    return it->second;
  }
  return std::nullopt;
}

std::optional<FallbackEffect> FindFallbackEffect(SessionModel& model, const Options& options,
                                                 std::string_view key) {
  TemplateCache& cache = cacheOf(model, options);
  if (!cache.fallbackRead) {
    const std::optional<std::string> path = FindTemplateFile(model, options, kFallbackListName);
    if (!path) {
      // Without the list every effect without a template would be dropped
      // without a word.
      throw ProgramDataError("the effect templates are missing: there is no " +
                             std::string(kFallbackListName) + " in the folder " + cache.folder);
    }
    for (std::string& line : ReadTemplateLines(*path)) {
      const std::size_t first = line.find('|');
      if (first == std::string::npos) continue;
      const std::size_t second = line.find('|', first + 1);
      std::string name = line.substr(
          first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
      cache.fallbackLines.try_emplace(std::move(name), std::move(line));
    }
    cache.fallbackPath = *path;
    cache.fallbackRead = true;
  }
  const auto it = cache.fallbackLines.find(std::string(key));
  if (it == cache.fallbackLines.end()) return std::nullopt;
  try {
    return ParseFallbackLine(it->second);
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
  EffectTemplate t = ReadEffectTemplate(localPath, kind, readEditorLines);
  return templates.emplace(key, std::move(t)).first->second;
}

}  // namespace karvel
