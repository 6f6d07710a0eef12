#pragma once
// Lookups of the track sections by bus number and track id, built once per
// document at their first use, so that no track or send scans a whole table.
// Each keeps the first or last match in table order, as its caller needs.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "reader/model.h"
#include "writer/writer_state.h"

namespace karvel {

// The Id of the last row of SessionTracks whose BusNumber is busNumber.
std::optional<int32_t> LastTrackIdWithBusNumber(WriterState& state, int32_t busNumber);
// The Id of the first row of SessionTracks whose BusNumber is busNumber.
std::optional<int32_t> FirstTrackIdWithBusNumber(WriterState& state, int32_t busNumber);

// The first row of TrackEQList whose TrackId is the track's TrackNumber or its
// Id; 0 when there is none.
std::size_t TrackEQRowOf(WriterState& state, const SessionTrackRecord& track);

// The first row of TrackSends whose TrackId is trackId; 0 when there is none.
std::size_t SendRowOf(WriterState& state, int32_t trackId);

}  // namespace karvel
