#pragma once
// Helpers of the track fader, mute and pan components.

#include <cstdint>

namespace karvel {

// The mute state a mute point's level stands for: 1 (muted) below 0.5 and for
// a level that is not a number, otherwise 0.
int32_t GetMuteFlag(double value);

}  // namespace karvel
