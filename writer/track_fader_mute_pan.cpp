/*
 * Writes a track's fader, mute and stereo panner components, in that order. Each holds one
 * parameter whose static value comes from the row, and whose keyframes come from the model's point
 * table for that envelope kind (1 volume, 2 mute, 3 pan), matched by CountTrackEnvelopePoints.
 */
#include "writer/track_fader_mute_pan.h"

#include "platform/library_binder.h"
#include "writer/components.h"
#include "writer/number_text.h"
#include "writer/sections.h"

namespace karvel {

int32_t GetMuteFlag(double value) {
  return value >= 0.5 ? 0 : 1;
}

void WriteTrackFaderMutePan(WriterState& state, SessionTrackRecord& track) {
  const SessionModel& model = state.model;

  // The static volume is a linear gain, its keyframes fader positions.
  OpenComponent(state, "Audition.Fader", "trackFader", "volume", true);
  const PointMatch volume = CountTrackEnvelopePoints(state, 1, track.Id);
  // With volume points, the static value is the last point's value; without them, it is the row's
  // GainA.
  OpenParameter(state, 0, "volume", PlainNumberText(volume.found ? volume.lastValue : track.GainA));
  WritePointList(state, model.TrackVolumePoints, volume, [](double gain) {
    return PlainNumberText(lib::GetNormalizedValue(lib::ConvertGain(gain)));
  });
  CloseParameter(state);
  WriteEmptyParameter(state, 1, "static gain", "1");
  CloseComponent(state);

  OpenComponent(state, "Audition.Mute", "trackMute", "Mute", true);
  WriteEmptyParameter(state, 0, std::nullopt, "0");
  OpenParameter(state, 1, "mute", IntegerText(track.Mute));
  const PointMatch mute = CountTrackEnvelopePoints(state, 2, track.Id);
  // Each mute point is written as GetMuteFlag's flag, so a level of 0.2 becomes 1.
  WritePointList(state, model.TrackMutePoints, mute,
                 [](double level) { return PlainNumberText(GetMuteFlag(level)); });
  CloseParameter(state);
  CloseComponent(state);

  OpenComponent(state, "Audition.StereoPanner", "trackPan", "StereoPanner", true);
  OpenParameter(state, 0, "Pan", PlainNumberText(track.Pan));
  const PointMatch pan = CountTrackEnvelopePoints(state, 3, track.Id);
  WritePointList(state, model.TrackPanPoints, pan,
                 [](double value) { return PlainNumberText(value); });
  CloseParameter(state);
  CloseComponent(state);
}

}  // namespace karvel
