#pragma once
// The metronome's stored settings as the document names them.

#include <cstdint>
#include <string>
#include <string_view>

namespace karvel {

// The sound-set name of a stored sound-set number; "Kit" for unknown numbers.
std::string GetMetronomeSoundSet(int16_t n);

// The stored beat codes (separated by blanks) as the pattern's words, each
// with a trailing blank: 1 "downBeat ", 2 "upBeat ", 3 "subdivision "; other
// codes are passed over. No known code gives the default pattern
// "downBeat subdivision subdivision subdivision ". A code beyond 16 bits is a
// WriteError (overflow).
std::string GetMetronomePattern(std::string_view text);

}  // namespace karvel
