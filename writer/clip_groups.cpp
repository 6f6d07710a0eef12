#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/number_format.h"
#include "reader/text_helpers.h"
#include "writer/media_lookup.h"
#include "writer/number_text.h"
#include "writer/sections.h"

namespace karvel {

namespace {

bool fitsInt32(double value) {
  return value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

[[noreturn]] void overflow() {
  throw WriteError(kErrorOverflow, "Overflow");
}

// A stored hue (0 to 239) on the document's 0 to 360 scale, as a whole number.
std::string groupHue(int32_t hue) {
  const double value = RoundHalfEven(GetRangeValue(0, 360, GetRangeFraction(0, 239, hue)));
  if (!fitsInt32(value)) overflow();
  return PlainNumberText(value);
}

// The member clips of every group number, in clip-table order. A clip is a
// member only where the document holds its element under ids that name it
// alone: an audio clip written on its track (its track and file let it be
// written) by the id the clip section stored; a video clip only when it is
// the one video clip the video track writes, since every video clip is
// written with id 0 on the video track's id 0. Any other grouped clip would
// name a clip the document does not hold, or several.
std::unordered_map<int32_t, std::vector<const SessionClipRecord*>> membersByGroup(
    WriterState& state) {
  const SessionModel& model = state.model;
  std::unordered_set<int32_t> trackIds;
  for (const SessionTrackRecord& track : model.SessionTracks) trackIds.insert(track.Id);
  const auto written = [&](const SessionClipRecord& clip) {
    return trackIds.contains(clip.TrackId) && FileRowOf(state, clip.FileId) != 0;
  };
  std::size_t videoClips = 0;
  for (const SessionClipRecord& clip : model.SessionClips) {
    if (clip.TrackId == kVideoTrackId && written(clip)) ++videoClips;
  }
  std::unordered_map<int32_t, std::vector<const SessionClipRecord*>> members;
  for (const SessionClipRecord& clip : model.SessionClips) {
    if (clip.GroupId <= 0 || !written(clip)) continue;
    if (clip.TrackId == kVideoTrackId && videoClips != 1) continue;
    members[clip.GroupId].push_back(&clip);
  }
  return members;
}

// The ids an item names its clip by: the clip's within its track, and the
// track's, as the document writes them.
std::string itemLine(const SessionClipRecord& clip) {
  if (clip.TrackId == kVideoTrackId) return R"(<item clipID="0" trackID="0"/>)";
  return R"(<item clipID=")" + PlainNumberText(clip.SesxClipId) + R"(" trackID=")" +
         PlainNumberText(clip.TrackId) + R"("/>)";
}

}  // namespace

void WriteClipGroups(WriterState& state) {
  const SessionModel& model = state.model;
  if (model.GroupList.empty()) return;
  const auto members = membersByGroup(state);
  // One group per number, with the hue of its first row: a later row of the
  // number would list the same members again.
  std::unordered_set<int32_t> written;
  state.line("<clipGroups>");
  for (const GroupRecord& group : model.GroupList) {
    if (!written.insert(group.GroupId).second) continue;
    const double id = static_cast<double>(group.GroupId) - 1;  // numbered from 0 in the document
    if (!fitsInt32(id)) overflow();
    state.line(R"(<clipGroup hue=")" + groupHue(group.Hue) + R"(" id=")" + PlainNumberText(id) +
               R"(">)");
    state.line("<name>Group " + PlainNumberText(group.GroupId) + "</name>");
    if (const auto it = members.find(group.GroupId); it != members.end()) {
      for (const SessionClipRecord* clip : it->second) state.line(itemLine(*clip));
    }
    state.line("</clipGroup>");
  }
  state.line("</clipGroups>");
}

}  // namespace karvel
