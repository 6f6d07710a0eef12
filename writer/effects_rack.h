#pragma once
// The effects rack of a track, bus or master: its mix, input and output
// components and one slot per effect with the plug-in state and the
// parameters with their automation.

#include <string_view>

namespace karvel {

// The name an effect's slot shows: the stored name after its first "\" (a
// character of the name's character set, charset as TextCharset gives it), or
// the whole name when it has none.
std::string_view EffectSlotName(std::string_view effectName, std::string_view charset);

}  // namespace karvel
