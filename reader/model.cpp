/*
 * Holds the process-wide session model and the routines that empty or reset it. A reset puts back
 * the header's rate, position, frame-rate, bit-depth and volume values and empties the normalised
 * and point tables. The raw-table empty also empties the block tables, and empties Block2List only
 * when asked. A whole reset replaces the model with a default one, which also drops its template
 * cache.
 */
#include "reader/model.h"

namespace karvel {

// Trims spaces only, not tabs or NULs. For example, "  ab " gives "ab", and a text of spaces alone
// gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The function-local static is built on the first call and shared by every later caller.
SessionModel& Model() {
  static SessionModel model;
  return model;
}

// Only these header fields are reset; BeatsPerBar, Tempo, NoteLength, Subdivisions and TimeFormat
// keep their values.
void ResetSessionModel(SessionModel& model) {
  SessionHeaderRecord& header = model.SessionHeader;
  header.SampleRate = 0;
  header.CTIPosition = 0;
  header.VideoFrameRate = 0;
  header.BitDepth = 0;
  header.MasterVolume = 1.0;
  model.SessionFiles.clear();
  model.SessionTracks.clear();
  model.SessionMarkers.clear();
  model.SessionClips.clear();
  model.ClipFades.clear();
  model.ClipEnvelopes.clear();
  model.GroupList.clear();
  model.LoopList.clear();
  model.TrackVolumePoints.clear();
  model.TrackPanPoints.clear();
  model.TrackMutePoints.clear();
}

void EmptyRawTables(SessionModel& model, bool includeBlock2List) {
  model.SourceFileList.clear();
  model.CueList.clear();
  model.RawTrackList.clear();
  model.RawBusList.clear();
  model.SendParamPoints.clear();
  model.RackMixPoints.clear();
  model.EffectParamPoints.clear();
  model.TrackEQList.clear();
  model.TrackSends.clear();
  model.TrackEffects.clear();
  model.EffectParams.clear();
  if (includeBlock2List) model.Block2List.clear();
  EmptyBlockTables(model);
  model.EnvelopePointList.clear();
  model.ReorderedTracks.clear();
}

void EmptyBlockTables(SessionModel& model) {
  model.Block20List.clear();
  model.Block25List.clear();
  model.BlockFadeList.clear();
  model.BlockList.clear();
  model.BlockGroupList.clear();
}

// Assigning a default model also releases the Templates pointer and clears RackSlotsTaken.
void ResetWholeModel(SessionModel& model) {
  model = SessionModel{};
}

}  // namespace karvel
