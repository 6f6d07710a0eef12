#pragma once
// The 44 parameters of the track equaliser component, in index order, with
// the texts a track without a stored equaliser gets (the default master too).

#include <array>
#include <string_view>

namespace karvel {

struct TrackEQParameter {
  std::string_view name;
  std::string_view defaultText;
};

inline constexpr int kTrackEQParameterCount = 44;

extern const std::array<TrackEQParameter, kTrackEQParameterCount> kTrackEQParameters;

}  // namespace karvel
