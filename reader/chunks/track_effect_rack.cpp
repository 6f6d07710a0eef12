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

// One parameter record of the session, as read. One is kept for a whole
// parameter block, so its name and keyframes reuse their room.
struct SessionParameter {
  std::string name;
  std::vector<StoredKeyframe> keyframes;  // only when there are two or more
  double value = 0;
};

void ReadSessionParameter(BinaryReader& file, const ParamRecordSpan& record, SessionParameter& p) {
  Cursor c(file, record.body, record.end);
  c.seek(record.body + kParamNameAt);
  ReadNameUpToZeroPair(c, p.name);
  c.seek(record.body + kKeyframeCountAt);
  const int32_t count = c.i32();
  p.keyframes.clear();
  if (count > 1) {
    ReadStoredKeyframes(c, RecordCount(c, count, kKeyframeBytes, "effect keyframes"), p.keyframes);
  }
  if (record.end - record.body < 8) throw ReadError("an effect parameter record has no value");
  c.seek(record.end - 8);
  p.value = c.f64();
}

// One effect being read.
struct EffectRead {
  EffectRead(TrackObject& o, TrackListState& s, const TrackRackNames& n, LoadedEffect loaded)
      : object(o), state(s), names(n), effect(loaded) {
    // The names each record is looked up by, taken once from its texts.
    for (std::size_t row = effect.run.start; row <= effect.run.end; ++row) {
      const ParameterTexts& texts = object.model.EffectParams[row].texts();
      oldNames.push_back(TrimBlanks(texts.SesParamName.str()));
      keyframeNames.push_back(texts.SesxParamName.empty() ? std::string_view()
                                                          : KeyframeNameOf(texts));
    }
  }

  TrackObject& object;
  TrackListState& state;
  const TrackRackNames& names;
  LoadedEffect effect;
  SessionParameter parameter;
  // Per record of the run as loaded (the run only loses records from its
  // end): the old name a session parameter matches (see
  // MatchesSessionParameter), and the name the writer finds the keyframes of
  // a record it writes by (empty for a record it does not write).
  std::vector<std::string_view> oldNames;
  std::vector<std::string_view> keyframeNames;
};

// Whether a record of the run that the document writes finds keyframes stored
// under name: only those are kept. Records only leave the run later, so none
// that is written then is missed now.
bool KeyframesReachable(const EffectRead& e, std::string_view name) {
  for (std::size_t j = 0; j < e.effect.run.size(); ++j) {
    if (!e.keyframeNames[j].empty() && e.keyframeNames[j] == name) return true;
  }
  return false;
}

// The session's parameter: its keyframes, then its value into the first
// template record that names it.
void ApplySessionParameter(EffectRead& e, const SessionParameter& p) {
  SessionModel& model = e.object.model;
  const RackEntry& entry = model.TrackEffects[e.effect.entryRow];
  EffectRun& run = e.effect.run;
  const std::string_view name = TrimBlanks(p.name);
  if (!p.keyframes.empty() && KeyframesReachable(e, name)) {
    // Made once: every row shares the name's bytes.
    const WholeText name(p.name);
    for (const StoredKeyframe& k : p.keyframes) {
      ParamKeyframe& row = model.EffectParamPoints.append();
      row.TrackId = e.object.id;
      row.SlotIndex = entry.SlotIndex;
      row.EntryIndex = static_cast<int32_t>(e.effect.entryRow);
      row.Offset = k.offset;
      row.ParamName = name;
      row.Value = RoundToDecimals(k.value, 12);
    }
  }

  const std::string& key = e.names.templateKey;
  // The band rule looks at no other parameter.
  const bool bandRule = key == "Graphic Equalizer" && name == "Number of Bands";
  double v = p.value;
  for (std::size_t row = run.start; row <= run.end; ++row) {
    // A record without an old name is fed by no session parameter, not even
    // one whose name is empty (as MatchesSessionParameter tells).
    const std::string_view own = e.oldNames[row - run.start];
    if (!own.empty() && own == name) {
      StoreTrackParameter(model, run, row, key, p.name, v);
      return;
    }
    // From the first record that does not match, to the end of the chunk,
    // failed steps are passed over.
    e.state.skipFailures = true;
    if (bandRule && GraphicEqualizerBandRule(model, model.TrackEffects[e.effect.entryRow], run, key,
                                             p.name, v)) {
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
    RunTrackStep(e.state, [&] {
      ReadSessionParameter(file, record, e.parameter);
      ApplySessionParameter(e, e.parameter);
    });
    at = record.end;
  }
}

void ReadEffect(TrackObject& object, const Options& options, TrackListState& state,
                const EffectRecordSpan& record) {
  Cursor c(object.file, record.body, record.end);
  c.skip(kPathAt);
  const TrackRackNames names =
      TrackRackNamesOf(WithoutZeroBytes(ReadCountedBytes(c)), TextCharset(options));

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
    EffectRead e(object, state, names,
                 AppendTemplateEffect(model, owner, names.sessionName, TextCharset(options), preset,
                                      *templatePath, TemplateKind::Track30, true));
    ProcessPendingEvents();
    ReadParameterBlock(e, parameterBlock, record.end);
    DropEffectWithoutId(model, e.effect, keyframesFrom);
  } else {
    AppendFallbackEffect(model, options, owner, names.fallbackKey, names.sessionName, preset);
  }
  ProcessPendingEvents();
}

}  // namespace

TrackRackNames TrackRackNamesOf(std::string_view pathText, std::string_view charset) {
  TrackRackNames n;
  n.sessionName = FirstHalf(pathText);
  const std::size_t backslash = FindCharacter(n.sessionName, '\\', charset);
  if (backslash != std::string::npos) n.sessionName.erase(0, backslash + 1);
  n.templateKey = TrimBlanks(n.sessionName);
  for (const PluginName& p : kPluginNameTable) {
    if (n.templateKey == p.stored) {
      n.templateKey = p.templateName;
      break;
    }
  }
  n.fallbackKey = n.templateKey;
  ReplaceString("\\", n.fallbackKey, "", charset);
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
