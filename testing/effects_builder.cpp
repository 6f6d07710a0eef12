/*
 * Lays out effect records, bus chunks and track-effect chunks as little-endian byte strings,
 * building each nested part in its own Bytes first so that its size is known before the size Long
 * written in front of it. Optional stored counts and sizes replace the computed ones, so a test
 * can give a head that disagrees with the records that follow. TemplateFolder writes template text
 * files into dir_, one CRLF-ended line per entry.
 */
#include "testing/effects_builder.h"

#include <stdexcept>

namespace karvel::testing {

namespace {

// From a parameter record's body to its name, and to its keyframe count.
constexpr std::size_t kParamNameAt = 26;
// The name and its two-byte terminator must fit between 26 and 306, which is 280 bytes, so a name
// has at most 139 characters.
constexpr std::size_t kKeyframeCountAt = 306;

int32_t SizeOf(const Bytes& b) {
  return static_cast<int32_t>(b.size());
}

Bytes EffectParamBytes(const EffectParamLayout& p) {
  Bytes body;
  body.zeros(kParamNameAt).utf16(p.name).zeros(2);
  if (body.size() > kKeyframeCountAt) throw std::length_error("effect parameter name too long");
  body.padTo(kKeyframeCountAt);
  // Each keyframe is 16 bytes: its offset, a zero Long and its value; with one keyframe the body
  // is 306 + 4 + 16 + 8 = 334 bytes.
  body.i32(p.storedKeyframeCount.value_or(static_cast<int32_t>(p.keyframes.size())));
  for (const KeyframeLayout& k : p.keyframes) body.i32(k.offset).i32(0).f64(k.value);
  body.f64(p.value);
  return Bytes().countedUtf16("Param").i32(SizeOf(body)).append(body);
}

// A 32-bit length and 8-bit text.
Bytes Counted8(const std::string& text) {
  return Bytes().i32(static_cast<int32_t>(text.size())).text(text);
}

}  // namespace

Bytes EffectRecordBytes(const EffectRecordLayout& effect) {
  Bytes block;  // the parameter block
  block.zeros(4).zeros(12).countedUtf16("Params").zeros(4);
  block.i32(static_cast<int32_t>(effect.params.size()));
  for (const EffectParamLayout& p : effect.params) block.append(EffectParamBytes(p));

  Bytes rest;  // from R
  // The stored size covers rest alone (28 zero bytes, path, state and the parameter block), not
  // the "Effect" tag or the size Long.
  rest.zeros(12).zeros(16).countedUtf16(effect.path).countedUtf16(effect.state).append(block);
  return Bytes().countedUtf16("Effect").i32(effect.storedSize.value_or(SizeOf(rest))).append(rest);
}

Bytes EffectRackBytes(const std::vector<EffectRecordLayout>& effects,
                      std::optional<int32_t> storedCount) {
  Bytes b;
  b.i32(storedCount.value_or(static_cast<int32_t>(effects.size())));
  for (const EffectRecordLayout& e : effects) b.append(EffectRecordBytes(e));
  return b;
}

Bytes UnicodeBusChunkData(const std::vector<BusLayout>& busses) {
  Bytes b;
  b.i32(static_cast<int32_t>(busses.size()));
  for (const BusLayout& bus : busses) {
    Bytes rack;
    rack.zeros(4).countedUtf16("Rack");
    for (const BusEffectLayout& e : bus.effects) {
      rack.zeros(16).countedUtf16(e.path).countedUtf16(e.parameters);
    }
    Bytes record;
    record.countedUtf16(bus.name).zeros(16).f64(bus.gainA).f64(bus.gainB);
    record.i32(bus.storedEffectCount.value_or(static_cast<int32_t>(bus.effects.size())));
    // The rack has its own size Long inside the record, and the record's size covers both that
    // Long and the rack.
    record.i32(SizeOf(rack)).append(rack);
    b.i32(SizeOf(record)).append(record);
  }
  return b;
}

Bytes AnsiBusChunkData(const std::vector<BusLayout>& busses) {
  Bytes b;
  b.i32(static_cast<int32_t>(busses.size()));
  for (const BusLayout& bus : busses) {
    Bytes record;
    // Unlike the Unicode layout, the texts are 8-bit, eight more zero bytes follow the gains, and
    // "Rack" comes with no rack size in front of it.
    record.append(Counted8(bus.name)).zeros(16).f64(bus.gainA).f64(bus.gainB).zeros(8);
    record.i32(bus.storedEffectCount.value_or(static_cast<int32_t>(bus.effects.size())));
    record.append(Counted8("Rack"));
    for (const BusEffectLayout& e : bus.effects) {
      record.append(Counted8(e.path)).append(Counted8(e.parameters));
    }
    b.i32(SizeOf(record)).append(record);
  }
  return b;
}

Bytes TrackEffectsChunkData(const std::vector<TrackEffectsEntryLayout>& entries) {
  Bytes b;
  b.i32(static_cast<int32_t>(entries.size()));
  for (const TrackEffectsEntryLayout& entry : entries) {
    Bytes body;  // after the three leading values
    body.append(Counted8("First")).zeros(40).i32(static_cast<int32_t>(entry.effects.size()));
    body.append(Counted8("Second"));
    for (const BusEffectLayout& e : entry.effects) {
      body.append(Counted8(e.path)).append(Counted8(e.parameters));
    }
    body.text(entry.tail);
    // The size counts from the end of the three leading values, plus 12.
    b.i32(entry.trackIndex).i32(0).i32(SizeOf(body) - 12).append(body);
  }
  return b;
}

TemplateFolder::TemplateFolder() {
  // An empty list is damaged: this one names no effect of the tests.
  write("EverythingElse30.Zebfx", {"x|No Effect Of A Test|guid-none"});
}

void TemplateFolder::write(const std::string& fileName,
                           const std::vector<std::string>& lines) const {
  std::string text;
  // Every line, the last one too, ends in CRLF.
  for (const std::string& line : lines) text += line + "\r\n";
  WriteWholeFile(dir_.file(fileName), text);
}

void TemplateFolder::writeTemplate(const std::string& fileName, const std::string& name,
                                   const std::string& componentId,
                                   const std::vector<std::string>& descriptors,
                                   const std::vector<std::string>& defaults,
                                   const std::vector<std::string>& editor) const {
  // Only the descriptors are counted; the default and editor lines follow with no count of their
  // own.
  std::vector<std::string> lines{name, componentId, std::to_string(descriptors.size())};
  lines.insert(lines.end(), descriptors.begin(), descriptors.end());
  lines.insert(lines.end(), defaults.begin(), defaults.end());
  lines.insert(lines.end(), editor.begin(), editor.end());
  write(fileName, lines);
}

}  // namespace karvel::testing
