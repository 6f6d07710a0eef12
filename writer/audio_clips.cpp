#include <charconv>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/library_binder.h"
#include "reader/text_helpers.h"
#include "writer/clip_fades.h"
#include "writer/components.h"
#include "writer/media_lookup.h"
#include "writer/number_text.h"
#include "writer/sections.h"

namespace karvel {

// The tables a clip draws on, grouped once per document by what a clip looks
// them up by, so writing a clip costs lookups instead of scans of every table.
// Each keeps the match a scan in table order would make: the clip's file is
// the first row of its id (FileRowOf), the last one gives its stretch length;
// the first loop row of a clip decides looped and stretch; the fade rows of
// a clip id are folded once, in table order; envelope points stay in table
// order.
struct ClipLookup {
  using Rows = std::vector<std::size_t>;
  std::unordered_map<int32_t, Rows> clipsByTrack;  // SessionClips rows by TrackId
  std::unordered_map<int32_t, std::size_t> lastFileById;
  std::unordered_map<int32_t, FoldedClipFades> fadesByClip;
  std::unordered_map<int32_t, std::size_t> firstLoopByClip;
  std::map<std::tuple<int32_t, int32_t, int32_t>, Rows> envelopes;  // OwnerId, TrackId, Kind
};

namespace {

constexpr int32_t kVolumePoint = 1;
constexpr int32_t kPanPoint = 2;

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
    for (const ClipFadeRecord& fade : model.ClipFades) {
      FoldClipFade(lookup->fadesByClip[fade.ClipId], fade);
    }
    for (std::size_t i = 1; i <= model.LoopList.count(); ++i) {
      lookup->firstLoopByClip.try_emplace(model.LoopList[i].ClipId, i);
    }
    for (std::size_t i = 1; i <= model.ClipEnvelopes.count(); ++i) {
      const ClipEnvelopeRecord& point = model.ClipEnvelopes[i];
      lookup->envelopes[{point.OwnerId, point.TrackId, point.Kind}].push_back(i);
    }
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
                            const SessionClipRecord& clip, int32_t kind) {
  OpenKeyframeList(state);
  const auto rows = clip.EnvelopeOwner ? lookup.envelopes.find({clip.ClipId, clip.TrackId, kind})
                                       : lookup.envelopes.end();
  if (rows != lookup.envelopes.end()) {
    for (const std::size_t row : rows->second) {
      const ClipEnvelopeRecord& point = state.model.ClipEnvelopes[row];
      BeginKeyframe(state, keyframeOffset(point.Position, clip.SourceIn));
      if (kind == kVolumePoint) {
        state.writeFixedPoint(volumeKeyframeValue(point.Value), 8);
      } else {
        state.writePlainNumber(point.Value);
      }
      EndKeyframe(state);
    }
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

void writeComponents(WriterState& state, const ClipLookup& lookup, const SessionClipRecord& clip) {
  OpenComponentWithoutPowered(state, "Audition.Fader", "clipGain", "volume");
  OpenParameter(state, 0, "volume", "0");
  writeEnvelopeKeyframes(state, lookup, clip, kVolumePoint);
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
  writeEnvelopeKeyframes(state, lookup, clip, kPanPoint);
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
    const auto folded = lookup.fadesByClip.find(clip.ClipId);
    const ClipFadeTexts fades =
        GetClipFadeTexts(model, clipRow, track.Id,
                         folded == lookup.fadesByClip.end() ? FoldedClipFades{} : folded->second);

    writeStartTag(state, clip, clipRow, fileRow, clipId, looped, fades);
    if (clip.GroupId > 0) clip.SesxClipId = clipId;  // the clip groups name clips by it
    ++clipId;

    writeComponents(state, lookup, clip);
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
