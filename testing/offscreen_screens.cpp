/*
 * Writes a JSON screen configuration for the offscreen platform to a temporary file named after
 * the process id, then points QT_QPA_PLATFORM at it; a static holder deletes the file when the
 * program ends.
 */
#include "testing/offscreen_screens.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace karvel::testing {

namespace {

// The configuration is read while the application starts and removed when
// the test program ends.
struct ConfigurationFile {
  std::filesystem::path path;
  ~ConfigurationFile() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove(path, ignored);
  }
};

}  // namespace

bool UseOffscreenScreens(const std::vector<ScreenSize>& screens) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // An unset, empty or "offscreen" value is replaced; any other platform returns false and nothing
  // is written.
  if (platform && *platform && std::string(platform) != "offscreen") return false;
  static ConfigurationFile file;
  file.path = std::filesystem::temp_directory_path() /
              ("karvel-screens-" + std::to_string(getpid()) + ".json");
  std::ofstream out(file.path);
  out << "{\"screens\": [";
  int x = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    out << (i ? ", " : "") << "{\"name\": \"screen " << i << "\", \"x\": " << x
        << ", \"y\": 0, \"width\": " << screens[i].width << ", \"height\": " << screens[i].height
        << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}";
    // Screens are placed side by side: widths 800 and 1024 give x values of 0 and 800.
    x += screens[i].width;
  }
  out << "]}\n";
  out.close();
  // A failed write leaves the environment unchanged and returns false.
  if (!out) return false;
  return setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file.path.string()).c_str(), 1) == 0;
}

}  // namespace karvel::testing
