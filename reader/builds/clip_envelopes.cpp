// Clip envelopes, the video clip and the clip order, after the clip build.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "reader/builds.h"
#include "reader/builds/clip_order.h"
#include "reader/builds/id_rules.h"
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
  const FirstRowById clips(model.SessionClips, [](const SessionClipRecord& c) { return c.ClipId; });
  // Each point goes to the first clip with its id; the clips that share the
  // id get none, so a damaged file's document stays linear in its size.
  for (std::size_t r = 1; r <= model.SessionClips.count(); ++r) {
    SessionClipRecord& clip = model.SessionClips[r];
    clip.EnvelopeOwner = clips.find(clip.ClipId) == r;
  }
  model.ClipEnvelopes.reserve(model.EnvelopePointList.count());
  for (const EnvelopePointRecord& p : model.EnvelopePointList) {
    ClipEnvelopeRecord& e = model.ClipEnvelopes.append();
    e.OwnerId = ClipIdRule(p.OwnerId);
    const std::size_t row = clips.find(e.OwnerId);
    if (row == 0) continue;
    const SessionClipRecord& clip = model.SessionClips[row];
    e.TrackId = clip.TrackId;
    e.Position = envelopePosition(v, p, clip);
    e.Value = p.Value;
    if (p.Kind == 1 || p.Kind == 2) e.Kind = p.Kind;
  }
}

// Every clip of a video file becomes the video clip on the video track, and
// the track that held it becomes the video track. A track that also holds
// clips of audio files keeps its id for them (renamed, it would leave them on
// no track) and gets a video track row of its own, a copy placed before it.
void assignVideoClip(SessionModel& model) {
  std::unordered_set<int32_t> videoFiles;
  for (const SessionFileRecord& f : model.SessionFiles) {
    if (f.Kind == 3) videoFiles.insert(f.Id);
  }
  const auto isVideoClip = [&](const SessionClipRecord& c) {
    return videoFiles.contains(c.FileId);
  };
  std::unordered_set<int32_t> tracksWithAudioClips;
  for (const SessionClipRecord& c : model.SessionClips) {
    if (!isVideoClip(c)) tracksWithAudioClips.insert(c.TrackId);
  }

  std::unordered_set<int32_t> tracksGivenVideoRow;
  auto& tracks = model.SessionTracks.elements();
  for (SessionClipRecord& c : model.SessionClips) {
    if (!isVideoClip(c)) continue;
    if (c.TrackId == kVideoTrackId) {
      c.ClipId = kVideoClipId;
      continue;
    }
    const auto track = std::find_if(tracks.begin() + 1, tracks.end(),
                                    [&](const auto& t) { return t.Id == c.TrackId; });
    if (track != tracks.end()) {
      if (!tracksWithAudioClips.contains(c.TrackId)) {
        track->Id = kVideoTrackId;
      } else if (tracksGivenVideoRow.insert(c.TrackId).second) {
        SessionTrackRecord videoRow = *track;
        videoRow.Id = kVideoTrackId;
        videoRow.BusNumber = 0;  // the bus, if the track is one, stays the original row
        tracks.insert(track, videoRow);
      }
    }
    c.ClipId = kVideoClipId;
    c.TrackId = kVideoTrackId;
  }
}

std::string integerText(double x) {
  const double whole = std::nearbyint(x);
  if (!(std::fabs(whole) < 9.0e18)) return "0";
  return std::to_string(static_cast<int64_t>(whole));
}

// Keys of equal length compare as text; a shorter key is the smaller number.
bool keyLess(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

std::string ClipSortKey(int32_t trackNumber, double start) {
  const std::string padded = "0000000000" + integerText(start);
  const std::string text = std::to_string(trackNumber) + padded.substr(padded.size() - 10);
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::size_t first = 0;
  while (first + 1 < digits && text[first] == '0') ++first;
  return digits == 0 ? "0" : text.substr(first, digits - first);
}

void SortSessionClips(SessionModel& model) {
  auto& rows = model.SessionClips.elements();
  const std::size_t n = rows.size() - 1;
  std::vector<std::string> keys(n);
  for (std::size_t i = 0; i < n; ++i)
    keys[i] = ClipSortKey(rows[i + 1].TrackNumber, rows[i + 1].Start);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keyLess(keys[a], keys[b]); });
  std::vector<SessionClipRecord> sorted;
  sorted.reserve(rows.size());
  sorted.push_back(rows[0]);
  for (const std::size_t i : order) sorted.push_back(rows[i + 1]);
  rows = std::move(sorted);
}

void BuildClipEnvelopesAndOrder(SessionModel& model) {
  buildClipEnvelopes(model);
  if (model.VideoFileListed) assignVideoClip(model);
  SortSessionClips(model);
}

}  // namespace karvel
