// The effect rack of an ordinary track object: its effects in rack order, each
// through its 30.Zebfx template (Audition 2.0 and 3.0) or its line in the
// fallback list, with its plug-in state as Base64 and the keyframes of its
// parameters.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hooks.h"
#include "platform/number_format.h"
#include "reader/chunks/rack_effects.h"
#include "reader/chunks/track_objects.h"
#include "reader/effects/effect_templates.h"
#include "reader/effects/parameter_conversions.h"
#include "reader/fixed_text.h"
#include "reader/text_helpers.h"
#include "reader/version.h"

namespace karvel {

namespace {

// Effect record, from the byte after its size field (R).
constexpr int64_t kPathAt = 28;
// Parameter record, from the byte after its size field (M).
constexpr int64_t kParamNameAt = 26;
constexpr int64_t kKeyframeCountAt = 306;
constexpr int64_t kKeyframeBytes = 16;
// The smallest effect or parameter record: an empty counted text and the size.
constexpr int64_t kMinRecordBytes = 8;

// Plug-in states larger than this (in bytes) are not converted.
constexpr int64_t kStateLimit = 500000;
constexpr int64_t kHardLimitingStateLimit = 100;

struct PluginName {
  std::string_view stored;
  std::string_view templateName;
};

// Plug-ins whose stored names hold backslashes that their templates do not.
constexpr std::array<PluginName, 25> kPluginNameTable{{
    {"PSP\\EasyVerb", "PSP Easyverb"},
    {"PSP\\NobleQ", "PSP NobleQ"},
    {"PSP\\NobleQex", "PSP NobleQex"},
    {"PSP\\MixTreble2", "PSP MixTreble2"},
    {"PSP\\oldTimer", "PSP oldTimer"},
    {"PSP\\oldTimerME", "PSP oldTimerME"},
    {"PSP\\MicroWarmer", "PSP MicroWarmer"},
    {"PSP\\MixGate2", "PSP MixGate2"},
    {"PSP\\VintageWarmer", "PSP VintageWarmer"},
    {"PSP\\VintageWarmer2", "PSP VintageWarmer2"},
    {"PSP\\StereoEnhancer", "PSP StereoEnhancer"},
    {"PSP\\PseudoStereo", "PSP PseudoStereo"},
    {"PSP\\StereoAnalyser", "PSP StereoAnalyser"},
    {"PSP\\StereoController", "PSP StereoController"},
    {"PSP\\Neon\\STD", "PSP Neon STD"},
    {"PSP\\Neon\\HR", "PSP Neon HR"},
    {"PSP\\Neon\\MIX", "PSP Neon MIX"},
    {"PSP\\MixBass2", "PSP MixBass2"},
    {"PSP\\MixPressor2", "PSP MixPressor2"},
    {"PSP\\MixSaturator2", "PSP MixSaturator2"},
    {"PSP\\MixSync2", "PSP MixSync2"},
    {"PSP\\608 MultiDelay", "PSP 608 MultiDelay"},
    {"PSP\\85", "PSP 85"},
    {"PSP\\PianoVerb", "PSP PianoVerb"},
    {"PSP\\Xenon", "PSP Xenon"},
}};

std::string WithoutBackslashes(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != '\\') out.push_back(c);
  }
  return out;
}

// Where an effect record's body starts and where the next record begins.
struct EffectRecordSpan {
  int64_t body = 0;
  int64_t end = 0;
};

// Where a parameter record's body starts and where the next one begins.
using ParamRecordSpan = EffectRecordSpan;

// A record at pos: a counted text, a size, then that many bytes, which must
// lie inside [pos, spanEnd).
EffectRecordSpan ReadSizedRecord(BinaryReader& file, int64_t pos, int64_t spanEnd,
                                 const char* what) {
  Cursor c(file, pos, spanEnd);
  SkipCountedText(c);
  const int32_t size = c.i32();
  const int64_t body = c.pos();
  if (size < 0 || size > c.remaining()) {
    throw ReadError(std::string(what) + " of " + std::to_string(size) +
                    " bytes runs past what holds it");
  }
  return {body, body + size};
}

// One parameter record of the session, as read.
struct SessionParameter {
  std::string name;
  std::vector<StoredKeyframe> keyframes;  // only when there are two or more
  double value = 0;
};

SessionParameter ReadSessionParameter(BinaryReader& file, const ParamRecordSpan& record) {
  Cursor c(file, record.body, record.end);
  SessionParameter p;
  c.seek(record.body + kParamNameAt);
  p.name = ReadNameUpToZeroPair(c);
  c.seek(record.body + kKeyframeCountAt);
  const int32_t count = c.i32();
  if (count > 1) {
    p.keyframes.resize(
        static_cast<std::size_t>(RecordCount(c, count, kKeyframeBytes, "effect keyframes")));
    for (StoredKeyframe& k : p.keyframes) {
      k.offset = c.i32();
      c.skip(4);
      k.value = c.f64();
    }
  }
  if (record.end - record.body < 8) throw ReadError("an effect parameter record has no value");
  c.seek(record.end - 8);
  p.value = c.f64();
  return p;
}

// One effect being read.
struct EffectRead {
  TrackObject& object;
  TrackListState& state;
  const TrackRackNames& names;
  LoadedEffect effect;
};

// The session's parameter: its keyframes, then its value into the first
// template record that names it.
void ApplySessionParameter(EffectRead& e, const SessionParameter& p) {
  SessionModel& model = e.object.model;
  const RackEntry& entry = model.TrackEffects[e.effect.entryRow];
  // Made once: every row shares the name's bytes.
  const WholeText name = p.keyframes.empty() ? WholeText() : WholeText(p.name);
  for (const StoredKeyframe& k : p.keyframes) {
    ParamKeyframe& row = model.EffectParamPoints.append();
    row.TrackId = e.object.id;
    row.SlotIndex = entry.SlotIndex;
    row.EntryIndex = static_cast<int32_t>(e.effect.entryRow);
    row.Offset = k.offset;
    row.ParamName = name;
    row.Value = RoundToDecimals(k.value, 12);
  }

  const std::string& key = e.names.templateKey;
  EffectRun& run = e.effect.run;
  double v = p.value;
  for (std::size_t row = run.start; row <= run.end; ++row) {
    // A record without an old name is fed by no session parameter, not even
    // one whose name is empty.
    if (MatchesSessionParameter(model.EffectParams[row], p.name)) {
      StoreTrackParameter(model, run, row, key, p.name, v);
      return;
    }
    // From the first record that does not match, to the end of the chunk,
    // failed steps are passed over.
    e.state.skipFailures = true;
    if (GraphicEqualizerBandRule(model, model.TrackEffects[e.effect.entryRow], run, key, p.name,
                                 v)) {
      return;
    }
  }
}

void ReadParameterBlock(EffectRead& e, int64_t pos, int64_t recordEnd) {
  BinaryReader& file = e.object.file;
  Cursor c(file, pos, recordEnd);
  c.skip(16);
  SkipCountedText(c);
  c.skip(4);
  const int32_t count = RecordCount(c, c.i32(), kMinRecordBytes, "effect parameters");
  int64_t at = c.pos();
  for (int32_t n = 1; n <= count; ++n) {
    ProcessPendingEvents();
    ParamRecordSpan record;
    if (!RunTrackStep(e.state, [&] {
          record = ReadSizedRecord(file, at, recordEnd, "an effect parameter record");
        })) {
      return;  // the next record cannot be found
    }
    RunTrackStep(e.state, [&] { ApplySessionParameter(e, ReadSessionParameter(file, record)); });
    at = record.end;
  }
}

void ReadEffect(TrackObject& object, const Options& options, TrackListState& state,
                const EffectRecordSpan& record) {
  Cursor c(object.file, record.body, record.end);
  c.skip(kPathAt);
  const TrackRackNames names = TrackRackNamesOf(WithoutZeroBytes(ReadCountedBytes(c)));

  const int32_t stateLength = c.i32();
  if (stateLength < 0) throw ReadError("a plug-in state length is negative");
  const int64_t stateBytes = 2 * int64_t{stateLength};
  ProcessPendingEvents();
  std::string preset;
  if (ConvertsPluginState(names.templateKey, stateBytes)) {
    preset = PluginStateBase64(WithoutZeroBytes(c.bytes(stateBytes)));
    ProcessPendingEvents();
  } else {
    c.skip(stateBytes);
  }
  const int64_t parameterBlock = c.pos();

  SessionModel& model = object.model;
  const RackOwner owner{object.id, 0, 0, true};
  std::optional<std::string> templatePath;
  if (IsAudition30(model.SessionVersion) || IsAudition20(model.SessionVersion)) {
    templatePath = FindTemplateFile(model, options, names.templateFileName);
  }
  if (templatePath) {
    const std::size_t keyframesFrom = model.EffectParamPoints.count() + 1;
    EffectRead e{object, state, names,
                 AppendTemplateEffect(model, owner, names.sessionName, preset, *templatePath,
                                      TemplateKind::Track30, true)};
    ProcessPendingEvents();
    ReadParameterBlock(e, parameterBlock, record.end);
    DropEffectWithoutId(model, e.effect, keyframesFrom);
  } else {
    AppendFallbackEffect(model, options, owner, names.fallbackKey, names.sessionName, preset);
  }
  ProcessPendingEvents();
}

}  // namespace

TrackRackNames TrackRackNamesOf(std::string_view pathText) {
  TrackRackNames n;
  n.sessionName = FirstHalf(pathText);
  const std::size_t backslash = n.sessionName.find('\\');
  if (backslash != std::string::npos) n.sessionName.erase(0, backslash + 1);
  n.templateKey = TrimBlanks(n.sessionName);
  for (const PluginName& p : kPluginNameTable) {
    if (n.templateKey == p.stored) {
      n.templateKey = p.templateName;
      break;
    }
  }
  n.fallbackKey = WithoutBackslashes(n.templateKey);
  n.templateFileName = n.fallbackKey + std::string(kTrackTemplateSuffix);
  return n;
}

bool ConvertsPluginState(std::string_view templateKey, int64_t stateBytes) {
  if (stateBytes > kStateLimit) return false;
  if (templateKey == "Ambience" || templateKey == "Delay" || templateKey == "Multiband Compressor")
    return false;
  return templateKey != "Hard Limiting" || stateBytes <= kHardLimitingStateLimit;
}

void ReadTrackEffectRack(TrackObject& object, const Options& options, TrackListState& state,
                         int64_t pos) {
  Cursor c = ObjectCursor(object, pos);
  const int32_t count = RecordCount(c, c.i32(), kMinRecordBytes, "effects");
  int64_t at = c.pos();
  for (int32_t i = 1; i <= count; ++i) {
    ProcessPendingEvents();
    EffectRecordSpan record;
    if (!RunTrackStep(state, [&] {
          record = ReadSizedRecord(object.file, at, object.end, "an effect record");
        })) {
      return;  // the next record cannot be found
    }
    RunTrackStep(state, [&] { ReadEffect(object, options, state, record); });
    at = record.end;
  }
}

}  // namespace karvel
