// Where the effect templates lie and how a name from a session finds one.
#include <filesystem>
#include <system_error>

#include "platform/read_error.h"
#include "reader/effects/effect_templates.h"

namespace karvel {

namespace {

bool isRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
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
  if (isRegularFile(program / std::string(kFallbackListName))) return program.string();
  const std::filesystem::path installed = program.parent_path() / kInstalledTemplateFolder;
  std::error_code error;
  if (std::filesystem::is_directory(installed, error)) return installed.string();
  return program.string();
}

bool IsTemplateFileName(std::string_view fileName) {
  if (fileName.empty()) return false;
  if (fileName.find('/') != std::string_view::npos) return false;
  if (fileName.find("..") != std::string_view::npos) return false;
  for (const char c : fileName) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;  // NUL and the other controls
  }
  return true;
}

std::optional<std::string> FindTemplateFile(const Options& options, std::string_view fileName) {
  // A lookup of its own: the folder is listed afresh.
  SessionModel scratch;
  return FindTemplateFile(scratch, options, fileName);
}

}  // namespace karvel
