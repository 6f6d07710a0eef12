#pragma once
// The sections of the document, each in a file of its own, in the order the
// frame writes them.

#include "reader/model.h"
#include "writer/writer_state.h"

namespace karvel {

// Every row of SessionTracks as its track element (the video row included).
void WriteTrackElements(WriterState& state);

// Inside one track element.
void WriteTrackFaderMutePan(WriterState& state, SessionTrackRecord& track);
void WriteTrackEQ(WriterState& state, SessionTrackRecord& track);
void WriteEffectsRack(WriterState& state, SessionTrackRecord& track);
void WriteSendList(WriterState& state, SessionTrackRecord& track);
void WriteAudioClips(WriterState& state, SessionTrackRecord& track);

// The whole videoTrack element for the video row, named by the walk's
// escaped name (the row's field may hold only part of it).
void WriteVideoTrack(WriterState& state, SessionTrackRecord& track, const std::string& escapedName);

// After the track rows, when the model has no master row.
void WriteDefaultMasterTrack(WriterState& state);

void WriteSessionState(WriterState& state);
void WriteCueMarkers(WriterState& state);  // only when there are markers
void WriteClipGroups(WriterState& state);  // only when there are groups
void WriteMetronome(WriterState& state);
void WriteFileList(WriterState& state);

}  // namespace karvel
