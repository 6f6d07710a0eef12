#include <locale.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/number_format.h"
#include "writer/metronome_pattern.h"
#include "writer/number_text.h"
#include "writer/sections.h"

namespace karvel {

namespace {

[[noreturn]] void overflow() {
  throw WriteError(kErrorOverflow, "Overflow");
}

int16_t toInt16(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) overflow();
  return static_cast<int16_t>(rounded);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The decimal number a token begins with ("." as the point, an optional sign
// and exponent), leading blanks skipped; 0 when it begins with none.
double leadingNumber(std::string_view token) {
  std::size_t i = token.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  const std::size_t start = i;
  if (token[i] == '+' || token[i] == '-') ++i;
  auto skipDigits = [&] {
    const std::size_t first = i;
    while (i < token.size() && isDigit(token[i])) ++i;
    return i - first;
  };
  std::size_t digits = skipDigits();
  if (i < token.size() && token[i] == '.') {
    ++i;
    digits += skipDigits();
  }
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (skipDigits() > 0) end = i;  // an "e" without digits is not part of the number
  }
  // The text is plain decimal syntax by now. In the C locale the point is ".";
  // a value too large for a double reads as infinite (an overflow once
  // rounded), one too small as 0.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string number(token.substr(start, end - start));
  return strtod_l(number.c_str(), nullptr, cLocale);
}

}  // namespace

std::string GetMetronomeSoundSet(int16_t n) {
  static constexpr const char* kSoundSets[] = {"African 1", "African 2", "Beeps",   "Cymbals",
                                               "Kit",       "Latin 1",   "Latin 2", "Latin 3",
                                               "Sticks",    "Tabla"};
  return n >= 0 && n <= 9 ? kSoundSets[n] : "Kit";
}

std::string GetMetronomePattern(std::string_view text) {
  // Every blank ends one token; the blank added at the end closes the last.
  std::string result;
  std::size_t from = 0;
  auto takeToken = [&](std::string_view token) {
    static constexpr const char* kWords[] = {"downBeat ", "upBeat ", "subdivision "};
    const int16_t code = toInt16(leadingNumber(token));
    if (code >= 1 && code <= 3) result += kWords[code - 1];
  };
  for (std::size_t blank = text.find(' '); blank != std::string_view::npos;
       blank = text.find(' ', from)) {
    takeToken(text.substr(from, blank + 1 - from));
    from = blank + 1;
  }
  takeToken(text.substr(from));
  if (result.empty()) result = "downBeat subdivision subdivision subdivision ";
  return result;
}

void WriteMetronome(WriterState& state) {
  const SessionModel& model = state.model;
  const MetronomeRecord& settings = model.MetronomeSettings;
  if (settings.SoundSet < INT16_MIN || settings.SoundSet > INT16_MAX) overflow();
  state.line(R"(<metronome enabled=")" + std::string(settings.Enabled == 1 ? "true" : "false") +
             R"(" pattern=")" + GetMetronomePattern(model.MetronomeText) + R"(" soundSet=")" +
             GetMetronomeSoundSet(static_cast<int16_t>(settings.SoundSet)) + R"(">)");
  state.line(R"(<metronomeTrack automationLaneOpenState="true" id="0" index=")" +
             IntegerText(static_cast<double>(state.trackIndex) + 1) + R"(" select="false">)");
  state.line(R"(<trackParameters trackHeight="243">)");
  state.line("<name>Metronome</name>");
  state.line("</trackParameters>");
  state.line(
      R"(<trackAudioParameters audioChannelType="mono" automationMode="1" monitoring="false" )"
      R"(recordArmed="false" solo="false" soloSafe="true">)");
  state.line(R"(<trackOutput outputID="10000" type="trackID"/>)");
  state.line(R"(<trackInput inputID="-1"/>)");
  state.line("</trackAudioParameters>");
  state.line("</metronomeTrack>");
  state.line("</metronome>");
}

}  // namespace karvel
