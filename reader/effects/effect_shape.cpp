#include "reader/effects/effect_shape.h"

#include <algorithm>
#include <cstddef>

namespace karvel {

void RemoveLastRecords(SessionModel& model, EffectRun& run, std::size_t count) {
  count = std::min(count, run.size());
  if (count == 0) return;
  // The rows after the run (none while the run is the table's last) move up.
  auto& params = model.EffectParams;
  for (std::size_t row = run.end + 1; row <= params.count(); ++row) {
    params[row - count] = params[row];
  }
  params.resize(params.count() - count);
  run.end -= count;
}

void RenameEffect(SessionModel& model, RackEntry& entry, const EffectRun& run,
                  std::string_view name, std::string_view componentId) {
  // Copies first: the texts may be the entry's own fields.
  // Made once and shared by every record.
  const FixedText<256> newName(name);
  const FixedText<256> newId(componentId);
  for (std::size_t row = run.start; row <= run.end; ++row)
    model.EffectParams[row].EffectName = newName;
  entry.EffectName = newName;
  entry.ComponentId = newId;
}

}  // namespace karvel
