#pragma once
// The effects rack of a track, bus or master: its mix, input and output
// components and one slot per effect with the plug-in state and the
// parameters with their automation.

#include <string>
#include <string_view>

namespace karvel {

// The value of an effect parameter in its template's number pattern: the
// value rounded to 12 decimals (halves away from zero), then written with the
// pattern's decimals: "0" a whole number, "0." and d zeros d decimals. An
// empty pattern, one holding "*" and any other pattern give ten decimals. The
// point is always ".".
std::string EffectValueText(double value, std::string_view numberFormat);

// The name an effect's slot shows: the stored name after its first "\", or
// the whole name when it has none.
std::string_view EffectSlotName(std::string_view effectName);

}  // namespace karvel
