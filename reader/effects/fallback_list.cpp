// The fallback list: the effects that have no template, by name.
#include <vector>

#include "platform/read_error.h"
#include "reader/effects/effect_templates.h"
#include "reader/effects/template_text.h"
#include "reader/fixed_text.h"
#include "reader/text_helpers.h"

namespace karvel {

std::vector<std::string_view> FallbackFields(std::string_view line, std::string_view charset) {
  // Seven at most: the last runs to the line's end.
  std::vector<std::string_view> fields = SplitAtCharacter(line, '|', charset, 7);
  // Trimmed: "x | Echo | GUID" names Echo as "x|Echo|GUID" does.
  for (std::string_view& field : fields) field = TrimBlanks(field);
  return fields;
}

std::optional<FallbackEffect> ParseFallbackLine(std::string_view line, std::string_view charset) {
  const std::vector<std::string_view> fields = FallbackFields(line, charset);
  if (fields.size() < 2) return std::nullopt;
  FallbackEffect effect;
  effect.Name = std::string(fields[1]);
  if (fields.size() > 2) effect.ComponentId = std::string(fields[2]);
  // The geometry counts only when a "|" follows field 3 and another field 4.
  if (fields.size() >= 5) {
    for (std::size_t e = 0; e < 4; ++e) {
      effect.Editor[e] = 3 + e < fields.size() ? LeadingWholeNumber(fields[3 + e]) : 0;
    }
  }
  return effect;
}

std::optional<FallbackEffect> FindFallbackEffect(const Options& options, std::string_view key) {
  // A lookup of its own: the list is read afresh.
  SessionModel scratch;
  return FindFallbackEffect(scratch, options, key);
}

}  // namespace karvel
