// Clips and their fades from the block tables. The clips come from one source:
// "bk25" blocks when there are any, else the longer of the "bk20" and "blk "
// tables ("blk " on a tie). The pass over the other tables runs first all the
// same, and what it changes in the file table stays.

#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "reader/builds.h"
#include "reader/builds/id_rules.h"
#include "reader/version.h"

namespace karvel {

namespace {

constexpr int32_t kDefaultColour = 112;
constexpr int32_t kDefaultFadeShape = 19;
constexpr int32_t kLockedFlag = 2;
constexpr int32_t kMutedFlag = 4;

// Versions whose "bk20" blocks raise every file id and keep their colour.
bool block20KeepsFileIds(const std::string& v) {
  return IsCoolEditPro12(v) || IsCoolEditPro21(v) || IsAudition10(v);
}
// Versions whose "blk " blocks raise every file id and take a colour.
bool blockListKeepsFileIds(const std::string& v) {
  return IsCoolEdit2000(v) || IsCoolEditPro12(v) || IsCoolEditPro21(v) || IsAudition10(v);
}
// Audition 2.0 and 3.0 store track ids as the track table holds them.
int32_t trackOffset(const std::string& v) {
  return (IsAudition20(v) || IsAudition30(v)) ? 0 : kTrackIdOffset;
}
// Versions whose "bk25" clips of a video file stay on their own track.
bool keepsVideoClipsOnTheirTrack(const std::string& v) {
  return IsCoolEditPro200(v) || IsCoolEditPro21(v) || IsAudition10(v) || IsAudition15(v);
}
bool block25FadesFromFile(const std::string& v) {
  return IsAudition30(v);
}

ClipFadeRecord defaultFade(int32_t clipId) {
  ClipFadeRecord f;
  f.ClipId = clipId;
  f.FadeInShape = kDefaultFadeShape;
  f.FadeOutShape = kDefaultFadeShape;
  return f;
}

// The fade record of block r: from the file when it stored one, else defaults.
ClipFadeRecord fadeOfBlock(const SessionModel& model, std::size_t r, int32_t clipId) {
  if (r > model.BlockFadeList.count()) return defaultFade(clipId);
  const BlockFadeRecord& b = model.BlockFadeList[r];
  ClipFadeRecord f;
  f.ClipId = clipId;
  f.FadeInLength = b.FadeInLength;
  f.FadeOutLength = b.FadeOutLength;
  f.FadeInShape = b.FadeInShape;
  f.FadeOutShape = b.FadeOutShape;
  f.FadeInCosine = b.FadeInCosine;
  f.FadeOutCosine = b.FadeOutCosine;
  return f;
}

struct ClipBuild {
  SessionModel& model;
  const std::string& version;
  FirstRowById tracks;
  FirstRowById files;

  // Cool Edit 2000 keeps clip colours in "blk2": the colour of the first
  // record for each clip id.
  std::unordered_map<int64_t, int32_t> block2Colours;

  explicit ClipBuild(SessionModel& m)
      : model(m),
        version(m.SessionVersion),
        tracks(m.SessionTracks, [](const SessionTrackRecord& t) { return t.Id; }),
        files(m.SessionFiles, [](const SessionFileRecord& f) { return f.Id; }) {
    for (const Block2Record& b : m.Block2List) {
      block2Colours.emplace(int64_t{b.BlockId} + kClipIdOffset, b.Colour);
    }
  }

  // A loop names its block by the block's stored id; raised by the same rule
  // as the block's own id, so that small ids still find their clip here and
  // in the writer.
  std::unordered_set<int32_t> loopedClips;
  void raiseLoops() {
    loopedClips.clear();
    for (LoopRecord& loop : model.LoopList) {
      loop.ClipId = ClipIdRule(loop.ClipId);
      loopedClips.insert(loop.ClipId);
    }
  }

  // The group of the first "blk " block of each stored clip id, which holds
  // for a "bk20" block of the same clip. Cool Edit Pro 2.00 keeps its "blk "
  // blocks for their groups alone.
  std::unordered_map<int32_t, int32_t> blockGroups;
  void collectBlockGroups() {
    for (const BlockRecord& b : model.BlockList) blockGroups.emplace(b.ClipId, b.GroupId);
    for (const BlockGroupRecord& b : model.BlockGroupList) blockGroups.emplace(b.ClipId, b.GroupId);
  }

  // A "bk20" block's group, unless a "blk " block of its clip names one.
  int32_t groupOf(const BlockRecord72& row) const {
    const auto it = blockGroups.find(row.ClipId);
    return it == blockGroups.end() ? row.GroupId : it->second;
  }

  // The track of a clip stored on an id that the track list gave no ordinary
  // track: the ordinary track that stored that id, under the id it carries
  // instead. On the video track's id, only a clip that is no clip of a video
  // file moves; on 0 (the document's id of the video track), every clip. 0
  // for any other clip, and when no track stored the id.
  int32_t claimedTrackOf(int64_t trackId, std::size_t fileRow) const {
    if (trackId == kDocumentVideoTrackId) return model.ZeroIdTrackId;
    if (model.VideoIdTrackId == 0 || trackId != kVideoTrackId) return 0;
    if (fileRow != 0 && model.SessionFiles[fileRow].Kind == 3) return 0;
    return model.VideoIdTrackId;
  }

  // 0 when no record colours the clip.
  int32_t block2Colour(int32_t clipId) const {
    const auto it = block2Colours.find(clipId);
    return it == block2Colours.end() ? 0 : it->second;
  }

  // The clip's file by the id the rules give; when no file has it, by the id
  // the block stores, so that a clip whose id the rules raised still finds a
  // file listed under the small id. 0 when neither is listed.
  std::size_t findFile(int64_t id, int32_t storedId) const {
    const std::size_t row = files.find(id);
    return row != 0 ? row : files.find(storedId);
  }
};

void setFlags(SessionClipRecord& c, int32_t flags) {
  c.Locked = (flags & kLockedFlag) != 0 ? 1 : 0;
  c.Muted = (flags & kMutedFlag) != 0 ? 1 : 0;
}

// Row is BlockRecord for "blk " blocks, BlockRecord72 for "bk20" blocks.
template <class Row>
void buildFromBlockTable(ClipBuild& build, Table<Row>& rows) {
  constexpr bool fromBlockList = std::is_same_v<Row, BlockRecord>;
  SessionModel& model = build.model;
  const std::string& v = build.version;
  const bool keepsFileIds = fromBlockList ? blockListKeepsFileIds(v) : block20KeepsFileIds(v);
  const bool sameCount = model.BlockList.count() == model.Block20List.count();
  if constexpr (!fromBlockList) {
    build.collectBlockGroups();
    build.raiseLoops();
  }
  for (std::size_t r = 1; r <= rows.count(); ++r) {
    Row& row = rows[r];
    const int32_t storedFileId = row.FileId;
    SessionClipRecord& c = model.SessionClips.append();
    c.GainLeft = row.GainLeft;
    c.ClipId = ClipIdRule(row.ClipId);
    c.FileId = FileIdRule(row.FileId);
    if (keepsFileIds) {
      row.FileId = AddToId(row.FileId, kFileIdOffset);
      c.FileId = row.FileId;
    }
    if constexpr (fromBlockList) {
      c.GroupId = row.GroupId;
    } else {
      c.GroupId = build.groupOf(row);
      c.HasLoop = build.loopedClips.contains(c.ClipId) ? 1 : 0;
    }
    c.SourceIn = row.SourceIn;
    c.Start = row.Start;
    c.Length = row.Length;
    setFlags(c, row.Flags);
    c.TrackId = AddToId(row.TrackId, trackOffset(v));

    if (keepsFileIds) {
      if constexpr (!fromBlockList) {
        c.Colour = row.Colour;
      } else {
        c.Colour = (IsCoolEdit2000(v) && !model.Block2List.empty()) ? build.block2Colour(c.ClipId)
                                                                    : kDefaultColour;
        if (sameCount) c.Colour = model.Block20List[r].Colour;
      }
    }

    // Blocks that store file 0 against a list that starts at the raised id 0
    // are looked up with the offset.
    const bool lookupRaised = rows[1].FileId == 0 && !model.SessionFiles.empty() &&
                              model.SessionFiles[1].Id == kFileIdOffset;
    const int64_t lookupId = int64_t{row.FileId} + (lookupRaised ? kFileIdOffset : 0);
    const std::size_t f = build.findFile(lookupId, storedFileId);
    const int32_t claimedTrack = build.claimedTrackOf(c.TrackId, f);
    if (claimedTrack != 0) c.TrackId = claimedTrack;

    if (const std::size_t t = build.tracks.find(c.TrackId)) {
      c.TrackNumber = model.SessionTracks[t].TrackNumber;
    }
    if (f != 0) {
      SessionFileRecord& file = model.SessionFiles[f];
      // The clip names the file it was matched with, so the writer finds it.
      c.FileId = file.Id;
      c.FileKind = file.Kind;
      if (row.TrackId == kVideoTrackId && claimedTrack == 0) {
        file.Kind = 3;
        c.FileKind = 3;
      }
    }
    model.ClipFades.append(fadeOfBlock(model, r, c.ClipId));
  }
}

void buildFromBlock25List(ClipBuild& build) {
  SessionModel& model = build.model;
  const std::string& v = build.version;
  build.raiseLoops();

  for (std::size_t r = 1; r <= model.Block25List.count(); ++r) {
    BlockRecord72& row = model.Block25List[r];
    const int32_t storedFileId = row.FileId;
    SessionClipRecord& c = model.SessionClips.append();
    c.GainLeft = row.GainLeft;
    c.ClipId = ClipIdRule(row.ClipId);
    row.FileId = FileIdRule(row.FileId);
    c.FileId = row.FileId;
    c.SourceIn = row.SourceIn;
    c.Start = row.Start;
    c.Length = row.Length;
    c.Colour = row.Colour;
    c.GroupId = row.GroupId;
    c.HasLoop = build.loopedClips.contains(c.ClipId) ? 1 : 0;

    const std::size_t f = build.findFile(c.FileId, storedFileId);
    if (f != 0) {
      const SessionFileRecord& file = model.SessionFiles[f];
      c.FileId = file.Id;
      c.FileKind = file.Kind;
      if (file.Kind == 3) {
        if (keepsVideoClipsOnTheirTrack(v)) {
          c.TrackId = AddToId(row.TrackId, kTrackIdOffset);
        } else {
          c.TrackId = kVideoTrackId;
          c.TrackNumber = 1;
        }
      }
    }
    const int64_t storedTrack = int64_t{row.TrackId} + trackOffset(v);
    const int32_t claimedTrack = build.claimedTrackOf(storedTrack, f);
    if (const std::size_t t = build.tracks.find(claimedTrack != 0 ? claimedTrack : storedTrack)) {
      // The clip takes the id of the track it was found on: the writer places
      // clips by that id.
      const SessionTrackRecord& track = model.SessionTracks[t];
      c.TrackNumber = track.TrackNumber;
      c.TrackId = track.Id;
    }
    setFlags(c, row.Flags);
    if (f != 0 && row.TrackId == kVideoTrackId && claimedTrack == 0) {
      model.SessionFiles[f].Kind = 3;
      c.FileKind = 3;
    }
    // An Audition 3.0 block on the video track's id is framed as a video
    // block, which stores no fade record: the fade row at its index is not
    // its own (an empty row, when a later block stored one). An audio clip of
    // such a block, moved to the track stored with that id, takes the
    // defaults.
    if (c.FileKind != 3) {
      const bool storedFade = block25FadesFromFile(v) && row.TrackId != kVideoTrackId;
      model.ClipFades.append(storedFade ? fadeOfBlock(model, r, c.ClipId) : defaultFade(c.ClipId));
    }
  }
}

}  // namespace

void BuildClipTables(SessionModel& model) {
  model.SessionClips.clear();
  model.ClipFades.clear();
  ClipBuild build(model);
  // One clip row and one fade row per block of the table the clips come from.
  const auto reserve = [&model](std::size_t blocks) {
    model.SessionClips.reserve(blocks);
    model.ClipFades.reserve(blocks);
  };
  if (model.BlockList.count() < model.Block20List.count()) {
    reserve(model.Block20List.count());
    buildFromBlockTable(build, model.Block20List);
  } else {
    reserve(model.BlockList.count());
    buildFromBlockTable(build, model.BlockList);
  }
  if (!model.Block25List.empty()) {
    model.SessionClips.clear();
    model.ClipFades.clear();
    reserve(model.Block25List.count());
    buildFromBlock25List(build);
  }
}

}  // namespace karvel
