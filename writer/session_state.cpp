#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "reader/fixed_text.h"
#include "writer/escape.h"
#include "writer/number_text.h"
#include "writer/sections.h"

namespace karvel {

namespace {

struct TimeCodeRow {
  const char* dropFrame;
  const char* frameRate;
  const char* ntsc;
  const char* format;
};

// By the session's time display, 0 to 5.
constexpr TimeCodeRow kTimeCodeRows[] = {
    {"false", "75", "false", "timeFormatDecimal"},
    {"false", "24", "false", "timeFormatSamples"},
    {"false", "25", "false", "timeFormatTimeCode"},
    {"true", "30", "true", "timeFormatDecimal"},
    {"false", "24", "false", "timeFormatBarsAndBeats"},
    {"false", "30", "true", "timeFormatTimeCode"},
};

// A time display this writer does not know is written like the default one,
// so the element stays complete.
const TimeCodeRow& timeCodeRow(int32_t timeFormat) {
  if (timeFormat < 0 || timeFormat > 5) return kTimeCodeRows[0];
  return kTimeCodeRows[timeFormat];
}

// The tempo text as a number, read with "." as the decimal point whatever the
// process locale.
double tempoValue(const std::string& tempoText) {
  std::string_view text = TrimBlanks(tempoText);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    throw WriteError(kErrorTypeMismatch, "Type mismatch: tempo \"" + tempoText + "\"");
  }
  return value;
}

}  // namespace

void WriteSessionState(WriterState& state) {
  const SessionModel& model = state.model;
  state.line("<sessionState ctiPosition=\"0\" smpteStart=\"" +
             PlainNumberText(model.SessionHeader.CTIPosition) + "\">");

  // In 64 bits: a selection may span more than a 32-bit difference holds.
  const int64_t start = model.ViewState.SelectionA;
  const int64_t duration = static_cast<int64_t>(model.ViewState.SelectionB) - start;
  state.line("<selectionState selectionDuration=\"" +
             PlainNumberText(static_cast<double>(duration)) + "\" selectionStart=\"" +
             PlainNumberText(static_cast<double>(start)) + "\"/>");

  const TimeCodeRow& timeCode = timeCodeRow(model.SessionHeader.TimeFormat);
  std::string text = "<timeFormatState beatsPerBar=\"" + XmlEscaped(model.BeatsPerBarText) +
                     "\" beatsPerMinute=\"" + FixedPointText(tempoValue(model.TempoText), 2) +
                     "\" linkToDefaultTimeSettings=\"false\" noteLength=\"" +
                     XmlEscaped(model.NoteLengthText) + "\" subdivisions=\"" +
                     XmlEscaped(model.SubdivisionsText) + "\"";
  text += std::string(" timeCodeDropFrame=\"") + timeCode.dropFrame + "\"";
  text += std::string(" timeCodeFrameRate=\"") + timeCode.frameRate + "\"";
  text += std::string(" timeCodeNTSC=\"") + timeCode.ntsc + "\"";
  text += std::string(" timeFormat=\"") + timeCode.format + "\"/>";
  state.line(text);
  state.line("</sessionState>");
}

}  // namespace karvel
