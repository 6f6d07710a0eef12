#pragma once
// What the three effect rack readers share ("TRKS" track racks, the bus
// chunks, "tkfx"): the slot number of each kept effect, the halving of path
// texts, the plug-in state as Base64, and the rows of a template effect and
// of a fallback effect.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/options.h"
#include "reader/effects/effect_templates.h"
#include "reader/model.h"

namespace karvel {

// The slot the next kept effect of an owner (RackOwnerKey) takes: the number
// of TrackEffects rows that owner already holds, so every owner's slots run
// 0, 1, 2 ... in table order, as the writer numbers them, and a dropped effect
// uses none.
int32_t NextRackSlot(SessionModel& model, int64_t ownerKey);

// The first m characters of text, m = half its length rounded half to even
// (5 characters give 2, 7 give 4, 46 give 23).
std::string FirstHalf(std::string_view text);

// The Base64 of a plug-in state text (its 8-bit characters), with zero
// characters removed; "" when the library converts nothing (it leaves the
// blanks it was given).
std::string PluginStateBase64(const std::string& stateText);

// The owner fields of an effect's rows.
struct RackOwner {
  int32_t trackId = 0;         // RackEntry.TrackId and the records' TrackId
  int32_t owner = 0;           // RackEntry.Owner
  int32_t recordIndex = 0;     // EffectParamRecord.Index
  bool indexIsOwnRow = false;  // "TRKS": each record's Index is its own row
  bool ofBus = false;          // trackId is a bus number (RackEntry.OfBus)
};

// A template effect: appends its RackEntry (the next slot of its owner, the
// session's effect name, in charset as TextCharset gives it and so cut to
// the field between characters, the state) and loads the template into it.
// Returns the entry's row in TrackEffects and the run of its parameter
// records.
struct LoadedEffect {
  std::size_t entryRow = 0;
  EffectRun run;
};
LoadedEffect AppendTemplateEffect(SessionModel& model, const RackOwner& owner,
                                  std::string_view sessionName, std::string_view charset,
                                  const std::string& presetChunk, const std::string& templatePath,
                                  TemplateKind kind, bool readEditorLines);

// A template effect that ends its read without a component id (its template
// ships none, being unsure of it, and no rule of the reader gave one; or it
// declares no parameter, which leaves the id blank) cannot be named in the
// document: it is dropped with its parameter records and with the keyframes
// from row keyframesFrom on, as an effect without a fallback line is.
// Returns whether it was dropped. Its rows must be the last ones.
bool DropEffectWithoutId(SessionModel& model, const LoadedEffect& effect,
                         std::size_t keyframesFrom);

// A fallback effect: the first line of the fallback list named key gives its
// component id and geometry; appends its RackEntry (the next slot of its
// owner, the session's effect name, the state) and returns true. No line
// named key, or one without a component id: nothing is appended (the effect
// is dropped) and false.
bool AppendFallbackEffect(SessionModel& model, const Options& options, const RackOwner& owner,
                          std::string_view key, std::string_view sessionName,
                          const std::string& presetChunk);

}  // namespace karvel
