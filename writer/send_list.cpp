/*
 * Writes a track's send list as kSendSlotCount sendSlot elements in every case. The slots come
 * from the track's sends row when SendRowOf finds one, and are written as unpowered empty slots
 * otherwise. Each filled slot holds a sendComponent with its power and level parameters, then a
 * stereo panner. Each parameter is followed by its matching automation points.
 */
#include "platform/library_binder.h"
#include "writer/components.h"
#include "writer/number_text.h"
#include "writer/sections.h"
#include "writer/track_lookup.h"

namespace karvel {

namespace {

// One value of a send slot: field 0 Destination, 1 Level, 2 Pan, 3 PreFader;
// a slot or field out of range gives 0.
double GetSendSlotValue(const SessionModel& model, std::size_t row, int slot, int field) {
  const SendsRecord& sends = model.TrackSends[row];
  // The slot is checked before Slots is indexed, so a slot out of range reads 0 for every field.
  if (slot < 0 || slot >= kSendSlotCount) return 0;
  const SendSlotRecord& s = sends.Slots[static_cast<std::size_t>(slot)];
  switch (field) {
    case 0:
      return s.Destination;
    case 1:
      return s.Level;
    case 2:
      return s.Pan;
    case 3:
      return s.PreFader;
    default:
      return 0;
  }
}

// Plain form, so a stored 0.5 is written as ".5".
std::string asStored(double value) {
  return PlainNumberText(value);
}

void writeEmptySlot(WriterState& state, int slot) {
  state.line("<sendSlot preFader=\"false\" sendOutputID=\"0\" slotIndex=\"" +
             PlainNumberText(slot) + "\">");
  OpenComponentIdPowered(state, "sendComponent", false);
  WriteEmptyParameter(state, 0, "Power On/Off", "0");
  WriteEmptyParameter(state, 1, "Level", "0");
  CloseComponent(state);
  state.line("</sendSlot>");
}

void writeSlot(WriterState& state, const SessionTrackRecord& track, std::size_t row, int slot) {
  const SessionModel& model = state.model;
  // The fields are stored as doubles, so destination and preFader are taken as whole numbers for
  // the comparisons below.
  auto destination = static_cast<int32_t>(GetSendSlotValue(model, row, slot, 0));
  const double level = GetSendSlotValue(model, row, slot, 1);
  const double pan = GetSendSlotValue(model, row, slot, 2);
  const auto preFader = static_cast<int32_t>(GetSendSlotValue(model, row, slot, 3));

  // A send names the bus number it feeds; the document names the bus's track,
  // the one the outputs to that number reach.
  if (destination > 0) {
    // When there is no receiver for that bus, the bus number itself stays as the output ID.
    if (const auto id = BusReceiverId(state, destination)) destination = *id;
  }

  state.line(std::string("<sendSlot preFader=\"") + (preFader == 1 ? "true" : "false") +
             "\" sendOutputID=\"" + PlainNumberText(destination) + "\" slotIndex=\"" +
             PlainNumberText(slot) + "\">");
  // A slot with no destination (0 or less) gets an unpowered component.
  OpenComponentIdPowered(state, "sendComponent", destination > 0);

  const PointMatch power = CountRackSendPoints(state, 3, track.Id, slot);
  // The power parameter is "1" as soon as any power point matches this track and slot.
  OpenParameter(state, 0, "Power On/Off", power.found ? "1" : "0");
  WritePointList(state, state.model.SendParamPoints, power, asStored);
  CloseParameter(state);

  // The static level is written as stored, its keyframes as fader positions.
  const PointMatch levels = CountRackSendPoints(state, 4, track.Id, slot);
  OpenParameter(state, 1, "Level", PlainNumberText(level));
  WritePointList(state, state.model.SendParamPoints, levels, [](double gain) {
    return PlainNumberText(lib::GetNormalizedValue(lib::ConvertGain(gain)));
  });
  CloseParameter(state);
  CloseComponent(state);

  OpenComponent(state, "Audition.StereoPanner", "sendPan", "StereoPanner", true);
  const PointMatch pans = CountSendPanPoints(state, track.Id, slot);
  OpenParameter(state, 0, "Pan", PlainNumberText(pan));
  WritePointList(state, state.model.SendParamPoints, pans, asStored);
  CloseParameter(state);
  CloseComponent(state);
  state.line("</sendSlot>");
}

}  // namespace

void WriteSendList(WriterState& state, SessionTrackRecord& track) {
  const std::size_t row = SendRowOf(state, track.Id);
  state.line("<sendList>");
  for (int slot = 0; slot < kSendSlotCount; ++slot) {
    // A 0 row means the track has no sends row, so every slot is written empty with the same
    // element layout.
    if (row == 0) {
      writeEmptySlot(state, slot);
    } else {
      writeSlot(state, track, row, slot);
    }
  }
  state.line("</sendList>");
}

}  // namespace karvel
