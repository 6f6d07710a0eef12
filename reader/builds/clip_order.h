#pragma once
// The order of the clip table: by track number, then by start, as the key of
// each clip says. Clips with equal keys keep the order the clip build gave.

#include <cstdint>
#include <string>

#include "reader/model.h"

namespace karvel {

// The key as a decimal number without leading zeros ("0" for zero): the track
// number followed by the start padded to ten digits, read up to the first
// character that is not a digit. A negative start leaves its "-" in the
// padded text, so only the digits before it count.
std::string ClipSortKey(int32_t trackNumber, double start);

// Orders rows 1..n of SessionClips by ascending key; element 0 stays empty.
void SortSessionClips(SessionModel& model);

}  // namespace karvel
