#include "testing/session_fixtures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <set>
#include <span>
#include <stdexcept>

#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/effects_builder.h"
#include "testing/file_list_builder.h"
#include "testing/session_builder.h"
#include "testing/tracks_builder.h"

namespace karvel::testing {

namespace {

constexpr int32_t kSampleRate = 44100;
constexpr int32_t kMasterId = 10000;
constexpr int32_t kVideoTrack = 490000;
constexpr int32_t kBusNumber = 20001;
// The "bk25" head's offset of the video block's tail.
constexpr int32_t kVideoTailOffset = 72;
constexpr int32_t kVideoTailLength = 522;
// File offsets of the two values a full read takes from fixed places: the time
// format and the volume envelope scale. The header chunk covers both.
constexpr std::size_t kTimeFormatOffset = 320;
constexpr std::size_t kEnvelopeScaleOffset = 372;
constexpr std::size_t kHeaderDataOffset = 8 + 4 + 8;  // magic, size, chunk header

// Where each version keeps its clips.
enum class Blocks {
  InputLayout,    // "blk " of the second layout, colours in "blk2"
  FileLayout,     // "blk " of the first layout
  Block20,        // "bk20"; its "blk " chunk is one the version passes over
  Block20AndBlk,  // "bk20" and "blk " of the stored layout, the same clips
  Block20And88,   // "bk20", and "bk25" of 88-byte records that carry no clip
  Block25,        // "bk25"
  Block25Fades,   // "bk25" with a fade record after each block, and a video block
};

struct Traits {
  const char* name;
  bool newerFileList;  // entries with the two trailing values
  bool trackObjects;   // "TRKS" objects rather than "trks" records
  Blocks blocks;
  bool oldEnvelopes;         // "envp" rather than "ep20"
  bool positionsFromSource;  // envelope positions count from the clip's source start
  bool typedCues;            // a cue stores its type
  bool storesFlags;          // the block layout holds the lock and mute flags
  bool readsLoops;
  bool readsTempo;
  double envelopeScale;  // what the header marks for volume envelope values
};

// Every block layout stores the lock and mute flags and the clip's group.
// Cool Edit Pro 2.00 lists its looped clips by id, the Audition versions in
// records of their own; the others store no loops that are read.
// clang-format off
const Traits kTraits[] = {
  // name                  newer  objs   blocks                  envp   fromSrc typed flags loops tempo scale
  {"Cool Edit 2000 1.0",   false, false, Blocks::InputLayout,   true,  true,   true,  true,  false, true,  1.0},
  {"Cool Edit Pro 1.2",    false, false, Blocks::FileLayout,    true,  true,   false, true,  false, true,  1.0},
  {"Cool Edit Pro 1.2a",   false, false, Blocks::FileLayout,    true,  true,   false, true,  false, true,  1.0},
  {"Cool Edit Pro 2.00",   true,  false, Blocks::Block20,       false, false,  true,  true,  true,  true,  1.0},
  {"Cool Edit Pro 2.1",    true,  false, Blocks::Block20AndBlk, false, false,  true,  true,  false, true,  1.0},
  {"Audition 1.0",         true,  false, Blocks::Block20And88,  false, false,  true,  true,  false, false, 1.0},
  {"Audition 1.5",         true,  false, Blocks::Block25,       false, false,  true,  true,  true,  true,  1.0},
  {"Audition 2.0",         true,  true,  Blocks::Block25,       false, false,  true,  true,  true,  true,  1.0},
  {"Audition 3.0",         true,  true,  Blocks::Block25Fades,  false, false,  true,  true,  true,  true,  2.0},
};
// clang-format on

const Traits& traitsOf(std::string_view version) {
  for (const Traits& t : kTraits) {
    if (version == t.name) return t;
  }
  throw std::invalid_argument("no session is built for version \"" + std::string(version) + "\"");
}

bool isCoolEditPro200(const Traits& t) {
  return std::string_view(t.name) == "Cool Edit Pro 2.00";
}
bool isAudition15(const Traits& t) {
  return std::string_view(t.name) == "Audition 1.5";
}
bool isAudition30(const Traits& t) {
  return std::string_view(t.name) == "Audition 3.0";
}

// ---- What the session holds ---------------------------------------------------

struct PlannedClip {
  int32_t id;
  std::size_t track;
  std::size_t file;
  int32_t start;
  int32_t length;
  int32_t sourceIn;
  bool flagged;  // locked and muted
  bool faded;
  bool enveloped;
};

// Two clips on the first and second track, one on the third; none overlap.
const PlannedClip kPlan[] = {
    {1, 0, 0, 0, 20000, 300, false, false, true},
    {2, 1, 1, 44100, 22050, 0, false, true, false},
    {3, 2, 0, 88200, 10000, 1000, false, false, false},
    {4, 0, 1, 30000, 5000, 0, false, false, false},
    {5, 1, 0, 70000, 8000, 0, true, false, false},
};

// The group and the loop of each clip of the plan, in its order.
struct ClipMarks {
  int32_t group;  // 0: none
  bool looped;
};
using Marks = std::span<const ClipMarks, std::size(kPlan)>;
// The rich session: the third clip is grouped and looped.
const ClipMarks kRichMarks[] = {{0, false}, {0, false}, {1, true}, {0, false}, {0, false}};
// Two groups, each of clips on the first and the second track; the second
// and the fourth clip are looped.
const ClipMarks kGroupedMarks[] = {{1, false}, {1, true}, {0, false}, {2, true}, {2, false}};
// The video block stands between the second and the third block.
constexpr std::size_t kVideoBlockBefore = 2;

const std::array<const char*, 3> kTrackNames = {"Drums", "Bass", "Vox"};
const std::array<const char*, 2> kFilePaths = {"C:\\Session\\drums.wav", "C:\\Session\\bass.wav"};
constexpr const char* kVideoPath = "C:\\Session\\picture.avi";
constexpr int32_t kFileLength = 441000;

// The colours the blocks store (the "blk2" records theirs apart), by the
// block's place in the plan.
int32_t blockColourOf(std::size_t index) {
  return 20 * static_cast<int32_t>(index + 1);
}
uint8_t block2ColourOf(std::size_t index) {
  return static_cast<uint8_t>(30 * (index + 1));
}
constexpr int32_t kDefaultColour = 112;

// The colour a clip keeps: Cool Edit 2000 from its colour records, Cool Edit
// Pro 1.2 none of its own, Cool Edit Pro 2.00 none at all, the others the one
// their block (or, for Cool Edit Pro 2.1, its "bk20" twin) stores.
int32_t keptColourOf(const Traits& t, std::size_t index) {
  switch (t.blocks) {
    case Blocks::InputLayout:
      return block2ColourOf(index);
    case Blocks::FileLayout:
      return kDefaultColour;
    case Blocks::Block20:
      return 0;
    default:
      return blockColourOf(index);
  }
}

const BlockFadeRecord kStoredFade{1000, 2000, 1, 2, 1, 0};
const BlockFadeRecord kNoFade{0, 0, 19, 19, 0, 0};

// The envelope of the first clip, as the model holds it.
const RichEnvelopePoint kEnvelope[] = {{1, 0, 1.0}, {1, 10000, 0.5}, {2, 5000, -0.25}};

// Audition 2.0 and 3.0 store clip ids in the range the model keeps as it is;
// the older versions store small ones, which the read raises (and the loops
// and envelopes that name them with them).
int32_t clipIdOf(const Traits& t, const PlannedClip& c) {
  return t.trackObjects ? 100000 + c.id : c.id;
}
int32_t videoClipIdOf() {
  return 100009;
}

int32_t fileIdOf(const Traits& t, std::size_t file) {
  return (isAudition30(t) ? 100001 : 1) + static_cast<int32_t>(file);
}
int32_t videoFileIdOf() {
  return 100003;
}

// The id a track list stores for track index t (0-based).
int32_t storedTrackIdOf(const Traits& t, std::size_t track) {
  const auto n = static_cast<int32_t>(track);
  if (t.trackObjects) return 10001 + n;
  if (isAudition15(t)) return 5 + n;  // apart from the places, which the blocks name
  return 1 + n;
}
// What a block stores for its track: Audition 1.5 the track's place in the list.
int32_t blockTrackIdOf(const Traits& t, std::size_t track) {
  return isAudition15(t) ? static_cast<int32_t>(track) + 1 : storedTrackIdOf(t, track);
}
int32_t busIdOf() {
  return 10004;
}

// ---- Chunks ---------------------------------------------------------------------

std::string headerData(const Traits& t) {
  std::string data = HeaderChunkData(kSampleRate, 0.8, 0);
  data.resize(400, '\0');
  const std::string timeFormat = Bytes().i16(0).str();
  const std::string scale = Bytes().f64(t.envelopeScale).str();
  data.replace(kTimeFormatOffset - kHeaderDataOffset, timeFormat.size(), timeFormat);
  data.replace(kEnvelopeScaleOffset - kHeaderDataOffset, scale.size(), scale);
  return data;
}

std::string fileListData(const Traits& t) {
  std::string entries;
  const auto audio = [&](std::size_t f) {
    return t.newerFileList ? NewerFileListEntry("wav ", fileIdOf(t, f), kFilePaths[f], kFileLength)
                           : OlderFileListEntry("wav ", fileIdOf(t, f), kFilePaths[f]);
  };
  entries += audio(0);
  if (isAudition30(t)) entries += NewerFileListEntry("VDEO", videoFileIdOf(), kVideoPath, 0);
  entries += audio(1);
  entries += FileListEndMarker();
  return FileListData(entries);
}

std::string trksData(const Traits& t) {
  std::vector<TrksRecordLayout> records;
  for (std::size_t i = 0; i < kTrackNames.size(); ++i) {
    TrksRecordLayout r;
    r.name = kTrackNames[i];
    r.left = 1.0;
    r.right = 0.5;
    r.storedId = storedTrackIdOf(t, i);
    records.push_back(r);
  }
  return TrksChunkData(t.name, records);
}

// The first track's effects: one through its template, one that nothing
// names, one from the fallback list with a plug-in state.
constexpr const char* kPluginState = "1, AB, 0, 0, 0, 0, 0";

std::string effectRackData() {
  const auto path = [](const std::string& name) {
    const std::string half = "DirectX\\" + name;
    return half + std::string(half.size(), '~');
  };
  EffectParamLayout gain;
  gain.name = "Gain Left to Left";
  gain.keyframes = {{0, 0.2}, {22050, 0.8}};
  gain.value = 0.49;
  return EffectRackBytes({{path("Channel Mixer"), "", {gain}, {}},
                          {path("Nobody Knows This"), "", {}, {}},
                          {path("Hard Limiting"), kPluginState, {}, {}}})
      .str();
}

std::string trackEffectsData() {
  return TrackEffectsChunkData({{1,
                                 {{"Effects\\Channel Mixer", "1,0,-1,1,"},
                                  {"Effects\\Nobody Knows This", ""},
                                  {"Effects\\Hard Limiting", kPluginState}},
                                 ""}})
      .str();
}

std::string tracksObjectData(const Traits& t) {
  std::vector<Bytes> objects;
  if (isAudition30(t)) objects.push_back(ShortObjectBytes(kVideoTrack, "Video"));
  TrackObjectLayout master;
  master.id = kMasterId;
  master.name = "Master";
  objects.push_back(TrackObjectBytes(master));
  for (std::size_t i = 0; i < kTrackNames.size(); ++i) {
    TrackObjectLayout track;
    track.id = storedTrackIdOf(t, i);
    track.name = kTrackNames[i];
    track.properties[10] = 80;  // height
    track.integers[4] = 1;      // automation mode
    if (i == 2) track.outputBus = kBusNumber;
    if (i == 0) track.effectRack = effectRackData();
    track.volume = {{0, 0.9}};
    objects.push_back(TrackObjectBytes(track));
  }
  TrackObjectLayout bus;
  bus.id = busIdOf();
  bus.name = "Bus A";
  bus.integers[3] = kBusNumber;  // the object is itself a bus
  objects.push_back(TrackObjectBytes(bus));
  return TracksChunkData(static_cast<int32_t>(objects.size()), objects);
}

BlockRecord72 block72Of(const Traits& t, const PlannedClip& c, std::size_t index, int32_t group) {
  BlockRecord72 b;
  b.ClipId = clipIdOf(t, c);
  b.FileId = fileIdOf(t, c.file);
  b.GainLeft = b.GainRight = 0.5;
  b.Start = c.start;
  b.Length = c.length;
  b.SourceIn = c.sourceIn;
  b.Flags = c.flagged ? 6 : 0;
  b.TrackId = blockTrackIdOf(t, c.track);
  b.GroupId = group;
  b.Colour = blockColourOf(index);
  return b;
}

BlockRecord blockOf(const Traits& t, const PlannedClip& c, int32_t group) {
  BlockRecord b;
  b.GainLeft = b.GainRight = 0.5;
  b.Start = c.start;
  b.Length = c.length;
  b.ClipId = clipIdOf(t, c);
  b.Flags = c.flagged ? 6 : 0;
  b.FileId = fileIdOf(t, c.file);
  b.TrackId = blockTrackIdOf(t, c.track);
  b.GroupId = group;
  // The stored layout keeps two source offsets; Cool Edit Pro 2.1 uses the
  // second, so the first holds something else.
  b.SourceIn = t.blocks == Blocks::Block20AndBlk ? c.sourceIn + 7 : c.sourceIn;
  b.SourceIn2 = c.sourceIn;
  return b;
}

std::string videoBlockBytes() {
  BlockRecord72 b;
  b.ClipId = videoClipIdOf();
  b.FileId = videoFileIdOf();
  b.GainLeft = b.GainRight = 1.0;
  b.Length = kFileLength;
  b.TrackId = kVideoTrack;
  return StoredBlock72Bytes(b) + std::string(kVideoTailLength, '\0');
}

void addBlockChunks(SessionBuilder& file, const Traits& t, Marks marks) {
  const auto n = static_cast<int32_t>(std::size(kPlan));
  std::string bk20, bk25, layoutA, layoutB, layoutC, blk2;
  for (std::size_t i = 0; i < std::size(kPlan); ++i) {
    const PlannedClip& c = kPlan[i];
    if (t.blocks == Blocks::Block25Fades && i == kVideoBlockBefore) bk25 += videoBlockBytes();
    const int32_t group = marks[i].group;
    bk20 += Block20RecordBytes(block72Of(t, c, i, group));
    bk25 += StoredBlock72Bytes(block72Of(t, c, i, group));
    if (t.blocks == Blocks::Block25Fades)
      bk25 += BlockFadeRecordBytes(c.faded ? kStoredFade : kNoFade);
    layoutA += BlockFileRecordBytes(blockOf(t, c, group));
    layoutB += BlockInputRecordBytes(blockOf(t, c, group));
    layoutC += StoredBlockRecordBytes(blockOf(t, c, group));
    blk2 += Block2RecordBytes(clipIdOf(t, c), block2ColourOf(i));
  }
  switch (t.blocks) {
    case Blocks::InputLayout:
      file.chunk("blk ", BlockChunkData(n, layoutB)).chunk("blk2", BlockChunkData(n, blk2));
      break;
    case Blocks::FileLayout:
      file.chunk("blk ", BlockChunkData(n, layoutA));
      break;
    case Blocks::Block20:
      // One block more than "bk20": were they the clips' source, these would
      // win. Only their groups are read.
      file.chunk("bk20", Block20ChunkData(n, bk20))
          .chunk("blk ", BlockChunkData(n + 1, layoutC + layoutC.substr(0, 88)));
      break;
    case Blocks::Block20AndBlk:
      file.chunk("bk20", Block20ChunkData(n, bk20)).chunk("blk ", BlockChunkData(n, layoutC));
      break;
    case Blocks::Block20And88:
      file.chunk("bk20", Block20ChunkData(n, bk20))
          .chunk("bk25", Block25ChunkData(n, kVideoTailOffset, layoutC, true));
      break;
    case Blocks::Block25:
      file.chunk("bk25", Block25ChunkData(n, kVideoTailOffset, bk25));
      break;
    case Blocks::Block25Fades:
      file.chunk("bk25", Block25ChunkData(n + 1, kVideoTailOffset, bk25));
      break;
  }
}

// The envelope of the first clip, in the positions and values the file stores.
std::vector<RichEnvelopePoint> storedEnvelope(const Traits& t) {
  std::vector<RichEnvelopePoint> points;
  for (RichEnvelopePoint p : kEnvelope) {
    if (t.positionsFromSource) p.position += kPlan[0].sourceIn;
    if (p.kind == 1) p.value /= t.envelopeScale;
    points.push_back(p);
  }
  return points;
}

std::string envelope20Data(const Traits& t) {
  Bytes volume, pan;
  int32_t volumeCount = 0;
  int32_t panCount = 0;
  for (const RichEnvelopePoint& p : storedEnvelope(t)) {
    (p.kind == 1 ? volume : pan).i32(p.position).f64(p.value);
    ++(p.kind == 1 ? volumeCount : panCount);
  }
  return Bytes()
      .i32(1)
      .i32(0)
      .i32(0)
      .i32(clipIdOf(t, kPlan[0]))
      .i32(2)
      .i32(volumeCount)
      .i32(1)
      .i32(0)
      .append(volume)
      .i32(panCount)
      .i32(2)
      .i32(0)
      .append(pan)
      .str();
}

std::string envelopeData(const Traits& t) {
  Bytes volume, pan;
  int32_t volumeCount = 0;
  int32_t panCount = 0;
  for (const RichEnvelopePoint& p : storedEnvelope(t)) {
    (p.kind == 1 ? volume : pan).i32(p.position).i32(0).f64(p.value).i32(0).i32(0);
    ++(p.kind == 1 ? volumeCount : panCount);
  }
  return Bytes()
      .i32(1)
      .i32(0)
      .i32(clipIdOf(t, kPlan[0]))
      .i32(volumeCount)
      .i32(panCount)
      .append(volume)
      .append(pan)
      .str();
}

const RichMarker kMarkers[] = {{"Intro", "count-in", 0, 0}, {"Verse", "first verse", 44100, 22050}};

std::string cuesData(const Traits& t) {
  Bytes b;
  b.i32(static_cast<int32_t>(std::size(kMarkers)));
  for (const RichMarker& m : kMarkers) {
    b.i32(m.start).i32(m.length).i16(0).i16(0).zText(m.name);
    if (t.typedCues) b.text(m.length > 0 ? "rgn " : "cue ");
    b.zText(m.description);
  }
  return b.str();
}

// The group numbers the clips name, in ascending order.
std::vector<int32_t> groupIdsOf(Marks marks) {
  std::set<int32_t> ids;
  for (const ClipMarks& m : marks) {
    if (m.group != 0) ids.insert(m.group);
  }
  return {ids.begin(), ids.end()};
}

std::string groupsData(const std::vector<int32_t>& groupIds) {
  Bytes b;
  b.i32(static_cast<int32_t>(groupIds.size()));
  for (const int32_t id : groupIds) b.i32(id).i32(1).i32(0).i32(0);
  return b.str();
}

// Cool Edit Pro 2.00: the count and the looped clips' ids; the Audition
// versions: the count and a record per looped clip.
std::string loopData(const Traits& t, Marks marks) {
  Bytes ids, records;
  int32_t count = 0;
  for (std::size_t i = 0; i < std::size(kPlan); ++i) {
    if (!marks[i].looped) continue;
    const PlannedClip& c = kPlan[i];
    ++count;
    ids.i32(clipIdOf(t, c));
    records.i32(clipIdOf(t, c)).zeros(36).i32(c.length).zeros(132);
  }
  return Bytes().i32(count).append(isCoolEditPro200(t) ? ids : records).str();
}

std::string tempoData() {
  return Bytes().f64(98.5).i32(3).i32(8).zeros(16).i32(4).str();
}

std::string viewStateData() {
  return Bytes().zeros(32).i32(1000).i32(5000).zeros(8).str();
}

std::string metronomeData() {
  const std::string pattern("1 3 3\0", 6);
  return Bytes()
      .zeros(40)
      .i32(1)
      .i32(0)
      .i32(0)
      .i32(static_cast<int32_t>(pattern.size()))
      .text(pattern)
      .i32(0)
      .str();
}

}  // namespace

const std::vector<std::string>& SessionVersions() {
  static const std::vector<std::string> versions = [] {
    std::vector<std::string> v;
    for (const Traits& t : kTraits) v.emplace_back(t.name);
    return v;
  }();
  return versions;
}

namespace {

RichSession buildSession(std::string_view version, SessionForm form, Marks marks) {
  const Traits& t = traitsOf(version);
  const std::vector<int32_t> groupIds = groupIdsOf(marks);

  SessionBuilder file;
  file.sizedForm(form == SessionForm::Sized);
  file.chunk("hdr ", headerData(t)).version(t.name);
  file.chunk("stat", viewStateData()).chunk("tmpo", tempoData()).chunk("mtro", metronomeData());
  file.chunk("LIST", fileListData(t));
  file.chunk(t.trackObjects ? "TRKS" : "trks", t.trackObjects ? tracksObjectData(t) : trksData(t));
  if (!t.trackObjects) file.chunk("tkfx", trackEffectsData());
  addBlockChunks(file, t, marks);
  file.chunk(t.oldEnvelopes ? "envp" : "ep20",
             t.oldEnvelopes ? envelopeData(t) : envelope20Data(t));
  file.chunk("grps", groupsData(groupIds));
  if (t.readsLoops) file.chunk("loop", loopData(t, marks));
  file.chunk("cues", cuesData(t));

  RichSession s;
  s.version = t.name;
  s.bytes = file.bytes();
  for (const char* name : kTrackNames) s.trackNames.emplace_back(name);
  if (t.trackObjects) {
    s.busName = "Bus A";
    s.masterName = "Master";
    s.trackIntoBus = 2;
  }
  for (const char* path : kFilePaths) s.audioFiles.emplace_back(path);
  if (isAudition30(t)) s.videoFile = kVideoPath;
  for (std::size_t i = 0; i < std::size(kPlan); ++i) {
    const PlannedClip& c = kPlan[i];
    RichClip clip;
    clip.storedId = clipIdOf(t, c);
    clip.track = c.track;
    clip.file = c.file;
    clip.start = c.start;
    clip.length = c.length;
    clip.sourceIn = c.sourceIn;
    clip.lockedAndMuted = c.flagged && t.storesFlags;
    clip.colour = keptColourOf(t, i);
    if (c.faded && t.blocks == Blocks::Block25Fades) {
      clip.fadeInLength = kStoredFade.FadeInLength;
      clip.fadeOutLength = kStoredFade.FadeOutLength;
    }
    clip.groupId = marks[i].group;
    clip.looped = marks[i].looped && t.readsLoops;
    if (c.enveloped) clip.envelope.assign(std::begin(kEnvelope), std::end(kEnvelope));
    s.clips.push_back(clip);
  }
  s.groupIds = groupIds;
  s.markers.assign(std::begin(kMarkers), std::end(kMarkers));
  s.tempo = t.readsTempo ? 98.5 : 0;
  s.effectNames = {"Channel Mixer", "Hard Limiting"};
  s.effectState = "AQ==";
  // The Channel Mixer's record of "Gain Left to Left" has no new name: the
  // document writes no such parameter, so its keyframes are not kept.
  s.effectKeyframes = 0;
  return s;
}

}  // namespace

RichSession BuildRichSession(std::string_view version, SessionForm form) {
  return buildSession(version, form, Marks(kRichMarks));
}

RichSession BuildGroupedSession(std::string_view version) {
  return buildSession(version, SessionForm::Saved, Marks(kGroupedMarks));
}

std::string WithFileListBeforeVersion(const std::string& session) {
  const std::size_t list = session.find("LISTFILE");
  const std::size_t vers = session.find("vers");
  if (list == std::string::npos || vers == std::string::npos || vers > list) {
    throw std::invalid_argument("no saved file list after the version chunk");
  }
  int32_t length = 0;
  std::memcpy(&length, session.data() + list + 8, 4);
  const std::size_t chunk = 8 + 4 + static_cast<std::size_t>(length);
  std::string moved = session;
  moved.erase(list, chunk);
  moved.insert(vers, session.substr(list, chunk));
  return moved;
}

std::string WithChunkData(const std::string& session, std::string_view id,
                          const std::optional<std::string>& data) {
  const auto i32At = [&session](std::size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, session.data() + offset, 4);
    return value;
  };
  std::size_t pos = 12;  // after the magic and S
  std::size_t length = 0;
  for (; pos + 8 <= session.size(); pos += length) {
    // A saved file list holds "FILE" where the size would stand, then its length.
    const bool savedList = session.compare(pos, 8, "LISTFILE") == 0;
    length = savedList ? 12 + static_cast<std::size_t>(i32At(pos + 8))
                       : 8 + static_cast<std::size_t>(i32At(pos + 4));
    if (session.compare(pos, 4, id) == 0) break;
  }
  if (pos + 8 > session.size()) length = 0;
  const std::string chunk =
      data ? Bytes().text(id).i32(static_cast<int32_t>(data->size())).text(*data).str()
           : std::string();
  std::string result = session;
  result.replace(std::min(pos, session.size()), length, chunk);
  const int32_t containerSize =
      i32At(8) + static_cast<int32_t>(chunk.size()) - static_cast<int32_t>(length);
  std::memcpy(result.data() + 8, &containerSize, 4);
  return result;
}

std::string VersionTestName(std::string_view version) {
  std::string name;
  for (const char c : version) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

std::string RichSessionBytes(std::string_view version, SessionForm form) {
  return BuildRichSession(version, form).bytes;
}

}  // namespace karvel::testing
