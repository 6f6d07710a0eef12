/*
 * Writes each row of SessionTracks, in table order, as one track element: the video id row goes to
 * WriteVideoTrack, and every other row becomes a bus, master or audio track through writeTrack.
 * writeTrack opens the element, then writes the fader, mute, pan and EQ components inside
 * trackAudioParameters, then the effects rack, sends and audio clips, so the order of its calls is
 * the element order. Each name is escaped once here and stored back into its row. trackIndex
 * numbers only the non-video tracks, and anySoloTrack records whether any row has Solo 1.
 */
#include <string>

#include "writer/escape.h"
#include "writer/number_text.h"
#include "writer/sections.h"
#include "writer/track_lookup.h"

namespace karvel {

namespace {

enum class TrackKind { Audio, Bus, Master };

const char* boolText(bool value) {
  return value ? "true" : "false";
}

// The track a row feeds: the receiver of its output bus number, or the
// master.
std::string outputLine(WriterState& state, const SessionTrackRecord& track) {
  int32_t output = kMasterTrackId;
  // Only a bus number above kBusNumberBase is looked up; a lower one, or one that no row receives,
  // sends the track to the master.
  if (track.OutputBus > kBusNumberBase) {
    output = BusReceiverId(state, track.OutputBus).value_or(kMasterTrackId);
  }
  // The master feeding itself would be a loop; like the default master it
  // goes to the hardware output.
  if (track.Id == kMasterTrackId && output == kMasterTrackId) {
    return R"(<trackOutput outputID="1" type="hardwareOutput"/>)";
  }
  return "<trackOutput outputID=\"" + IntegerText(output) + "\" type=\"trackID\"/>";
}

void writeTrack(WriterState& state, SessionTrackRecord& track, TrackKind kind,
                const std::string& name, const char* solo) {
  const char* phase = boolText(track.PhaseInverted == 1);
  // The index is read before the increment below, so the first track written gets 0.
  const std::string index = IntegerText(state.trackIndex);
  switch (kind) {
    case TrackKind::Audio:
    case TrackKind::Bus:
      state.line(std::string(kind == TrackKind::Bus ? "<busTrack" : "<audioTrack") +
                 " automationLaneOpenState=\"false\" id=\"" + IntegerText(track.Id) +
                 "\" index=\"" + index + "\" phaseInverted=\"" + phase +
                 "\" select=\"false\" solo=\"" + solo + "\" soloSafe=\"false\">");
      state.line("<trackParameters trackHeight=\"" + PlainNumberText(track.TrackHeight) + "\">");
      break;
    case TrackKind::Master:
      // The master element's id and height are fixed here, and the row's own Id and TrackHeight
      // are not used.
      state.line("<masterTrack automationLaneOpenState=\"true\" id=\"10000\" index=\"" + index +
                 "\" select=\"false\">");
      state.line(R"(<trackParameters trackHeight="48">)");
      break;
  }
  ++state.trackIndex;
  state.line("<name>" + name + "</name>");
  state.line("</trackParameters>");

  // Any mode below 2, negative ones too, is written as it stands; 2 and above become 1.
  const std::string automation =
      track.AutomationMode < 2 ? PlainNumberText(track.AutomationMode) : "1";
  state.line("<trackAudioParameters audioChannelType=\"stereo\" automationMode=\"" + automation +
             "\" monitoring=\"false\" recordArmed=\"false\" solo=\"" + solo +
             "\" soloSafe=\"false\">");
  state.line(outputLine(state, track));
  // The input depends on any positive BusNumber, while the bus kind needs one above
  // kBusNumberBase.
  state.line(track.BusNumber > 0 ? R"(<trackInput inputID="-1"/>)"
                                 : R"(<trackInput inputID="1"/>)");

  WriteTrackFaderMutePan(state, track);
  WriteTrackEQ(state, track);
  state.line("</trackAudioParameters>");
  WriteEffectsRack(state, track);
  WriteSendList(state, track);
  WriteAudioClips(state, track);

  switch (kind) {
    case TrackKind::Audio:
      state.line("</audioTrack>");
      break;
    case TrackKind::Bus:
      state.line("</busTrack>");
      break;
    case TrackKind::Master:
      state.line("</masterTrack>");
      break;
  }
}

}  // namespace

void WriteTrackElements(WriterState& state) {
  // Both running values start over for each document.
  state.trackIndex = 0;
  state.anySoloTrack = false;
  // By index: the sections below read the table, and none of them adds rows.
  for (std::size_t i = 1; i <= state.model.SessionTracks.count(); ++i) {
    SessionTrackRecord& track = state.model.SessionTracks[i];
    const bool soloed = track.Solo == 1;
    if (soloed) state.anySoloTrack = true;

    // The document gets the whole escaped name; the row keeps what its field
    // can hold.
    const std::string name = XmlEscaped(track.Name.str());
    StoreEscaped(track.Name, name, TextCharset(state.options));

    if (track.Id == kVideoTrackId) {
      WriteVideoTrack(state, track, name);
      continue;
    }
    // The bus test comes first, so a master-id row with a bus number above the base is written as
    // a bus track.
    const TrackKind kind = track.BusNumber > kBusNumberBase ? TrackKind::Bus
                           : track.Id == kMasterTrackId     ? TrackKind::Master
                                                            : TrackKind::Audio;
    writeTrack(state, track, kind, name, boolText(soloed));
  }
}

}  // namespace karvel
