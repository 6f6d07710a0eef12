// The track effects chunk "tkfx": per track entry, the track's effects, each
// through its 15.Zebfx template (with the "Dynamics Processing" and "Channel
// Mixer" rules of this chunk) or its line in the fallback list, whose effects
// carry the parameter text as their plug-in state.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hooks.h"
#include "platform/number_format.h"
#include "reader/builds/id_rules.h"
#include "reader/chunk_readers.h"
#include "reader/chunks/chunk_counts.h"
#include "reader/chunks/rack_effects.h"
#include "reader/effects/dynamics_processing_text.h"
#include "reader/effects/effect_templates.h"
#include "reader/text_helpers.h"

namespace karvel {

namespace {

// The three 32-bit values an entry starts with; its size counts from there.
constexpr int64_t kEntryHeadBytes = 12;
constexpr int64_t kEntrySizeBase = 24;
// Between the first text and the effect count: four integers, two doubles,
// two integers.
constexpr int64_t kUnusedBeforeCount = 40;

constexpr std::string_view kChannelMixer = "Channel Mixer";

// A 32-bit length, then that many bytes.
std::string ReadText(Cursor& c, const char* what) {
  const int32_t n = c.i32();
  if (n < 0 || n > c.remaining()) {
    throw ReadError(std::string("the length of ") + what + " in the track effects chunk (" +
                    std::to_string(n) + ") runs past its entry");
  }
  return c.bytes(n);
}

// The characters up to the first zero byte, after the first "\" (a
// character of the session texts' set) if any.
std::string EffectNameOf(std::string_view pathText, std::string_view charset) {
  pathText = pathText.substr(0, pathText.find('\0'));
  const std::size_t backslash = FindCharacter(pathText, '\\', charset);
  return std::string(backslash == std::string_view::npos ? pathText
                                                         : pathText.substr(backslash + 1));
}

// The rules of this chunk's template effects, for one effect: the
// "Dynamics Processing" text rule every 15.Zebfx rack shares, and the value
// moves of "Channel Mixer".
class EffectRules {
 public:
  explicit EffectRules(std::string_view parameterText)
      : dynamics_(CountTemplateValues(parameterText, ValueSeparators::CommaOrZeroByte)) {}

  void before(TemplateValueStep& s) {
    dynamics_.before(s);
    if (s.sessionEffectName != kChannelMixer) return;
    s.v = 0.5 + s.v / 2;
    switch (s.k) {
      case 1:
        set(s, 2, s.v);
        break;
      case 2:
        s.v = swap(s, 3, 2, s.v);
        break;
      case 3:
        s.v = swap(s, 10, 3, s.v);
        break;
      case 4:
        set(s, 11, s.v);
        break;
      case 10:
      case 11:
        if (const EffectParamRecord* r = RecordOfEffect(s.model, s.run, s.k)) s.v = r->Value;
        break;
      default:
        break;
    }
  }

  bool after(TemplateValueStep& s) const { return dynamics_.after(s); }

 private:
  // Record n of the effect gets v, when the effect has it.
  static void set(TemplateValueStep& s, int n, double v) {
    if (EffectParamRecord* r = RecordOfEffect(s.model, s.run, n)) r->Value = v;
  }
  // Record `to` gets v; returns record from's value as it was (v when the
  // effect has no such record).
  static double swap(TemplateValueStep& s, int to, int from, double v) {
    const EffectParamRecord* r = RecordOfEffect(s.model, s.run, from);
    const double w = r ? r->Value : v;
    set(s, to, v);
    return w;
  }

  DynamicsProcessingText dynamics_;
};

// One effect of a track entry: through its template, or its fallback line;
// with neither it is dropped.
void ImportEffectFromTemplate(ChunkContext& ctx, const std::string& name, const RackOwner& owner,
                              const std::string& parameterText) {
  SessionModel& model = ctx.model;
  const std::optional<std::string> path =
      FindTemplateFile(model, ctx.options, name + std::string(kBusTemplateSuffix));
  if (!path) {
    // The parameter text of an effect without a template is its plug-in state.
    AppendFallbackEffect(model, ctx.options, owner, name, name,
                         PluginStateBase64(WithoutZeroBytes(parameterText)));
    return;
  }
  LoadedEffect effect = AppendTemplateEffect(model, owner, name, TextCharset(ctx.options), "",
                                             *path, TemplateKind::Bus15, true);
  EffectRules effectRules(parameterText);
  TemplateValueRules rules;
  rules.separators = ValueSeparators::CommaOrZeroByte;
  rules.roundPlainFormulas = true;
  rules.beforeBandCount = [&](TemplateValueStep& s) { effectRules.before(s); };
  rules.afterMasterValue = [&](TemplateValueStep& s) { return effectRules.after(s); };
  ApplyTemplateValues(model, parameterText, name, model.TrackEffects[effect.entryRow], effect.run,
                      rules);
  DropEffectWithoutId(model, effect, model.EffectParamPoints.count() + 1);
}

// The owner of an entry's effects: the track the index names in the track
// list, with the id the track will carry in the session's tracks; nothing
// when the index names no track.
std::optional<RackOwner> OwnerOf(const SessionModel& model, int32_t trackIndex) {
  if (trackIndex < 1 || static_cast<std::size_t>(trackIndex) > model.RawTrackList.count()) {
    return std::nullopt;
  }
  const int32_t stored = model.RawTrackList[static_cast<std::size_t>(trackIndex)].Id;
  return RackOwner{SessionTrackId(stored, model.SessionVersion), trackIndex, trackIndex, false};
}

}  // namespace

void ReadTrackEffectsChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  Cursor chunk = ChunkData(ctx, pos, size);
  // An entry holds at least its three leading values.
  const int32_t count = RecordCount(chunk, chunk.i32(), kEntryHeadBytes, "track effect entries");
  for (int32_t e = 1; e <= count; ++e) {
    const int64_t start = chunk.pos();
    const int32_t trackIndex = chunk.i32();
    chunk.skip(4);
    const int32_t entrySize = chunk.i32();
    const int64_t length = int64_t{entrySize} + kEntrySizeBase;
    if (length < kEntryHeadBytes || length > chunk.end() - start) {
      throw ReadError("track effect entry " + std::to_string(e) + " (" + std::to_string(entrySize) +
                      " bytes) runs past its chunk");
    }
    Cursor entry(ctx.file, chunk.pos(), start + length);
    ReadText(entry, "the first text");
    entry.skip(kUnusedBeforeCount);
    const int32_t effectCount = entry.i32();
    ReadText(entry, "the second text");
    // An entry that names no track owns nothing: its effects are dropped and
    // the other entries are read, rather than the whole session refused.
    const std::optional<RackOwner> owner =
        effectCount > 0 ? OwnerOf(ctx.model, trackIndex) : std::nullopt;
    if (owner) {
      for (int32_t c = 1; c <= effectCount; ++c) {
        const std::string name =
            EffectNameOf(ReadText(entry, "an effect path"), TextCharset(ctx.options));
        const std::string parameters = ReadText(entry, "an effect's parameter text");
        ImportEffectFromTemplate(ctx, name, *owner, parameters);
        ProcessPendingEvents();
      }
    }
    chunk.seek(start + length);
  }
  pos += size;
}

}  // namespace karvel
