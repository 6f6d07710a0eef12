// The bus chunks: "BUSS" (UTF-16 texts) and "buss" (8-bit texts). Each bus
// becomes a RawBusList record numbered from the bus number base, and each
// effect of its rack a RackEntry, through its 15.Zebfx template (with the
// parameter records the effect's parameter text fills) or its line in the
// fallback list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hooks.h"
#include "reader/chunk_readers.h"
#include "reader/chunks/chunk_counts.h"
#include "reader/chunks/counted_text.h"
#include "reader/chunks/rack_effects.h"
#include "reader/effects/dynamics_processing_text.h"
#include "reader/effects/effect_templates.h"
#include "reader/text_helpers.h"
#include "reader/version.h"

namespace karvel {

namespace {

enum class BusTexts { Utf16, Ansi };

// A 32-bit length, then that many characters (two bytes each for UTF-16):
// the bytes as stored.
std::string ReadBusText(Cursor& c, BusTexts texts, const char* what) {
  const int32_t n = c.i32();
  const int64_t bytes = (texts == BusTexts::Utf16 ? 2 : 1) * int64_t{n};
  if (n < 0 || bytes > c.remaining()) {
    throw ReadError(std::string("the length of ") + what + " in a bus record (" +
                    std::to_string(n) + ") runs past the record");
  }
  return c.bytes(bytes);
}

// The effect's name from its path text: the part after the first "\" cut to
// its first half; a text without "\" is the name whole. The "\" is one of
// the character set of the session's texts.
std::string BusEffectName(std::string_view pathText, std::string_view charset) {
  const std::size_t backslash = FindCharacter(pathText, '\\', charset);
  if (backslash == std::string_view::npos) return std::string(pathText);
  return FirstHalf(pathText.substr(backslash + 1));
}

// One effect of a bus rack: through its template, or its fallback line; with
// neither it is dropped.
void TranslateBusEffect(ChunkContext& ctx, BusTexts texts, const RackOwner& owner,
                        const std::string& pathText, std::string parameterText) {
  const std::string name = BusEffectName(WithoutZeroBytes(pathText), TextCharset(ctx.options));
  SessionModel& model = ctx.model;
  const std::optional<std::string> path =
      FindTemplateFile(model, ctx.options, name + std::string(kBusTemplateSuffix));
  if (!path) {
    AppendFallbackEffect(model, ctx.options, owner, name, name, "");
    return;
  }
  // The editor lines are read for "BUSS" only; "buss" entries keep 0, for
  // which the writer writes its defaults.
  LoadedEffect effect = AppendTemplateEffect(model, owner, name, TextCharset(ctx.options), "",
                                             *path, TemplateKind::Bus15, texts == BusTexts::Utf16);
  // The text's last byte ends the last value and is not part of it. In "BUSS"
  // that is the high byte of the last character; an 8-bit text would lose its
  // last character, so it gets a zero byte to end it instead.
  if (texts == BusTexts::Ansi) parameterText.push_back('\0');
  TemplateValueRules rules;
  rules.separators = ValueSeparators::CommaOrLastByte;
  // The same text gives the same values here as in "tkfx": the 15.Zebfx
  // template of this effect is laid out for that rule.
  DynamicsProcessingText dynamics(CountTemplateValues(parameterText, rules.separators));
  AddDynamicsProcessingRule(rules, dynamics);
  ApplyTemplateValues(model, parameterText, name, model.TrackEffects[effect.entryRow], effect.run,
                      rules);
  DropEffectWithoutId(model, effect, model.EffectParamPoints.count() + 1);
}

// The bus's record at bus number base + row, or, for "buss", the record that
// bus i already has.
int32_t AddBus(SessionModel& model, BusTexts texts, int32_t i, const std::string& name, double a,
               double b) {
  if (texts == BusTexts::Ansi && model.RawBusList.count() >= static_cast<std::size_t>(i)) {
    TrackRecord& bus = model.RawBusList[static_cast<std::size_t>(i)];
    bus.GainA = a;
    bus.GainB = b;
    return bus.BusNumber;
  }
  // A second "BUSS" chunk numbers its busses on from those already there, so
  // that no two busses share a number.
  TrackRecord& bus = model.RawBusList.append();
  bus.Name = name;
  bus.BusNumber = kBusNumberBase + static_cast<int32_t>(model.RawBusList.count());
  bus.GainA = a;
  bus.GainB = b;
  return bus.BusNumber;
}

void ReadBusRecord(ChunkContext& ctx, BusTexts texts, int32_t i, Cursor& c) {
  // A UTF-16 name is decoded as track names are, so that a name outside
  // ASCII arrives in the document's character set.
  const std::string stored = ReadBusText(c, texts, "the bus name");
  const std::string name = texts == BusTexts::Utf16
                               ? DecodeWideText(stored, TextCharset(ctx.options))
                               : WithoutZeroBytes(stored);
  c.skip(16);
  const double gainA = c.f64();
  const double gainB = c.f64();
  const int32_t busNumber = AddBus(ctx.model, texts, i, name, gainA, gainB);
  const RackOwner owner{busNumber, busNumber, busNumber - kBusNumberBase, false, true};

  if (texts == BusTexts::Utf16) {
    const int32_t effectCount = c.i32();
    const int32_t rackSize = c.i32();
    if (rackSize < 0 || rackSize > c.remaining()) {
      throw ReadError("the effect rack of bus " + std::to_string(i) + " (" +
                      std::to_string(rackSize) + " bytes) runs past its bus record");
    }
    Cursor rack(c.file(), c.pos(), c.pos() + rackSize);
    rack.skip(4);
    ReadBusText(rack, texts, "the rack text");
    for (int32_t n = 1; n <= effectCount; ++n) {
      // The rack ends where the first eight bytes of an entry reach its end.
      if (rack.remaining() <= 8) break;
      rack.skip(16);
      const std::string path = ReadBusText(rack, texts, "an effect path");
      const std::string parameters = ReadBusText(rack, texts, "an effect's parameter text");
      TranslateBusEffect(ctx, texts, owner, path, parameters);
      ProcessPendingEvents();
    }
    return;
  }

  c.skip(8);
  const int32_t effectCount = c.i32();
  ReadBusText(c, texts, "the rack text");
  if (!IsCoolEditPro21(ctx.model.SessionVersion)) return;
  // The entries have no end of their own: the bus record bounds them.
  for (int32_t n = 1; n <= effectCount; ++n) {
    const std::string path = ReadBusText(c, texts, "an effect path");
    const std::string parameters = ReadBusText(c, texts, "an effect's parameter text");
    TranslateBusEffect(ctx, texts, owner, path, parameters);
    ProcessPendingEvents();
  }
}

void ReadBusChunk(ChunkContext& ctx, BusTexts texts, int64_t& pos, int32_t size) {
  Cursor chunk = ChunkData(ctx, pos, size);
  // Each record holds at least its size field.
  const int32_t count = RecordCount(chunk, chunk.i32(), 4, "busses");
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t recordSize = chunk.i32();
    if (recordSize < 0 || recordSize > chunk.remaining()) {
      throw ReadError("bus record " + std::to_string(i) + " (" + std::to_string(recordSize) +
                      " bytes) runs past its chunk");
    }
    Cursor record = chunk.take(recordSize);
    ReadBusRecord(ctx, texts, i, record);
  }
  pos += size;
}

}  // namespace

void ReadBusChunkUnicode(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  ReadBusChunk(ctx, BusTexts::Utf16, pos, size);
}

void ReadBusChunkAnsi(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  ReadBusChunk(ctx, BusTexts::Ansi, pos, size);
}

}  // namespace karvel
