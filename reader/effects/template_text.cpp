#include "reader/effects/template_text.h"

#include "platform/read_error.h"

namespace karvel {

std::vector<std::string> SplitTemplateLines(std::string_view) {
  return {};
}
std::vector<std::string> ReadTemplateLines(const std::string& localPath) {
  throw ReadError("not built yet: " + localPath);
}
double LeadingNumber(std::string_view) {
  return 0;
}
int32_t LeadingWholeNumber(std::string_view) {
  return 0;
}

}  // namespace karvel
