#pragma once
// The builds that turn the raw tables into the normalised ones after the walk,
// in the order a full read runs them.

#include "platform/options.h"
#include "reader/model.h"

namespace karvel {

// Markers from cues, files (video, then audio), tracks and busses.
void BuildFileMarkerTrackTables(SessionModel& model, const Options& options);
// Clips and their fades from the block tables.
void BuildClipTables(SessionModel& model);
// Clip envelopes, the video clip and the clip order.
void BuildClipEnvelopesAndOrder(SessionModel& model);

// Tempo above 360 becomes 120; then the four texts the writer reads.
void PrepareTempoTexts(SessionModel& model);

}  // namespace karvel
