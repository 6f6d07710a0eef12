#pragma once
// The component, parameter and keyframe elements every mixer and effect
// setting is written as, and the counters that find the automation points of
// one parameter in the model's point tables.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "writer/writer_state.h"

namespace karvel {

// ---- Element forms (values are written as given; nothing is escaped) -------

// <component componentID=".." id=".." name=".." powered="..">
void OpenComponent(WriterState& state, std::string_view componentId, std::string_view id,
                   std::string_view name, bool powered);
// <component componentID=".." id=".." name="..">
void OpenComponentWithoutPowered(WriterState& state, std::string_view componentId,
                                 std::string_view id, std::string_view name);
// <component id=".." powered="..">
void OpenComponentIdPowered(WriterState& state, std::string_view id, bool powered);
// The effect of a rack slot: <component componentID=".." editorHeight=".."
// editorLeft=".." editorTop=".." editorVisible="false" editorWidth=".." name="..">
struct EffectEditor {
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
};
void OpenEffectComponent(WriterState& state, std::string_view componentId,
                         const EffectEditor& editor, std::string_view name);
// </component>
void CloseComponent(WriterState& state);

// <parameter index=".." [name=".."] parameterValue=".."/>
void WriteEmptyParameter(WriterState& state, int index, std::optional<std::string_view> name,
                         std::string_view value);
// <parameter index=".." [name=".."] parameterValue=".."> (close with CloseParameter)
void OpenParameter(WriterState& state, int index, std::optional<std::string_view> name,
                   std::string_view value);
void CloseParameter(WriterState& state);
// The same opening written piece by piece, for a section that writes the value
// straight into the document: BeginParameter writes up to the value's opening
// quote, the value follows, EndParameterStart closes the quote and the tag.
void BeginParameter(WriterState& state, int index, std::string_view name);
void EndParameterStart(WriterState& state);

// One keyframe: its sample offset (written rounded half away from zero; a
// double, so clip positions past the 32-bit range still come out right) and
// its value text in the caller's form.
struct Keyframe {
  double offset = 0;
  std::string value;
};
// <parameterKeyframes enableSplines="false"> ... </parameterKeyframes>
void WriteKeyframeList(WriterState& state, const std::vector<Keyframe>& keyframes);

// The same list written keyframe by keyframe, for a section that writes the
// values straight from the model's rows: each keyframe's value goes between
// BeginKeyframe and EndKeyframe.
void OpenKeyframeList(WriterState& state);
void BeginKeyframe(WriterState& state, double offset);
void EndKeyframe(WriterState& state);
void CloseKeyframeList(WriterState& state);

// ---- Point counters ----------------------------------------------------------

// The rows of one point table that match one parameter, in table order.
struct PointMatch {
  int32_t count = 0;
  bool found = false;
  double lastValue = 0;  // of the last matching row; meaningful when found
  int32_t firstIndex = 0;
  bool firstTwoEqual = false;     // two values that cannot be ordered count as equal
  std::vector<std::size_t> rows;  // table indexes of every matching row
};

// A parameter gets a keyframe list when more than two points match, or two
// with different values.
bool WantsKeyframeList(const PointMatch& match);

// The keyframe list of one parameter when its points ask for one: the matched
// rows of points, each value in the text convert makes of it.
template <class Row, class Convert>
void WritePointList(WriterState& state, const Table<Row>& points, const PointMatch& match,
                    Convert convert) {
  if (!WantsKeyframeList(match)) return;
  std::vector<Keyframe> keyframes;
  keyframes.reserve(match.rows.size());
  for (const std::size_t row : match.rows) {
    keyframes.push_back({static_cast<double>(points[row].Offset), convert(points[row].Value)});
  }
  WriteKeyframeList(state, keyframes);
}

// WritePointList with every value as PlainNumberText gives it, written straight
// into the document (no text per value).
template <class Row>
void WritePlainPointList(WriterState& state, const Table<Row>& points, const PointMatch& match) {
  if (!WantsKeyframeList(match)) return;
  OpenKeyframeList(state);
  for (const std::size_t row : match.rows) {
    BeginKeyframe(state, static_cast<double>(points[row].Offset));
    state.writePlainNumber(points[row].Value);
    EndKeyframe(state);
  }
  CloseKeyframeList(state);
}

// kind 1 TrackVolumePoints, 2 TrackMutePoints, 3 TrackPanPoints.
PointMatch CountTrackEnvelopePoints(WriterState& state, int kind, int32_t trackId);
// kind 1 RackMixPoints "Power On/Off", 2 RackMixPoints "Wet/Dry Mix",
// 3 SendParamPoints "Power On/Off", 4 SendParamPoints "Level" (3 and 4 also
// need EntryIndex == sendSlot).
PointMatch CountRackSendPoints(WriterState& state, int kind, int32_t trackId, int32_t sendSlot);
// SendParamPoints "Pan" with EntryIndex == sendSlot (the send list's pan).
PointMatch CountSendPanPoints(WriterState& state, int32_t trackId, int32_t sendSlot);
// EffectParamPoints by track, trimmed name, entry index and slot.
PointMatch CountEffectParamPoints(WriterState& state, int32_t trackId, std::string_view paramName,
                                  int32_t entryIndex, int32_t slotIndex);

}  // namespace karvel
