/*
 * Helpers the effect rack readers share to append effect rows to TrackEffects. Every appended
 * entry goes through AppendEntry, which takes its slot from NextRackSlot before appending, so the
 * new row never counts toward its own slot. NextRackSlot caches per-owner tallies in the model
 * (RackSlotsTaken, RackSlotRowsCounted) and adds only the rows appended since its last call. A
 * template effect is appended and then loaded; on a ReadError its entry is cut off again.
 * DropEffectWithoutId truncates its parameters, keyframes and entry, so it needs them to be the
 * last rows.
 */
#include "reader/chunks/rack_effects.h"

#include "platform/library_binder.h"
#include "platform/number_format.h"
#include "reader/fixed_text.h"
#include "reader/text_helpers.h"

namespace karvel {

// Tables are 1-based: with 3 rows already counted and 5 now present, only rows 4 and 5 are added
// to their owners' tallies before the lookup.
int32_t NextRackSlot(SessionModel& model, int64_t ownerKey) {
  const Table<RackEntry>& effects = model.TrackEffects;
  // A table shorter than the rows counted has lost rows, so the tallies are rebuilt from row 1.
  if (effects.count() < model.RackSlotRowsCounted) {  // emptied since the last count
    model.RackSlotsTaken.clear();
    model.RackSlotRowsCounted = 0;
  }
  for (std::size_t r = model.RackSlotRowsCounted + 1; r <= effects.count(); ++r) {
    ++model.RackSlotsTaken[RackOwnerKey(effects[r].OfBus, effects[r].TrackId)];
  }
  model.RackSlotRowsCounted = effects.count();
  const auto it = model.RackSlotsTaken.find(ownerKey);
  return it == model.RackSlotsTaken.end() ? 0 : it->second;
}

std::string FirstHalf(std::string_view text) {
  const auto half = static_cast<std::size_t>(RoundHalfEven(static_cast<double>(text.size()) / 2));
  return std::string(text.substr(0, half));
}

std::string PluginStateBase64(const std::string& stateText) {
  std::string out = lib::aab16_to_base64(stateText);
  out = WithoutZeroBytes(out);
  return TrimBlanks(out).empty() ? std::string() : out;
}

namespace {

RackEntry& AppendEntry(SessionModel& model, const RackOwner& owner, std::string_view sessionName,
                       std::string_view charset, const std::string& presetChunk) {
  // Slot is taken before append so the new row is not counted in its own slot.
  const int32_t slot = NextRackSlot(model, RackOwnerKey(owner.ofBus, owner.trackId));
  RackEntry& entry = model.TrackEffects.append();
  entry.TrackId = owner.trackId;
  entry.OfBus = owner.ofBus;
  entry.Owner = owner.owner;
  entry.SlotIndex = slot;
  entry.EffectName.assign(sessionName, charset);  // whole characters of a double-byte set
  entry.PresetChunk = presetChunk;
  return entry;
}

}  // namespace

LoadedEffect AppendTemplateEffect(SessionModel& model, const RackOwner& owner,
                                  std::string_view sessionName, std::string_view charset,
                                  const std::string& presetChunk, const std::string& templatePath,
                                  TemplateKind kind, bool readEditorLines) {
  RackEntry& entry = AppendEntry(model, owner, sessionName, charset, presetChunk);
  // The entry's 1-based row, equal to the count right after the append.
  const std::size_t row = model.TrackEffects.count();
  const TemplateOwner records{owner.recordIndex, owner.trackId, entry.SlotIndex,
                              owner.indexIsOwnRow};
  try {
    const EffectRun run =
        LoadEffectTemplate(model, templatePath, kind, entry, records, readEditorLines);
    // A bus owner's parameter records of the run are marked OfBus as well.
    if (owner.ofBus) {
      for (std::size_t r = run.start; r <= run.end; ++r) model.EffectParams[r].OfBus = true;
    }
    return {row, run};
  } catch (const ReadError&) {
    // A faulty template leaves no entry behind that would hold a slot.
    model.TrackEffects.resize(row - 1);
    throw;
  }
}

bool DropEffectWithoutId(SessionModel& model, const LoadedEffect& effect,
                         std::size_t keyframesFrom) {
  // Also when it has no records: a template without parameters leaves the id
  // blank, and a band count below zero removes every record.
  if (!model.TrackEffects[effect.entryRow].ComponentId.empty()) return false;
  // Parameters go first, then the keyframes, then the entry: each resize keeps only the rows
  // before the effect's own.
  model.EffectParams.resize(effect.run.start - 1);
  // A count below keyframesFrom means no keyframe was added; for example, with keyframesFrom 6 and
  // 5 rows, nothing is cut.
  if (model.EffectParamPoints.count() >= keyframesFrom) {
    model.EffectParamPoints.resize(keyframesFrom - 1);
  }
  model.TrackEffects.resize(effect.entryRow - 1);
  return true;
}

bool AppendFallbackEffect(SessionModel& model, const Options& options, const RackOwner& owner,
                          std::string_view key, std::string_view sessionName,
                          const std::string& presetChunk) {
  const std::optional<FallbackEffect> line = FindFallbackEffect(model, options, key);
  // A line without an id names nothing the document can hold.
  if (!line || TrimBlanks(line->ComponentId).empty()) return false;
  RackEntry& entry = AppendEntry(model, owner, sessionName, TextCharset(options), presetChunk);
  entry.ComponentId = line->ComponentId;
  // Editor holds height, left, top and width at indices 0 to 3.
  entry.EditorHeight = line->Editor[0];
  entry.EditorLeft = line->Editor[1];
  entry.EditorTop = line->Editor[2];
  entry.EditorWidth = line->Editor[3];
  return true;
}

}  // namespace karvel
