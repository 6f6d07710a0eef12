/*
 * Writes the component, parameter and keyframe elements as raw text through WriterState, and finds
 * which rows of the model's automation point tables belong to one parameter. The element writers
 * are openers and closers that callers must nest themselves: components around parameters, and
 * keyframe lists inside an open parameter. The counters share one PointIndex cached on the
 * WriterState, built from every point table at the first count, so each later count is a map
 * lookup or a binary search. Because the index is only built while state.pointIndex is empty,
 * edits to the point tables after the first count are not seen.
 */
#include "writer/components.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "writer/number_text.h"

namespace karvel {

// ---- Element forms -------------------------------------------------------------

namespace {

const char* boolText(bool value) {
  return value ? "true" : "false";
}

// <parameter index=".." [name=".."] parameterValue="  (the value's quote left open)
void parameterHead(WriterState& state, int index, std::optional<std::string_view> name) {
  state.write("<parameter index=\"");
  state.writeInteger(index);
  // An absent name leaves the attribute out; a present but empty name still writes name="".
  if (name) {
    state.write("\" name=\"");
    state.write(*name);
  }
  state.write("\" parameterValue=\"");
}

void parameterStart(WriterState& state, int index, std::optional<std::string_view> name,
                    std::string_view value) {
  // Closes the value's quote but not the tag, so each caller picks a self-closing "/>" or an open
  // ">".
  parameterHead(state, index, name);
  state.write(value);
  state.write("\"");
}

// <component componentID=".." id=".." name="..  (the name's quote left open)
void componentStart(WriterState& state, std::string_view componentId, std::string_view id,
                    std::string_view name) {
  state.write("<component componentID=\"");
  state.write(componentId);
  state.write("\" id=\"");
  state.write(id);
  state.write("\" name=\"");
  // The name's quote stays open so each caller can add its own attributes before closing the tag.
  state.write(name);
}

}  // namespace

void OpenComponent(WriterState& state, std::string_view componentId, std::string_view id,
                   std::string_view name, bool powered) {
  componentStart(state, componentId, id, name);
  state.write("\" powered=\"");
  state.write(boolText(powered));
  state.line("\">");
}

void OpenComponentWithoutPowered(WriterState& state, std::string_view componentId,
                                 std::string_view id, std::string_view name) {
  componentStart(state, componentId, id, name);
  state.line("\">");
}

void OpenComponentIdPowered(WriterState& state, std::string_view id, bool powered) {
  state.write("<component id=\"");
  state.write(id);
  state.write("\" powered=\"");
  state.write(boolText(powered));
  state.line("\">");
}

void OpenEffectComponent(WriterState& state, std::string_view componentId,
                         const EffectEditor& editor, std::string_view name) {
  state.write("<component componentID=\"");
  state.write(componentId);
  state.write("\" editorHeight=\"");
  state.writeInteger(editor.height);
  state.write("\" editorLeft=\"");
  state.writeInteger(editor.left);
  state.write("\" editorTop=\"");
  state.writeInteger(editor.top);
  // editorVisible is always written as false; the four editor numbers are written exactly as
  // passed, with no defaulting here.
  state.write("\" editorVisible=\"false\" editorWidth=\"");
  state.writeInteger(editor.width);
  state.write("\" name=\"");
  state.write(name);
  state.line("\">");
}

void CloseComponent(WriterState& state) {
  state.line("</component>");
}

void WriteEmptyParameter(WriterState& state, int index, std::optional<std::string_view> name,
                         std::string_view value) {
  parameterStart(state, index, name, value);
  state.line("/>");
}

// Leaves the element open for nested keyframes, so every call needs a matching CloseParameter.
void OpenParameter(WriterState& state, int index, std::optional<std::string_view> name,
                   std::string_view value) {
  parameterStart(state, index, name, value);
  state.line(">");
}

// Unlike the other parameter forms, the name is always written here. The value is left for the
// caller to write, followed by EndParameterStart.
void BeginParameter(WriterState& state, int index, std::string_view name) {
  parameterHead(state, index, name);
}

void EndParameterStart(WriterState& state) {
  state.line("\">");
}

void CloseParameter(WriterState& state) {
  state.line("</parameter>");
}

void OpenKeyframeList(WriterState& state) {
  state.line("<parameterKeyframes enableSplines=\"false\">");
}

// The value's quote is left open: the caller writes the value text, then EndKeyframe closes it.
void BeginKeyframe(WriterState& state, double offset) {
  state.write("<parameterKeyframe sampleOffset=\"");
  state.writeInteger(offset);
  state.write("\" select=\"false\" type=\"linear\" value=\"");
}

void EndKeyframe(WriterState& state) {
  state.line("\"/>");
}

void CloseKeyframeList(WriterState& state) {
  state.line("</parameterKeyframes>");
}

// An empty vector still writes the opening and closing list tags; whether a list is wanted at all
// is decided by callers through WantsKeyframeList.
void WriteKeyframeList(WriterState& state, const std::vector<Keyframe>& keyframes) {
  OpenKeyframeList(state);
  for (const Keyframe& keyframe : keyframes) {
    BeginKeyframe(state, keyframe.offset);
    state.write(keyframe.value);
    EndKeyframe(state);
  }
  CloseKeyframeList(state);
}

// ---- Point counters -----------------------------------------------------------------

// Every point table grouped by what a counter matches on, built at the first
// count of a document: each list holds the matching table indexes in
// ascending order, so a count costs one lookup instead of a scan of the table.
struct PointIndex {
  using Rows = std::vector<std::size_t>;
  // Each row list holds 1-based table indexes in ascending order, because the build loops run from
  // 1 to count().
  std::map<int32_t, Rows> volume, mute, pan;                             // by TrackId
  std::map<std::tuple<int32_t, std::string>, Rows> rackMix;              // TrackId, name
  std::map<std::tuple<int32_t, std::string, int32_t>, Rows> sendParams;  // + EntryIndex
  // Effect keyframes: rows first..last share EntryIndex, TrackId, SlotIndex
  // and ParamName (a parameter's keyframes are one such run as the reader
  // appends them), ordered by the three numbers, table order within. A count
  // looks its numbers up, then compares the names of those few runs.
  struct EffectRun {
    int32_t entryIndex = 0;
    int32_t trackId = 0;
    int32_t slotIndex = 0;
    // first and last are inclusive table indexes, so a single-row run has first == last.
    std::size_t first = 0;
    std::size_t last = 0;
  };
  std::vector<EffectRun> effect;
};

namespace {

// Compares only entry, track and slot, not name or rows, so equal_range returns every run of one
// slot whatever its parameter name.
bool beforeEffectRun(const PointIndex::EffectRun& a, const PointIndex::EffectRun& b) {
  return std::tie(a.entryIndex, a.trackId, a.slotIndex) <
         std::tie(b.entryIndex, b.trackId, b.slotIndex);
}

void indexKeyPoints(const Table<KeyPoint>& table, std::map<int32_t, PointIndex::Rows>& index) {
  // Push order keeps each track's list ascending, which matchOf relies on for its first and last
  // rows.
  for (std::size_t i = 1; i <= table.count(); ++i) index[table[i].TrackId].push_back(i);
}

void indexEffectPoints(const Table<ParamKeyframe>& points,
                       std::vector<PointIndex::EffectRun>& runs) {
  for (std::size_t i = 1; i <= points.count(); ++i) {
    const ParamKeyframe& p = points[i];
    // A row joins the last run only when it matches that run's last row on all four fields. For
    // example, names A, A, B, A in rows 1 to 4 give the runs 1..2, 3..3 and 4..4, so one parameter
    // can span several runs with the same key.
    if (!runs.empty()) {
      PointIndex::EffectRun& run = runs.back();
      const ParamKeyframe& previous = points[run.last];
      if (p.EntryIndex == previous.EntryIndex && p.TrackId == previous.TrackId &&
          p.SlotIndex == previous.SlotIndex && p.ParamName.str() == previous.ParamName.str()) {
        run.last = i;
        continue;
      }
    }
    runs.push_back({p.EntryIndex, p.TrackId, p.SlotIndex, i, i});
  }
  // The stable sort keeps runs with equal numbers in table order, so rows gathered from several
  // same-name runs stay ascending.
  std::stable_sort(runs.begin(), runs.end(), beforeEffectRun);
}

const PointIndex& pointIndex(WriterState& state) {
  if (!state.pointIndex) {
    auto index = std::make_shared<PointIndex>();
    const SessionModel& model = state.model;
    indexKeyPoints(model.TrackVolumePoints, index->volume);
    indexKeyPoints(model.TrackMutePoints, index->mute);
    indexKeyPoints(model.TrackPanPoints, index->pan);
    // ParamName is held trimmed of blanks, which is the form names are matched in.
    for (std::size_t i = 1; i <= model.RackMixPoints.count(); ++i) {
      const ParamKeyframe& p = model.RackMixPoints[i];
      // The key holds a copy of the stored name, so only an exactly equal string finds it; a
      // difference in case or inner spacing gives a separate key.
      index->rackMix[{p.TrackId, p.ParamName.str()}].push_back(i);
    }
    for (std::size_t i = 1; i <= model.SendParamPoints.count(); ++i) {
      const ParamKeyframe& p = model.SendParamPoints[i];
      index->sendParams[{p.TrackId, p.ParamName.str(), p.EntryIndex}].push_back(i);
    }
    indexEffectPoints(model.EffectParamPoints, index->effect);
    state.pointIndex = std::move(index);
  }
  return *state.pointIndex;
}

// The counter's out-values from the matching rows of one table.
template <class Row>
PointMatch matchOf(const Table<Row>& table, PointIndex::Rows rows) {
  PointMatch match;
  // No rows gives the default match: count 0, found false, lastValue 0 and firstIndex 0.
  if (rows.empty()) return match;
  match.rows = std::move(rows);
  match.count = static_cast<int32_t>(match.rows.size());
  match.found = true;
  // The rows are ascending, so back() is the last row in the table and front() the first;
  // firstIndex is a 1-based table index.
  match.lastValue = table[match.rows.back()].Value;
  match.firstIndex = static_cast<int32_t>(match.rows.front());
  // With a single row, firstTwoEqual stays false. Values 0.5 and 0.5 give true, and so do 0.5 and
  // NaN.
  if (match.rows.size() >= 2) {
    const double first = table[match.rows[0]].Value;
    const double second = table[match.rows[1]].Value;
    // Values that cannot be ordered (a NaN) count as equal.
    match.firstTwoEqual = !(first < second) && !(first > second);
  }
  return match;
}

template <class Row>
PointMatch matchOf(const Table<Row>& table, const PointIndex::Rows* rows) {
  // Dereferencing copies the index's row list into the by-value parameter, so the move inside
  // matchOf never empties the cached index.
  return rows == nullptr ? PointMatch{} : matchOf(table, *rows);
}

template <class Map, class Key>
const PointIndex::Rows* find(const Map& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

bool WantsKeyframeList(const PointMatch& match) {
  // Two points with values 1 and 1 write no list, while 1 and 0.5 do; a count of 0 or 1 never
  // writes one.
  return match.count > 2 || (match.count == 2 && !match.firstTwoEqual);
}

// Any kind other than 1, 2 or 3, or a track without points, gives an empty match. The index is
// still built first if it is missing.
PointMatch CountTrackEnvelopePoints(WriterState& state, int kind, int32_t trackId) {
  const PointIndex& index = pointIndex(state);
  const SessionModel& model = state.model;
  switch (kind) {
    case 1:
      return matchOf(model.TrackVolumePoints, find(index.volume, trackId));
    case 2:
      return matchOf(model.TrackMutePoints, find(index.mute, trackId));
    case 3:
      return matchOf(model.TrackPanPoints, find(index.pan, trackId));
    default:
      return {};
  }
}

// sendSlot is ignored for kinds 1 and 2, whose RackMixPoints key has no entry index.
PointMatch CountRackSendPoints(WriterState& state, int kind, int32_t trackId, int32_t sendSlot) {
  const PointIndex& index = pointIndex(state);
  const SessionModel& model = state.model;
  switch (kind) {
    case 1:
      return matchOf(model.RackMixPoints,
                     find(index.rackMix, std::tuple(trackId, std::string("Power On/Off"))));
    case 2:
      return matchOf(model.RackMixPoints,
                     find(index.rackMix, std::tuple(trackId, std::string("Wet/Dry Mix"))));
    case 3:
      return matchOf(
          model.SendParamPoints,
          find(index.sendParams, std::tuple(trackId, std::string("Power On/Off"), sendSlot)));
    case 4:
      return matchOf(model.SendParamPoints,
                     find(index.sendParams, std::tuple(trackId, std::string("Level"), sendSlot)));
    default:
      return {};
  }
}

PointMatch CountSendPanPoints(WriterState& state, int32_t trackId, int32_t sendSlot) {
  const PointIndex& index = pointIndex(state);
  return matchOf(state.model.SendParamPoints,
                 find(index.sendParams, std::tuple(trackId, std::string("Pan"), sendSlot)));
}

PointMatch CountEffectParamPoints(WriterState& state, int32_t trackId, std::string_view paramName,
                                  int32_t entryIndex, int32_t slotIndex) {
  const PointIndex& index = pointIndex(state);
  if (index.effect.empty()) return {};
  const Table<ParamKeyframe>& points = state.model.EffectParamPoints;
  // Only the three numbers of the key are compared; first and last stay zero.
  const PointIndex::EffectRun key{entryIndex, trackId, slotIndex, 0, 0};
  const auto [from, to] =
      std::equal_range(index.effect.begin(), index.effect.end(), key, beforeEffectRun);
  PointIndex::Rows rows;
  for (auto run = from; run != to; ++run) {
    // Every row of a run shares its name, so the first row decides the whole run. For example,
    // runs 10..12 "Gain", 13..14 "Freq" and 20..21 "Gain" under one key give rows 10, 11, 12, 20
    // and 21 for "Gain".
    if (points[run->first].ParamName.str() != paramName) continue;
    for (std::size_t i = run->first; i <= run->last; ++i) rows.push_back(i);
  }
  return matchOf(points, std::move(rows));
}

}  // namespace karvel
