#include "reader/effects/effect_templates.h"

namespace karvel {

std::optional<FallbackEffect> ParseFallbackLine(std::string_view) {
  return {};
}
std::optional<FallbackEffect> FindFallbackEffect(const Options&, std::string_view) {
  return {};
}

}  // namespace karvel
