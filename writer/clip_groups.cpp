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
// member only where its track and file let it be written: the id the clip
// section stored is the only one that names it, and an unwritten clip would
// otherwise name whichever clip was written with id 0.
std::unordered_map<int32_t, std::vector<const SessionClipRecord*>> membersByGroup(
    WriterState& state) {
  const SessionModel& model = state.model;
  std::unordered_set<int32_t> trackIds;
  for (const SessionTrackRecord& track : model.SessionTracks) trackIds.insert(track.Id);
  std::unordered_map<int32_t, std::vector<const SessionClipRecord*>> members;
  for (const SessionClipRecord& clip : model.SessionClips) {
    if (clip.GroupId <= 0) continue;
    if (!trackIds.contains(clip.TrackId) || FileRowOf(state, clip.FileId) == 0) continue;
    members[clip.GroupId].push_back(&clip);
  }
  return members;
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
      for (const SessionClipRecord* clip : it->second) {
        state.line(R"(<item clipID=")" + PlainNumberText(clip->SesxClipId) + R"(" trackID=")" +
                   PlainNumberText(clip->TrackId) + R"("/>)");
      }
    }
    state.line("</clipGroup>");
  }
  state.line("</clipGroups>");
}

}  // namespace karvel
