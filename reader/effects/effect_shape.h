#pragma once
// Changes to an effect's shape that both Graphic Equalizer rules make: fewer
// records and another name. They touch the effect's own records only.

#include <cstddef>
#include <string_view>

#include "reader/effects/effect_templates.h"
#include "reader/model.h"

namespace karvel {

// Removes the run's last count records (at most all of them) from
// model.EffectParams and moves run.end down by as many.
void RemoveLastRecords(SessionModel& model, EffectRun& run, std::size_t count);

// Writes name into the entry and every record of the run, and componentId
// into the entry.
void RenameEffect(SessionModel& model, RackEntry& entry, const EffectRun& run,
                  std::string_view name, std::string_view componentId);

}  // namespace karvel
