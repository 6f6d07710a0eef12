// The fallback list: the effects that have no template, by name.
#include <vector>

#include "platform/read_error.h"
#include "reader/effects/effect_templates.h"
#include "reader/effects/template_text.h"
#include "reader/fixed_text.h"

namespace karvel {

std::optional<FallbackEffect> ParseFallbackLine(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find('|', start);
    if (bar == std::string_view::npos || fields.size() == 6) {
      fields.push_back(line.substr(start));  // the last field runs to the line's end
      break;
    }
    fields.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
  if (fields.size() < 2) return std::nullopt;
  // Fields are trimmed: "x | Echo | GUID" names Echo as "x|Echo|GUID" does.
  FallbackEffect effect;
  effect.Name = std::string(TrimBlanks(fields[1]));
  if (fields.size() > 2) effect.ComponentId = std::string(TrimBlanks(fields[2]));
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
