/*
 * Builds one TrackLookup per WriterState at the first of the three queries and keeps it in
 * state.trackLookup. Every later query reuses it, so rows added after that first call are not
 * seen. Row numbers are 1-based, as the tables' loops are, so 0 can mean no row.
 */
#include "writer/track_lookup.h"

#include <algorithm>
#include <unordered_map>

namespace karvel {

struct TrackLookup {
  std::unordered_map<int32_t, int32_t> lastIdByBusNumber;
  std::unordered_map<int32_t, std::size_t> firstEQRowByTrackId;
  std::unordered_map<int32_t, std::size_t> firstSendRowByTrackId;
};

namespace {

const TrackLookup& trackLookup(WriterState& state) {
  if (!state.trackLookup) {
    auto lookup = std::make_shared<TrackLookup>();
    const SessionModel& model = state.model;
    for (const SessionTrackRecord& row : model.SessionTracks) {
      // Plain assignment overwrites, so the last row with a bus number wins: rows with Ids 5 then
      // 9 on bus 3 give 9.
      lookup->lastIdByBusNumber[row.BusNumber] = row.Id;
    }
    for (std::size_t i = 1; i <= model.TrackEQList.count(); ++i) {
      // try_emplace keeps the first row of each TrackId and ignores later duplicates.
      lookup->firstEQRowByTrackId.try_emplace(model.TrackEQList[i].TrackId, i);
    }
    for (std::size_t i = 1; i <= model.TrackSends.count(); ++i) {
      lookup->firstSendRowByTrackId.try_emplace(model.TrackSends[i].TrackId, i);
    }
    state.trackLookup = std::move(lookup);
  }
  return *state.trackLookup;
}

template <class Map>
std::optional<typename Map::mapped_type> lookUp(const Map& map, int32_t key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::optional<int32_t> BusReceiverId(WriterState& state, int32_t busNumber) {
  return lookUp(trackLookup(state).lastIdByBusNumber, busNumber);
}

std::size_t TrackEQRowOf(WriterState& state, const SessionTrackRecord& track) {
  const TrackLookup& lookup = trackLookup(state);
  // The earlier of the two rows wins, whichever field it matched by.
  const std::size_t byNumber = lookUp(lookup.firstEQRowByTrackId, track.TrackNumber).value_or(0);
  const std::size_t byId = lookUp(lookup.firstEQRowByTrackId, track.Id).value_or(0);
  if (byNumber == 0) return byId;
  if (byId == 0) return byNumber;
  return std::min(byNumber, byId);
}

std::size_t SendRowOf(WriterState& state, int32_t trackId) {
  return lookUp(trackLookup(state).firstSendRowByTrackId, trackId).value_or(0);
}

}  // namespace karvel
