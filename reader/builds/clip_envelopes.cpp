// Clip envelopes, the video clip and the clip order, after the clip build.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "reader/builds.h"
#include "reader/builds/clip_order.h"
#include "reader/builds/id_rules.h"
#include "reader/rows_by_id.h"
#include "reader/version.h"

namespace karvel {

namespace {

// Versions whose envelope points count from the start of the clip's source.
bool envelopesCountFromSource(const std::string& v) {
  return IsCoolEdit2000(v) || IsCoolEditPro12(v);
}

int32_t envelopePosition(const std::string& v, const EnvelopePointRecord& p,
                         const SessionClipRecord& clip) {
  double x = p.Position;
  if (envelopesCountFromSource(v)) x -= clip.SourceIn;
  if (x < 0) x = 0;
  if (!(x <= INT32_MAX)) throw ReadError("an envelope point lies beyond the range of positions");
  return static_cast<int32_t>(x);
}

void buildClipEnvelopes(SessionModel& model) {
  const std::string& v = model.SessionVersion;
  model.ClipEnvelopes.clear();
  // Each point goes to the first clip with its id; the clips that share the
  // id get none, so a damaged file's document stays linear in its size.
  // Clips and points are joined by id in one walk over both.
  const std::vector<uint64_t> clips =
      RowsInIdOrder(model.SessionClips, [](const SessionClipRecord& c) { return c.ClipId; });
  for (std::size_t k = 0; k < clips.size(); ++k) {
    model.SessionClips[RowOfKey(clips[k])].EnvelopeOwner =
        k == 0 || IdOfKey(clips[k - 1]) != IdOfKey(clips[k]);
  }
  const Table<EnvelopePointRecord>& points = model.EnvelopePointList;
  if (points.empty()) return;
  const std::vector<uint64_t> pointsByOwner =
      RowsInIdOrder(points, [](const EnvelopePointRecord& p) { return ClipIdRule(p.OwnerId); });
  std::vector<uint32_t> ownerRow(points.count() + 1, 0);  // by point row; 0 for none
  std::size_t c = 0;
  for (const uint64_t point : pointsByOwner) {
    const int32_t owner = IdOfKey(point);
    while (c < clips.size() && IdOfKey(clips[c]) < owner) ++c;
    if (c < clips.size() && IdOfKey(clips[c]) == owner) {
      ownerRow[RowOfKey(point)] = static_cast<uint32_t>(RowOfKey(clips[c]));
    }
  }

  model.ClipEnvelopes.reserve(points.count());
  for (std::size_t r = 1; r <= points.count(); ++r) {
    const EnvelopePointRecord& p = points[r];
    ClipEnvelopeRecord& e = model.ClipEnvelopes.append();
    e.OwnerId = ClipIdRule(p.OwnerId);
    if (ownerRow[r] == 0) continue;
    const SessionClipRecord& clip = model.SessionClips[ownerRow[r]];
    e.TrackId = clip.TrackId;
    e.Position = envelopePosition(v, p, clip);
    e.Value = p.Value;
    if (p.Kind == 1 || p.Kind == 2) e.Kind = p.Kind;
  }
}

// Every clip of a video file becomes the video clip on the video track. The
// session gets one video track: a row that holds its id already, else the
// first track (in table order) that held such a clip. That track becomes the
// video track, unless it also holds clips of audio files: then it keeps its
// id for them (renamed, it would leave them on no track) and gets a video
// track row of its own, a copy placed before it. Any other track that held a
// video clip stays as it is, without the clip: made a video track as well,
// each would write every video clip again.
void assignVideoClip(SessionModel& model) {
  std::unordered_set<int32_t> videoFiles;
  for (const SessionFileRecord& f : model.SessionFiles) {
    if (f.Kind == 3) videoFiles.insert(f.Id);
  }
  std::unordered_set<int32_t> tracksWithVideoClips;
  std::unordered_set<int32_t> tracksWithAudioClips;
  for (SessionClipRecord& c : model.SessionClips) {
    if (!videoFiles.contains(c.FileId)) {
      tracksWithAudioClips.insert(c.TrackId);
      continue;
    }
    tracksWithVideoClips.insert(c.TrackId);
    c.ClipId = kVideoClipId;
    c.TrackId = kVideoTrackId;
  }

  auto& tracks = model.SessionTracks.elements();
  const auto first = tracks.begin() + 1;
  const auto isVideoTrack = [](const SessionTrackRecord& t) { return t.Id == kVideoTrackId; };
  if (std::any_of(first, tracks.end(), isVideoTrack)) return;
  const auto track = std::find_if(first, tracks.end(), [&](const SessionTrackRecord& t) {
    return tracksWithVideoClips.contains(t.Id);
  });
  if (track == tracks.end()) return;
  if (!tracksWithAudioClips.contains(track->Id)) {
    track->Id = kVideoTrackId;
    return;
  }
  SessionTrackRecord videoRow = *track;
  videoRow.Id = kVideoTrackId;
  videoRow.BusNumber = 0;  // the bus, if the track is one, stays the original row
  tracks.insert(track, videoRow);
}

// The whole part of start as the key takes it: "0" for what is not finite or
// lies beyond the 64-bit range.
int64_t keyStart(double start) {
  const double whole = std::nearbyint(start);
  if (!(std::fabs(whole) < 9.0e18)) return 0;
  return static_cast<int64_t>(whole);
}

// The key's digits, written into buf (room for 40 characters): the track
// number, then the last ten characters of the start padded with zeros, cut
// at the first character that is not a digit, without leading zeros.
std::string_view sortKeyDigits(int32_t trackNumber, double start, char* buf) {
  char* p = std::to_chars(buf, buf + 12, trackNumber).ptr;
  char startText[32];
  std::memset(startText, '0', 10);
  char* startEnd = std::to_chars(startText + 10, startText + sizeof startText, keyStart(start)).ptr;
  std::memcpy(p, startEnd - 10, 10);
  p += 10;
  char* digitsEnd = buf;
  while (digitsEnd < p && *digitsEnd >= '0' && *digitsEnd <= '9') ++digitsEnd;
  if (digitsEnd == buf) return "0";
  char* first = buf;
  while (first + 1 < digitsEnd && *first == '0') ++first;
  return {first, static_cast<std::size_t>(digitsEnd - first)};
}

// A key's value: at most 22 digits, as the digits above the last 18 and the
// last 18, so that comparing the pairs compares the numbers.
struct KeyValue {
  uint64_t high = 0;
  uint64_t low = 0;
  bool operator<(const KeyValue& other) const {
    return high != other.high ? high < other.high : low < other.low;
  }
};

KeyValue keyValue(std::string_view digits) {
  const std::size_t split = digits.size() > 18 ? digits.size() - 18 : 0;
  KeyValue v;
  for (std::size_t i = 0; i < split; ++i)
    v.high = v.high * 10 + static_cast<uint64_t>(digits[i] - '0');
  for (std::size_t i = split; i < digits.size(); ++i)
    v.low = v.low * 10 + static_cast<uint64_t>(digits[i] - '0');
  return v;
}

}  // namespace

std::string ClipSortKey(int32_t trackNumber, double start) {
  char buf[40];
  return std::string(sortKeyDigits(trackNumber, start, buf));
}

void SortSessionClips(SessionModel& model) {
  auto& rows = model.SessionClips.elements();
  const std::size_t n = rows.size() - 1;
  // Keys compare as numbers: a shorter key is the smaller one, keys of equal
  // length compare digit by digit. The row breaks ties, which keeps the order
  // of clips with equal keys.
  struct KeyedRow {
    KeyValue key;
    std::size_t row;
    bool operator<(const KeyedRow& other) const {
      if (key < other.key) return true;
      if (other.key < key) return false;
      return row < other.row;
    }
  };
  std::vector<KeyedRow> keys(n);
  char buf[40];
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = {keyValue(sortKeyDigits(rows[i + 1].TrackNumber, rows[i + 1].Start, buf)), i + 1};
  }
  // The blocks are mostly stored in this order already.
  if (std::is_sorted(keys.begin(), keys.end())) return;
  std::sort(keys.begin(), keys.end());
  // Row i takes the row keys[i - 1] names. The rows are moved in place, one
  // cycle of the permutation after the other, rather than into a copy of the
  // table; a row already in place names itself.
  const auto source = [&keys](std::size_t i) -> std::size_t& { return keys[i - 1].row; };
  for (std::size_t i = 1; i <= n; ++i) {
    if (source(i) == i) continue;
    SessionClipRecord first = rows[i];
    std::size_t at = i;
    while (source(at) != i) {
      const std::size_t from = source(at);
      rows[at] = rows[from];
      source(at) = at;
      at = from;
    }
    rows[at] = first;
    source(at) = at;
  }
}

void BuildClipEnvelopesAndOrder(SessionModel& model) {
  buildClipEnvelopes(model);
  if (model.VideoFileListed) assignVideoClip(model);
  SortSessionClips(model);
}

}  // namespace karvel
