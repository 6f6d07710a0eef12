#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/library_binder.h"
#include "reader/rows_by_id.h"
#include "reader/text_helpers.h"
#include "writer/clip_fades.h"
#include "writer/components.h"
#include "writer/media_lookup.h"
#include "writer/number_text.h"
#include "writer/sections.h"

namespace karvel {

// The tables a clip draws on, matched to the clips once per document, so that
// writing a clip costs no scan of any table. Each keeps the match a scan in
// table order would make: the clip's file is the first row of its id
// (FileRowOf), the last one gives its stretch length; the first loop row of a
// clip decides looped and stretch; the fade rows of a clip id are folded in
// table order; envelope points stay in table order.
//
// Fades and envelope points are joined to the clips by id rather than looked
// up per clip: both sides are put in id order (the readers mostly leave them
// so, which a linear check finds, and then nothing is sorted) and walked side
// by side, which leaves per clip row what its id finds.
struct ClipLookup {
  using Rows = std::vector<std::size_t>;
  std::unordered_map<int32_t, Rows> clipsByTrack;  // SessionClips rows by TrackId
  std::unordered_map<int32_t, std::size_t> lastFileById;
  std::unordered_map<int32_t, std::size_t> firstLoopByClip;
  // By clip row: the folded fade rows of its id.
  std::vector<FoldedClipFades> fadesOfClip;
  // By clip row: its volume and pan points, as ranges of envelopeRows; empty
  // when the session has no points.
  struct EnvelopeRanges {
    uint32_t volumeBegin = 0, volumeEnd = 0;
    uint32_t panBegin = 0, panEnd = 0;
  };
  std::vector<EnvelopeRanges> envelopesOfClip;
  // ClipEnvelopes rows by owner id, track id and kind, in table order within each.
  std::vector<uint32_t> envelopeRows;
};

namespace {

constexpr int32_t kVolumePoint = 1;
constexpr int32_t kPanPoint = 2;

void joinFades(ClipLookup& lookup, const SessionModel& model,
               const std::vector<uint64_t>& clipsById) {
  lookup.fadesOfClip.assign(model.SessionClips.count() + 1, FoldedClipFades{});
  if (model.ClipFades.empty()) return;
  const std::vector<uint64_t> fades =
      RowsInIdOrder(model.ClipFades, [](const ClipFadeRecord& f) { return f.ClipId; });
  std::size_t c = 0;
  for (std::size_t f = 0; f < fades.size();) {
    const int32_t id = IdOfKey(fades[f]);
    FoldedClipFades folded;
    for (; f < fades.size() && IdOfKey(fades[f]) == id; ++f) {
      FoldClipFade(folded, model.ClipFades[RowOfKey(fades[f])]);
    }
    while (c < clipsById.size() && IdOfKey(clipsById[c]) < id) ++c;
    for (; c < clipsById.size() && IdOfKey(clipsById[c]) == id; ++c) {
      lookup.fadesOfClip[RowOfKey(clipsById[c])] = folded;
    }
  }
}

void joinEnvelopes(ClipLookup& lookup, const SessionModel& model,
                   const std::vector<uint64_t>& clipsById) {
  const Table<ClipEnvelopeRecord>& points = model.ClipEnvelopes;
  if (points.empty()) return;  // every clip's lists stay empty
  lookup.envelopesOfClip.assign(model.SessionClips.count() + 1, ClipLookup::EnvelopeRanges{});
  const auto key = [&points](uint32_t row) {
    const ClipEnvelopeRecord& p = points[row];
    return std::tuple(p.OwnerId, p.TrackId, p.Kind);
  };
  const auto byKey = [&key](uint32_t a, uint32_t b) { return key(a) < key(b); };
  std::vector<uint32_t>& rows = lookup.envelopeRows;
  rows.resize(points.count());
  std::iota(rows.begin(), rows.end(), uint32_t{1});
  if (!std::is_sorted(rows.begin(), rows.end(), byKey)) {
    std::stable_sort(rows.begin(), rows.end(), byKey);
  }
  // The points of one owner id are rows[begin, end), by track id and kind.
  std::size_t begin = 0;
  std::size_t end = 0;
  for (const uint64_t clipKey : clipsById) {
    const int32_t id = IdOfKey(clipKey);
    const SessionClipRecord& clip = model.SessionClips[RowOfKey(clipKey)];
    if (!clip.EnvelopeOwner) continue;
    if (end == begin || points[rows[begin]].OwnerId != id) {
      begin = end;
      while (begin < rows.size() && points[rows[begin]].OwnerId < id) ++begin;
      end = begin;
      while (end < rows.size() && points[rows[end]].OwnerId == id) ++end;
      if (begin == end) continue;
    }
    const auto range = [&](int32_t kind) {
      const auto target = std::tuple(id, clip.TrackId, kind);
      const auto first = std::lower_bound(rows.begin() + begin, rows.begin() + end, target,
                                          [&](uint32_t r, const auto& t) { return key(r) < t; });
      const auto last = std::upper_bound(first, rows.begin() + end, target,
                                         [&](const auto& t, uint32_t r) { return t < key(r); });
      return std::pair(static_cast<uint32_t>(first - rows.begin()),
                       static_cast<uint32_t>(last - rows.begin()));
    };
    ClipLookup::EnvelopeRanges& ranges = lookup.envelopesOfClip[RowOfKey(clipKey)];
    std::tie(ranges.volumeBegin, ranges.volumeEnd) = range(kVolumePoint);
    std::tie(ranges.panBegin, ranges.panEnd) = range(kPanPoint);
  }
}

const ClipLookup& clipLookup(WriterState& state) {
  if (!state.clipLookup) {
    auto lookup = std::make_shared<ClipLookup>();
    const SessionModel& model = state.model;
    for (std::size_t i = 1; i <= model.SessionClips.count(); ++i) {
      lookup->clipsByTrack[model.SessionClips[i].TrackId].push_back(i);
    }
    for (std::size_t i = 1; i <= model.SessionFiles.count(); ++i) {
      lookup->lastFileById[model.SessionFiles[i].Id] = i;
    }
    for (std::size_t i = 1; i <= model.LoopList.count(); ++i) {
      lookup->firstLoopByClip.try_emplace(model.LoopList[i].ClipId, i);
    }
    const std::vector<uint64_t> clipsById =
        RowsInIdOrder(model.SessionClips, [](const SessionClipRecord& c) { return c.ClipId; });
    joinFades(*lookup, model, clipsById);
    joinEnvelopes(*lookup, model, clipsById);
    state.clipLookup = std::move(lookup);
  }
  return *state.clipLookup;
}

template <class Map>
auto lookupRow(const Map& map, const typename Map::key_type& key)
    -> std::optional<typename Map::mapped_type> {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

const char* boolText(bool value) {
  return value ? "true" : "false";
}

// A keyframe's sample offset: the point's position on the source file's
// sample scale.
double keyframeOffset(int32_t position, double sourceIn) {
  return position + sourceIn;
}

// Volume points are linear gains, written as fader positions; positions too
// small to matter are written as 0.
double volumeKeyframeValue(double gain) {
  const double position = lib::GetNormalizedValue(lib::ConvertGain(gain));
  return position < 0.000001 ? 0 : position;
}

// A clip envelope always gets its list, even an empty one. The points of a
// clip id are written for the clip the read gave them to, not for every clip
// that shares its id.
void writeEnvelopeKeyframes(WriterState& state, const ClipLookup& lookup,
                            const SessionClipRecord& clip, std::size_t clipRow, int32_t kind) {
  OpenKeyframeList(state);
  if (lookup.envelopesOfClip.empty()) {
    CloseKeyframeList(state);
    return;
  }
  const ClipLookup::EnvelopeRanges& ranges = lookup.envelopesOfClip[clipRow];
  const uint32_t begin = kind == kVolumePoint ? ranges.volumeBegin : ranges.panBegin;
  const uint32_t end = kind == kVolumePoint ? ranges.volumeEnd : ranges.panEnd;
  for (uint32_t i = begin; i < end; ++i) {
    const ClipEnvelopeRecord& point = state.model.ClipEnvelopes[lookup.envelopeRows[i]];
    BeginKeyframe(state, keyframeOffset(point.Position, clip.SourceIn));
    if (kind == kVolumePoint) {
      state.writeFixedPoint(volumeKeyframeValue(point.Value), 8);
    } else {
      state.writePlainNumber(point.Value);
    }
    EndKeyframe(state);
  }
  CloseKeyframeList(state);
}

// One attribute of a start tag: ` name="`, the value the caller writes, `"`.
void attributeStart(WriterState& state, std::string_view name) {
  state.write(" ");
  state.write(name);
  state.write("=\"");
}

void writeStartTag(WriterState& state, const SessionClipRecord& clip, std::size_t clipRow,
                   std::size_t fileRow, int32_t clipId, bool looped, const ClipFadeTexts& fades) {
  // The colour's 0..239 scale carried to the hue's 0..360.
  const double hue = GetRangeValue(0, 360, GetRangeFraction(0, 239, clip.Colour));
  state.write("<audioClip clipAutoCrossfade=\"true\" crossFadeHeadClipID=\"");
  state.write(fades.crossFadeHead);
  state.write("\" crossFadeTailClipID=\"");
  state.write(fades.crossFadeTail);
  state.write("\" endPoint=\"");
  state.writeInteger(clip.Start + clip.Length);
  state.write("\" fileID=\"");
  state.writeInteger(static_cast<double>(fileRow - 1));
  state.write("\" hue=\"");
  state.writePlainNumber(hue);
  state.write("\" id=\"");
  state.writePlainNumber(clipId);
  state.write("\" lockedInTime=\"");
  state.write(boolText(clip.Locked == 1));
  state.write("\" looped=\"");
  state.write(boolText(looped));
  state.write("\" name=\"\" offline=\"false\" select=\"false\"");
  attributeStart(state, "sourceInPoint");
  state.writeInteger(clip.SourceIn);
  state.write("\"");
  attributeStart(state, "sourceOutPoint");
  state.writeInteger(clip.SourceIn + clip.Length);
  state.write("\"");
  attributeStart(state, "startPoint");
  state.writeInteger(clip.Start);
  state.write("\"");
  attributeStart(state, "zOrder");
  state.writePlainNumber(static_cast<double>(clipRow));
  state.line("\">");
}

void writeComponents(WriterState& state, const ClipLookup& lookup, const SessionClipRecord& clip,
                     std::size_t clipRow) {
  OpenComponentWithoutPowered(state, "Audition.Fader", "clipGain", "volume");
  OpenParameter(state, 0, "volume", "0");
  writeEnvelopeKeyframes(state, lookup, clip, clipRow, kVolumePoint);
  CloseParameter(state);
  state.write("<parameter index=\"1\" name=\"static gain\" parameterValue=\"");
  state.writePlainNumber(clip.GainLeft);
  state.line("\"/>");
  CloseComponent(state);

  OpenComponent(state, "Audition.Mute", "clipMute", "Mute", true);
  WriteEmptyParameter(state, 0, std::nullopt, "0");
  state.write("<parameter index=\"1\" name=\"mute\" parameterValue=\"");
  state.writePlainNumber(clip.Muted);
  state.line("\"/>");
  CloseComponent(state);

  OpenComponentWithoutPowered(state, "Audition.StereoPanner", "clipPan", "StereoPanner");
  OpenParameter(state, 0, "Pan", "0");
  writeEnvelopeKeyframes(state, lookup, clip, clipRow, kPanPoint);
  CloseParameter(state);
  CloseComponent(state);
}

}  // namespace

void WriteAudioClips(WriterState& state, SessionTrackRecord& track) {
  const ClipLookup& lookup = clipLookup(state);
  SessionModel& model = state.model;
  const auto clipRows = lookup.clipsByTrack.find(track.Id);
  if (clipRows == lookup.clipsByTrack.end()) return;

  int32_t clipId = 0;  // numbers the written clips of this track from 0
  for (const std::size_t clipRow : clipRows->second) {
    SessionClipRecord& clip = model.SessionClips[clipRow];
    const std::size_t fileRow = FileRowOf(state, clip.FileId);
    if (fileRow == 0) continue;  // a clip without its file is left out

    const std::optional<std::size_t> loopRow = lookupRow(lookup.firstLoopByClip, clip.ClipId);
    const bool looped = loopRow && clip.HasLoop == 1;
    const ClipFadeTexts fades =
        GetClipFadeTexts(model, clipRow, track.Id, lookup.fadesOfClip[clipRow]);

    writeStartTag(state, clip, clipRow, fileRow, clipId, looped, fades);
    if (clip.GroupId > 0) clip.SesxClipId = clipId;  // the clip groups name clips by it
    ++clipId;

    writeComponents(state, lookup, clip, clipRow);
    WriteClipFadeLines(state, fades);
    if (loopRow && clip.HasLoop != 1) {
      // A loop record on a clip that is not looped stretches it.
      std::optional<double> fileLength;
      if (const auto last = lookupRow(lookup.lastFileById, clip.FileId)) {
        fileLength = model.SessionFiles[*last].Length;
      }
      const int32_t loopLength = model.LoopList[*loopRow].LoopLength;
      WriteClipStretch(
          state, StretchRatioText(loopLength, GetStretchSourceLength(fileLength, loopLength)));
    }
    state.line("</audioClip>");
  }
}

}  // namespace karvel
