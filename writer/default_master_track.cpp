/*
 * Writes a stock master track, with fader, mute, pan and EQ components, unless the model already
 * holds a track whose Id is kMasterTrackId. Only the volume (from the session header), the solo
 * flag (from state.anySoloTrack) and the index (from state.trackIndex) vary; every other value is
 * a constant.
 */
#include <algorithm>

#include "writer/components.h"
#include "writer/number_text.h"
#include "writer/sections.h"
#include "writer/track_eq_table.h"

namespace karvel {

void WriteDefaultMasterTrack(WriterState& state) {
  const auto& tracks = state.model.SessionTracks;
  if (std::any_of(tracks.begin(), tracks.end(),
                  [](const SessionTrackRecord& row) { return row.Id == kMasterTrackId; })) {
    return;
  }
  // The index follows the model's tracks; it is not advanced, so the
  // metronome track written later comes right after it.
  state.line("<masterTrack automationLaneOpenState=\"true\" id=\"10000\" index=\"" +
             IntegerText(state.trackIndex) + "\" select=\"false\">");
  state.line(R"(<trackParameters trackHeight="48">)");
  state.line("<name>");
  state.line("Master");
  state.line("</name>");
  state.line("</trackParameters>");
  state.line(std::string("<trackAudioParameters audioChannelType=\"stereo\" automationMode=\"1\" "
                         "monitoring=\"false\" recordArmed=\"false\" solo=\"") +
             (state.anySoloTrack ? "true" : "false") + "\" soloSafe=\"false\">");
  state.line(R"(<trackOutput outputID="1" type="hardwareOutput"/>)");
  state.line(R"(<trackInput inputID="1"/>)");

  OpenComponent(state, "Audition.Fader", "trackFader", "volume", true);
  WriteEmptyParameter(state, 0, "volume", PlainNumberText(state.model.SessionHeader.MasterVolume));
  WriteEmptyParameter(state, 1, "static gain", "1");
  CloseComponent(state);

  OpenComponent(state, "Audition.Mute", "trackMute", "Mute", true);
  // The first mute parameter carries no name attribute; only the second is named.
  WriteEmptyParameter(state, 0, std::nullopt, "0");
  WriteEmptyParameter(state, 1, "mute", "0");
  CloseComponent(state);

  OpenComponent(state, "Audition.StereoPanner", "trackPan", "StereoPanner", true);
  WriteEmptyParameter(state, 0, "Pan", "0");
  CloseComponent(state);

  // The EQ is written unpowered, with each table entry at its default text and index i as its
  // table position.
  OpenComponent(state, "Audition.EQ", "trackEQ", "EQ", false);
  for (int i = 0; i < kTrackEQParameterCount; ++i) {
    WriteEmptyParameter(state, i, kTrackEQParameters[i].name, kTrackEQParameters[i].defaultText);
  }
  CloseComponent(state);

  state.line("</trackAudioParameters>");
  state.line("</masterTrack>");
}

}  // namespace karvel
