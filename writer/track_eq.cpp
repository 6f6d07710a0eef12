#include "platform/library_binder.h"
#include "writer/components.h"
#include "writer/number_text.h"
#include "writer/sections.h"
#include "writer/track_eq_table.h"
#include "writer/track_lookup.h"

namespace karvel {

namespace {

// A stored three-band equaliser fills bands 1, 3 and 5; bands 2 and 4 and both
// shelves are switched off.
std::string withRowText(int index, const TrackEQRecord& eq, int32_t sampleRate) {
  const double divisor = sampleRate / 2.0 - 20;
  const auto frequency = [divisor](double hz) {
    // A rate of exactly 40 leaves no range to place the frequency in: the
    // band is put at its bottom rather than written as an infinite value.
    return FixedPointText(divisor == 0 ? 0 : (hz - 20) / divisor, 7);
  };
  const auto q = [](double value) { return PlainNumberText(value / 10000); };
  const auto gain = [](double dB) { return FixedPointText(lib::AA4_db_to_x(dB), 7); };
  switch (index) {
    case 4:
      return frequency(eq.Band1Frequency);
    case 5:
      return q(eq.Band1Q);
    case 6:
      return gain(eq.Band1Gain);
    case 12:
      return frequency(eq.Band3Frequency);
    case 13:
      return q(eq.Band3Q);
    case 14:
      return gain(eq.Band3Gain);
    case 20:
      return frequency(eq.Band5Frequency);
    case 21:
      return q(eq.Band5Q);
    case 22:
      return PlainNumberText(lib::AA4_db_to_x(eq.Band5Gain));  // plain, unlike 6 and 14
    case 11:
    case 19:
    case 29:
    case 30:
      return "0";
    default:
      return std::string(kTrackEQParameters[index].defaultText);
  }
}

}  // namespace

void WriteTrackEQ(WriterState& state, SessionTrackRecord& track) {
  const std::size_t row = TrackEQRowOf(state, track);
  const TrackEQRecord* eq = row == 0 ? nullptr : &state.model.TrackEQList[row];
  OpenComponent(state, "Audition.EQ", "trackEQ", "EQ", eq != nullptr && eq->Enabled == 1);
  for (int i = 0; i < kTrackEQParameterCount; ++i) {
    const std::string value = eq == nullptr
                                  ? std::string(kTrackEQParameters[i].defaultText)
                                  : withRowText(i, *eq, state.model.SessionHeader.SampleRate);
    WriteEmptyParameter(state, i, kTrackEQParameters[i].name, value);
  }
  CloseComponent(state);
}

}  // namespace karvel
