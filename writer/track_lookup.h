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

// The Id of the row that receives what a bus number addresses (the outputs and
// sends to it, and the bus's rack): the last row of SessionTracks whose
// BusNumber is busNumber, so that one number has one receiver.
std::optional<int32_t> BusReceiverId(WriterState& state, int32_t busNumber);

// The first row of TrackEQList whose TrackId is the track's TrackNumber or its
// Id; 0 when there is none.
std::size_t TrackEQRowOf(WriterState& state, const SessionTrackRecord& track);

// The first row of TrackSends whose TrackId is trackId; 0 when there is none.
std::size_t SendRowOf(WriterState& state, int32_t trackId);

}  // namespace karvel
