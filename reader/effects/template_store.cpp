// Where the effect templates lie and how a name from a session finds one.
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/read_error.h"
#include "reader/effects/effect_templates.h"
#include "reader/effects/template_text.h"

namespace karvel {

namespace {

// Whether the folder holds an entry of that name, sound or not: a damaged
// fallback list beside the program is then refused, not passed over for
// another folder.
bool holdsEntry(const std::filesystem::path& folder, std::string_view name) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(folder / name, error));
}

std::filesystem::path installedFolder(const std::filesystem::path& program) {
  return program.parent_path() / kInstalledTemplateFolder;
}

// What one folder looked in holds, as a clause of the refusal.
std::string folderFinding(const std::string& folder) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (status.type() == std::filesystem::file_type::not_found) return "there is no folder " + folder;
  if (error) return "the folder " + folder + " cannot be read (" + error.message() + ")";
  if (status.type() != std::filesystem::file_type::directory) return folder + " is not a folder";
  return "there is no " + std::string(kFallbackListName) + " in the folder " + folder;
}

std::filesystem::path programFolder(const Options& options) {
  if (!options.ProgramFolder.empty()) {
    std::filesystem::path folder = std::filesystem::path(options.ProgramFolder).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();  // a trailing "/"
    return folder;
  }
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) {
    throw ProgramDataError(
        "cannot find the folder of the running program for the effect templates (" +
        error.message() + ")");
  }
  return exe.parent_path();
}

}  // namespace

std::string TemplateFolder(const Options& options) {
  if (!options.TemplateFolder.empty()) return options.TemplateFolder;
  const std::filesystem::path program = programFolder(options);
  // A build keeps them beside the program; an install in <prefix>/share/karvel
  // beside the <prefix>/bin that holds it.
  if (holdsEntry(program, kFallbackListName)) return program.string();
  const std::filesystem::path installed = installedFolder(program);
  std::error_code error;
  if (std::filesystem::is_directory(installed, error)) return installed.string();
  return program.string();
}

std::string MissingTemplatesReason(const Options& options) {
  std::vector<std::string> folders;
  if (!options.TemplateFolder.empty()) {
    folders.push_back(options.TemplateFolder);
  } else {
    const std::filesystem::path program = programFolder(options);
    folders = {program.string(), installedFolder(program).string()};
  }
  std::string reason = "the effect templates are missing: ";
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) reason += ", and ";
    reason += folderFinding(folders[i]);
  }
  return reason;
}

bool IsTemplateFileName(std::string_view fileName) {
  if (fileName.empty()) return false;
  if (fileName.find('/') != std::string_view::npos) return false;
  if (fileName.find("..") != std::string_view::npos) return false;
  return !HoldsControlCharacter(fileName);  // NUL and the other controls
}

std::optional<std::string> FindTemplateFile(const Options& options, std::string_view fileName) {
  // A lookup of its own: the folder is listed afresh.
  SessionModel scratch;
  return FindTemplateFile(scratch, options, fileName);
}

}  // namespace karvel
