#include "writer/components.h"

#include <map>
#include <tuple>

#include "writer/number_text.h"

namespace karvel {

// ---- Element forms -------------------------------------------------------------

namespace {

const char* boolText(bool value) {
  return value ? "true" : "false";
}

void parameterStart(WriterState& state, int index, std::optional<std::string_view> name,
                    std::string_view value) {
  state.write("<parameter index=\"");
  state.writeInteger(index);
  state.write("\"");
  if (name) {
    state.write(" name=\"");
    state.write(*name);
    state.write("\"");
  }
  state.write(" parameterValue=\"");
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
  std::string text = "<component componentID=\"";
  text += componentId;
  text += "\" editorHeight=\"";
  text += IntegerText(editor.height);
  text += "\" editorLeft=\"";
  text += IntegerText(editor.left);
  text += "\" editorTop=\"";
  text += IntegerText(editor.top);
  text += "\" editorVisible=\"false\" editorWidth=\"";
  text += IntegerText(editor.width);
  text += "\" name=\"";
  text += name;
  text += "\">";
  state.line(text);
}

void CloseComponent(WriterState& state) {
  state.line("</component>");
}

void WriteEmptyParameter(WriterState& state, int index, std::optional<std::string_view> name,
                         std::string_view value) {
  parameterStart(state, index, name, value);
  state.line("/>");
}

void OpenParameter(WriterState& state, int index, std::optional<std::string_view> name,
                   std::string_view value) {
  parameterStart(state, index, name, value);
  state.line(">");
}

void CloseParameter(WriterState& state) {
  state.line("</parameter>");
}

void OpenKeyframeList(WriterState& state) {
  state.line("<parameterKeyframes enableSplines=\"false\">");
}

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
  std::map<int32_t, Rows> volume, mute, pan;                                  // by TrackId
  std::map<std::tuple<int32_t, std::string>, Rows> rackMix;                   // TrackId, name
  std::map<std::tuple<int32_t, std::string, int32_t>, Rows> sendParams;       // + EntryIndex
  std::map<std::tuple<int32_t, std::string, int32_t, int32_t>, Rows> effect;  // + SlotIndex
};

namespace {

void indexKeyPoints(const Table<KeyPoint>& table, std::map<int32_t, PointIndex::Rows>& index) {
  for (std::size_t i = 1; i <= table.count(); ++i) index[table[i].TrackId].push_back(i);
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
      index->rackMix[{p.TrackId, p.ParamName.str()}].push_back(i);
    }
    for (std::size_t i = 1; i <= model.SendParamPoints.count(); ++i) {
      const ParamKeyframe& p = model.SendParamPoints[i];
      index->sendParams[{p.TrackId, p.ParamName.str(), p.EntryIndex}].push_back(i);
    }
    // A parameter's keyframes are one run of rows: its key is looked up once.
    PointIndex::Rows* run = nullptr;
    const ParamKeyframe* previous = nullptr;
    for (std::size_t i = 1; i <= model.EffectParamPoints.count(); ++i) {
      const ParamKeyframe& p = model.EffectParamPoints[i];
      if (previous == nullptr || p.TrackId != previous->TrackId ||
          p.EntryIndex != previous->EntryIndex || p.SlotIndex != previous->SlotIndex ||
          p.ParamName.str() != previous->ParamName.str()) {
        run = &index->effect[{p.TrackId, p.ParamName.str(), p.EntryIndex, p.SlotIndex}];
      }
      run->push_back(i);
      previous = &p;
    }
    state.pointIndex = std::move(index);
  }
  return *state.pointIndex;
}

// The counter's out-values from the matching rows of one table.
template <class Row>
PointMatch matchOf(const Table<Row>& table, const PointIndex::Rows* rows) {
  PointMatch match;
  if (rows == nullptr || rows->empty()) return match;
  match.rows = *rows;
  match.count = static_cast<int32_t>(rows->size());
  match.found = true;
  match.lastValue = table[rows->back()].Value;
  match.firstIndex = static_cast<int32_t>(rows->front());
  if (rows->size() >= 2) {
    const double first = table[(*rows)[0]].Value;
    const double second = table[(*rows)[1]].Value;
    // Values that cannot be ordered (a NaN) count as equal.
    match.firstTwoEqual = !(first < second) && !(first > second);
  }
  return match;
}

template <class Map, class Key>
const PointIndex::Rows* find(const Map& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

bool WantsKeyframeList(const PointMatch& match) {
  return match.count > 2 || (match.count == 2 && !match.firstTwoEqual);
}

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
  return matchOf(
      state.model.EffectParamPoints,
      find(index.effect, std::tuple(trackId, std::string(paramName), entryIndex, slotIndex)));
}

}  // namespace karvel
