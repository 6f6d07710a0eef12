#include "writer/effects_rack.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/codepage.h"
#include "platform/number_format.h"
#include "writer/components.h"
#include "writer/escape.h"
#include "writer/number_text.h"
#include "writer/sections.h"
#include "writer/track_lookup.h"

namespace karvel {

namespace {

constexpr int kFallbackDecimals = 10;

// Decimals of a number pattern, or kFallbackDecimals for a pattern that is not
// one of the two forms the templates use.
int patternDecimals(std::string_view pattern) {
  pattern = TrimBlanks(pattern);
  if (pattern == "0") return 0;
  if (pattern.size() < 3 || pattern.substr(0, 2) != "0.") return kFallbackDecimals;
  const std::string_view zeros = pattern.substr(2);
  if (zeros.find_first_not_of('0') != std::string_view::npos) return kFallbackDecimals;
  return static_cast<int>(zeros.size());
}

}  // namespace

std::string_view EffectSlotName(std::string_view effectName, std::string_view charset) {
  const std::size_t slash = FindCharacter(effectName, '\\', charset);
  return slash == std::string_view::npos ? effectName : effectName.substr(slash + 1);
}

// The racks of one document: the effects of each owner and the parameters of
// each effect, in table order, built at the first rack written.
struct RackLookup {
  using Rows = std::vector<std::size_t>;
  // TrackEffects rows by their owner's RackOwnerKey (a track's Id or a bus's
  // bus number, apart).
  std::unordered_map<int64_t, Rows> effectsByOwner;
  // EffectParams rows first..last share their owner (RackOwnerKey), SlotIndex
  // and EffectName (an effect's parameters are one such run as the reader
  // appends them). Ordered by owner and SlotIndex, table order within: a
  // slot's parameters are the runs of its owner and SlotIndex that carry its
  // name.
  struct ParamRun {
    int64_t owner = 0;
    int32_t slotIndex = 0;
    std::size_t first = 0;
    std::size_t last = 0;
  };
  std::vector<ParamRun> paramRuns;
  // What the document takes from each template parameter, made at its first
  // record: records of one template share their texts.
  struct Parameter {
    std::string escapedName;
    int decimals = 0;
    std::string_view keyframeName;
    // The text of the value written last, and that value's bits: records of
    // one template often hold the same value (its default), written once.
    uint64_t lastValue = 0;
    std::string lastText;
  };
  std::unordered_map<const ParameterTexts*, Parameter> parameters;
};

namespace {

bool sameText(const std::string& a, const std::string& b) {
  return &a == &b || a == b;  // shared texts are one string
}

bool beforeSlot(const RackLookup::ParamRun& a, const RackLookup::ParamRun& b) {
  return std::tie(a.owner, a.slotIndex) < std::tie(b.owner, b.slotIndex);
}

const RackLookup& rackLookup(WriterState& state) {
  if (!state.rackLookup) {
    auto lookup = std::make_shared<RackLookup>();
    const SessionModel& model = state.model;
    for (std::size_t i = 1; i <= model.TrackEffects.count(); ++i) {
      const RackEntry& e = model.TrackEffects[i];
      lookup->effectsByOwner[RackOwnerKey(e.OfBus, e.TrackId)].push_back(i);
    }
    const auto& params = model.EffectParams;
    for (std::size_t i = 1; i <= params.count(); ++i) {
      const EffectParamRecord& p = params[i];
      if (!lookup->paramRuns.empty()) {
        RackLookup::ParamRun& run = lookup->paramRuns.back();
        const EffectParamRecord& previous = params[run.last];
        if (p.TrackId == previous.TrackId && p.OfBus == previous.OfBus &&
            p.SlotIndex == previous.SlotIndex &&
            sameText(p.EffectName.str(), previous.EffectName.str())) {
          run.last = i;
          continue;
        }
      }
      lookup->paramRuns.push_back({RackOwnerKey(p.OfBus, p.TrackId), p.SlotIndex, i, i});
    }
    std::stable_sort(lookup->paramRuns.begin(), lookup->paramRuns.end(), beforeSlot);
    state.rackLookup = std::move(lookup);
  }
  return *state.rackLookup;
}

const RackLookup::Rows* effectsOf(const RackLookup& lookup, bool ofBus, int32_t owner) {
  const auto it = lookup.effectsByOwner.find(RackOwnerKey(ofBus, owner));
  return it == lookup.effectsByOwner.end() ? nullptr : &it->second;
}

// The rack of a track, in table order: the effects read for the track, by
// its Id, and, for a bus, the bus rack of its number. Of tracks that share a
// bus number the last receives what the number addresses (outputs and sends
// to it reach the last), so a bus rack is written once, where its audio goes.
RackLookup::Rows rackOf(WriterState& state, const SessionTrackRecord& track) {
  const RackLookup& lookup = rackLookup(state);
  const RackLookup::Rows* byId = effectsOf(lookup, false, track.Id);
  const RackLookup::Rows* byBus = nullptr;
  if (track.BusNumber > kBusNumberBase && BusReceiverId(state, track.BusNumber) == track.Id) {
    byBus = effectsOf(lookup, true, track.BusNumber);
  }
  RackLookup::Rows rows;
  if (byId != nullptr && byBus != nullptr) {
    std::merge(byId->begin(), byId->end(), byBus->begin(), byBus->end(), std::back_inserter(rows));
  } else if (byId != nullptr) {
    rows = *byId;
  } else if (byBus != nullptr) {
    rows = *byBus;
  }
  return rows;
}

// Power On/Off and Wet/Dry Mix of the rack as a whole; the static values are
// always "0", the keyframes carry the automation (the mix inverted).
void writeRackMix(WriterState& state, const SessionTrackRecord& track) {
  OpenComponentIdPowered(state, "rackMix", true);
  const PointMatch power = CountRackSendPoints(state, 1, track.Id, 0);
  OpenParameter(state, 0, std::nullopt, "0");
  WritePlainPointList(state, state.model.RackMixPoints, power);
  CloseParameter(state);
  const PointMatch mix = CountRackSendPoints(state, 2, track.Id, 0);
  OpenParameter(state, 1, std::nullopt, "0");
  WritePointList(state, state.model.RackMixPoints, mix,
                 [](double value) { return PlainNumberText(1 - value); });
  CloseParameter(state);
  CloseComponent(state);
}

void writeRackInOut(WriterState& state, std::string_view id) {
  OpenComponentIdPowered(state, id, true);
  WriteEmptyParameter(state, 0, std::nullopt, "1");
  WriteEmptyParameter(state, 1, std::nullopt, "0");
  CloseComponent(state);
}

int32_t orDefault(int32_t value, int32_t fallback) {
  return value < 1 ? fallback : value;
}

// A value the template conversion could not make finite is written as the
// template's default.
double writableValue(const EffectParamRecord& param) {
  if (std::isfinite(param.Value)) return param.Value;
  const double fallback = param.texts().DefaultValue;
  return std::isfinite(fallback) ? fallback : 0;
}

RackLookup::Parameter& parameterOf(WriterState& state, const ParameterTexts& texts) {
  rackLookup(state);
  auto& parameters = state.rackLookup->parameters;
  const auto [it, added] = parameters.try_emplace(&texts);
  if (added) {
    it->second.escapedName = XmlEscaped(texts.SesxParamName.str());
    it->second.decimals = patternDecimals(texts.NumberFormat.str());
    it->second.keyframeName = KeyframeNameOf(texts);
  }
  return it->second;
}

void writeParameter(WriterState& state, const SessionTrackRecord& track, std::size_t row,
                    const EffectParamRecord& param, int index) {
  RackLookup::Parameter& form = parameterOf(state, param.texts());
  BeginParameter(state, index, form.escapedName);
  // The value rounded to 12 decimals (halves away from zero), then written
  // with its pattern's decimals.
  const double value = writableValue(param);
  if (form.lastText.empty() || std::bit_cast<uint64_t>(value) != form.lastValue) {
    form.lastValue = std::bit_cast<uint64_t>(value);
    form.lastText.clear();
    AppendFixedPointText(form.lastText, RoundToDecimals(value, 12), form.decimals);
  }
  state.write(form.lastText);
  EndParameterStart(state);
  // Automation keeps its stored values: no template conversion, no pattern.
  const RackEntry& effect = state.model.TrackEffects[row];
  const PointMatch points = CountEffectParamPoints(state, track.Id, form.keyframeName,
                                                   static_cast<int32_t>(row), effect.SlotIndex);
  WritePlainPointList(state, state.model.EffectParamPoints, points);
  CloseParameter(state);
}

void writeParameters(WriterState& state, const SessionTrackRecord& track, std::size_t row) {
  const SessionModel& model = state.model;
  const RackEntry& effect = model.TrackEffects[row];
  const std::vector<RackLookup::ParamRun>& runs = rackLookup(state).paramRuns;
  const RackLookup::ParamRun key{RackOwnerKey(effect.OfBus, effect.TrackId), effect.SlotIndex, 0,
                                 0};
  const auto [from, to] = std::equal_range(runs.begin(), runs.end(), key, beforeSlot);
  int index = 0;
  for (auto run = from; run != to; ++run) {
    if (!sameText(model.EffectParams[run->first].EffectName.str(), effect.EffectName.str())) {
      continue;
    }
    for (std::size_t p = run->first; p <= run->last; ++p) {
      const EffectParamRecord& param = model.EffectParams[p];
      if (param.texts().SesxParamName.empty()) continue;  // takes no number
      writeParameter(state, track, row, param, index++);
    }
  }
}

void writeSlot(WriterState& state, const SessionTrackRecord& track, std::size_t row, int slot) {
  const RackEntry& effect = state.model.TrackEffects[row];
  state.write("<slot powered=\"true\" slotIndex=\"");
  state.writeInteger(slot);
  state.line("\">");
  const EffectEditor editor{orDefault(effect.EditorHeight, 404), orDefault(effect.EditorLeft, 755),
                            orDefault(effect.EditorTop, 338), orDefault(effect.EditorWidth, 492)};
  OpenEffectComponent(
      state, XmlEscaped(effect.ComponentId.str()), editor,
      XmlEscaped(EffectSlotName(effect.EffectName.str(), TextCharset(state.options))));
  if (!effect.PresetChunk.empty()) {
    state.line("<presetChunkData><![CDATA[" + CdataSafeText(effect.PresetChunk.str()) +
               "]]></presetChunkData>");
  }
  writeParameters(state, track, row);
  CloseComponent(state);
  state.line("</slot>");
}

}  // namespace

void WriteEffectsRack(WriterState& state, SessionTrackRecord& track) {
  // Every effect the track owns is a slot, numbered in rack order; its
  // parameters and keyframes are found by the slot number the reader stored
  // with it, so an effect dropped before it costs nothing of its own.
  const RackLookup::Rows rack = rackOf(state, track);
  if (rack.empty()) return;
  state.line(std::string("<effectsRack preFader=\"") + (track.PostFader == 1 ? "false" : "true") +
             "\">");
  writeRackMix(state, track);
  writeRackInOut(state, "rackInput");
  writeRackInOut(state, "rackOutput");
  int slot = 0;
  for (const std::size_t row : rack) writeSlot(state, track, row, slot++);
  state.line("</effectsRack>");
}

}  // namespace karvel
