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
// the first loop row of a clip decides looped and stretch; every fade row of
// a clip applies in table order; envelope points stay in table order.
struct ClipLookup {
  using Rows = std::vector<std::size_t>;
  std::unordered_map<int32_t, Rows> clipsByTrack;  // SessionClips rows by TrackId
  std::unordered_map<int32_t, std::size_t> lastFileById;
  std::unordered_map<int32_t, Rows> fadesByClip;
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
    for (std::size_t i = 1; i <= model.ClipFades.count(); ++i) {
      lookup->fadesByClip[model.ClipFades[i].ClipId].push_back(i);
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
std::string volumeKeyframeValue(double gain) {
  double position = lib::GetNormalizedValue(lib::ConvertGain(gain));
  if (position < 0.000001) position = 0;
  return FixedPointText(position, 8);
}

std::vector<Keyframe> envelopeKeyframes(const SessionModel& model, const ClipLookup& lookup,
                                        const SessionClipRecord& clip, int32_t kind) {
  std::vector<Keyframe> keyframes;
  const auto rows = lookup.envelopes.find({clip.ClipId, clip.TrackId, kind});
  if (rows == lookup.envelopes.end()) return keyframes;
  for (const std::size_t row : rows->second) {
    const ClipEnvelopeRecord& point = model.ClipEnvelopes[row];
    keyframes.push_back(
        {keyframeOffset(point.Position, clip.SourceIn),
         kind == kVolumePoint ? volumeKeyframeValue(point.Value) : PlainNumberText(point.Value)});
  }
  return keyframes;
}

void writeStartTag(WriterState& state, const SessionClipRecord& clip, std::size_t clipRow,
                   std::size_t fileRow, int32_t clipId, bool looped, const ClipFadeTexts& fades) {
  // The colour's 0..239 scale carried to the hue's 0..360.
  const double hue = GetRangeValue(0, 360, GetRangeFraction(0, 239, clip.Colour));
  std::string text = "<audioClip clipAutoCrossfade=\"true\"";
  text += " crossFadeHeadClipID=\"" + fades.crossFadeHead + "\"";
  text += " crossFadeTailClipID=\"" + fades.crossFadeTail + "\"";
  text += " endPoint=\"" + IntegerText(clip.Start + clip.Length) + "\"";
  text += " fileID=\"" + IntegerText(static_cast<double>(fileRow - 1)) + "\"";
  text += " hue=\"" + PlainNumberText(hue) + "\"";
  text += " id=\"" + PlainNumberText(clipId) + "\"";
  text += std::string(" lockedInTime=\"") + boolText(clip.Locked == 1) + "\"";
  text += std::string(" looped=\"") + boolText(looped) + "\"";
  text += " name=\"\" offline=\"false\" select=\"false\"";
  text += " sourceInPoint=\"" + IntegerText(clip.SourceIn) + "\"";
  text += " sourceOutPoint=\"" + IntegerText(clip.SourceIn + clip.Length) + "\"";
  text += " startPoint=\"" + IntegerText(clip.Start) + "\"";
  text += " zOrder=\"" + PlainNumberText(static_cast<double>(clipRow)) + "\">";
  state.line(text);
}

void writeComponents(WriterState& state, const ClipLookup& lookup, const SessionClipRecord& clip) {
  const SessionModel& model = state.model;
  OpenComponentWithoutPowered(state, "Audition.Fader", "clipGain", "volume");
  OpenParameter(state, 0, "volume", "0");
  // Clip envelopes always get their list, even an empty one.
  WriteKeyframeList(state, envelopeKeyframes(model, lookup, clip, kVolumePoint));
  CloseParameter(state);
  WriteEmptyParameter(state, 1, "static gain", PlainNumberText(clip.GainLeft));
  CloseComponent(state);

  OpenComponent(state, "Audition.Mute", "clipMute", "Mute", true);
  WriteEmptyParameter(state, 0, std::nullopt, "0");
  WriteEmptyParameter(state, 1, "mute", PlainNumberText(clip.Muted));
  CloseComponent(state);

  OpenComponentWithoutPowered(state, "Audition.StereoPanner", "clipPan", "StereoPanner");
  OpenParameter(state, 0, "Pan", "0");
  WriteKeyframeList(state, envelopeKeyframes(model, lookup, clip, kPanPoint));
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
    const auto fadeRows = lookup.fadesByClip.find(clip.ClipId);
    const ClipFadeTexts fades = GetClipFadeTexts(
        model, clipRow, track.Id,
        fadeRows == lookup.fadesByClip.end() ? std::span<const std::size_t>()
                                             : std::span<const std::size_t>(fadeRows->second));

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
