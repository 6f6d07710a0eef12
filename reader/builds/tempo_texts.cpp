#include <charconv>
#include <string>

#include "platform/number_format.h"
#include "reader/builds.h"

namespace karvel {

namespace {

// The number at the start of a text, read with "." as the decimal point.
double leadingNumber(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

std::string numberText(double x, const char* whenZero) {
  std::string text = GeneralNumberText(x, true);
  return leadingNumber(text) == 0 ? whenZero : text;
}

}  // namespace

void PrepareTempoTexts(SessionModel& model) {
  SessionHeaderRecord& header = model.SessionHeader;
  if (header.Tempo > 360) header.Tempo = 120;
  model.BeatsPerBarText = numberText(header.BeatsPerBar, "4");
  model.TempoText = numberText(header.Tempo, "120");
  model.SubdivisionsText = numberText(header.Subdivisions, "16");
  model.NoteLengthText = numberText(header.NoteLength, "4");
}

}  // namespace karvel
