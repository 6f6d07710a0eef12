#include "reader/effects/effect_templates.h"

namespace karvel {

std::string TemplateFolder(const Options& options) {
  return options.TemplateFolder;
}
bool IsTemplateFileName(std::string_view) {
  return false;
}
std::optional<std::string> FindTemplateFile(const Options&, std::string_view) {
  return {};
}

}  // namespace karvel
