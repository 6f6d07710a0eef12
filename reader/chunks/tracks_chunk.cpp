// The track list chunk: "trks" (fixed records with 8-bit names) and "TRKS"
// (track objects with sections, sends and an effect rack).
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/hooks.h"
#include "platform/library_binder.h"
#include "reader/chunks/track_objects.h"
#include "reader/text_helpers.h"
#include "reader/version.h"

namespace karvel {

namespace {

constexpr int32_t kSkippedKindFirst = 250000;
constexpr int32_t kSkippedKindLast = 259999;
constexpr int32_t kBusNumberEnd = 30000;
constexpr uint8_t kNoOutputByte = 255;

// The smallest object: a short one with an empty name.
constexpr int64_t kMinObjectBytes = 24;

// The values of the track being read. A step that is passed over leaves its
// fields as they were: cleared for the track, except Height, PostFader,
// AutomationMode and the id, which keep the previous track's values.
struct TrackValues {
  std::string name;
  int32_t id = 0;
  double left = 1.0;
  double right = 1.0;
  int32_t mode = 0;
  int32_t solo = 0;
  double pan = 0;
  int32_t busNumber = 0;
  int32_t outputBus = 0;
  int32_t phase = 0;
  int32_t height = 66;
  int32_t postFader = 0;
  int32_t automationMode = 1;

  void clearForTrack() {
    name.clear();
    left = right = 1.0;
    mode = solo = 0;
    pan = 0;
    busNumber = outputBus = 0;
    phase = 0;
  }
};

void AppendTrack(ChunkContext& ctx, const TrackValues& v) {
  TrackRecord& r = ctx.model.RawTrackList.append();
  r.Name.assign(v.name, TextCharset(ctx.options));
  r.Id = v.id;
  // GainA holds the larger level; equal levels or a NaN keep file order.
  const bool swap = v.right > v.left;
  r.GainA = swap ? v.right : v.left;
  r.GainB = swap ? v.left : v.right;
  r.BusNumber = v.busNumber;
  r.OutputBus = v.outputBus;
  r.Height = v.height;
  r.Pan = v.pan;
  r.PhaseInverted = v.phase;
  r.PostFader = v.postFader;
  r.AutomationMode = v.automationMode;
  r.Mode = v.mode;
  r.SoloDigit = v.solo;
}

// The versions whose track list has a second integer after the count
// (Audition 2.0 and 3.0 among the supported ones).
bool HasSecondCountWord(std::string_view v) {
  return !(IsCoolEdit2000(v) || IsCoolEditPro12(v) || IsCoolEditPro12a(v) || IsCoolEditPro200(v) ||
           IsCoolEditPro21(v) || IsAudition10(v) || IsAudition15(v));
}

// The first decimal digit of a byte's value (10 to 19 give 1, 255 gives 2).
int32_t FirstDigit(uint8_t b) {
  int32_t v = b;
  while (v >= 10) v /= 10;
  return v;
}

// ---- "trks" ---------------------------------------------------------------------

constexpr int64_t kTrksNameAt = 20;
constexpr int64_t kTrksCheckIdAt = 36;  // from the name
constexpr int64_t kTrksOutputAt = 73;
constexpr int64_t kTrksIdAt = 76;

struct TrksLayout {
  int64_t stride;  // from the record's first byte to the next record's
  bool hasOutputAndId;
};

TrksLayout TrksLayoutFor(std::string_view v) {
  if (IsCoolEdit2000(v) || IsCoolEditPro12(v) || IsCoolEditPro12a(v))
    return {kTrksNameAt + 52, false};
  if (IsCoolEditPro200(v)) return {kTrksNameAt + 76, false};
  if (IsCoolEditPro21(v) || IsAudition10(v)) return {kTrksNameAt + 84, true};
  return {kTrksNameAt + 132, true};
}

void ReadTrksRecords(ChunkContext& ctx, int64_t pos, int32_t size) {
  Cursor chunk = ChunkData(ctx, pos, size);
  const std::string& version = ctx.model.SessionVersion;
  const int32_t storedCount = chunk.i32();
  if (HasSecondCountWord(version)) chunk.skip(4);
  const TrksLayout layout = TrksLayoutFor(version);
  // A count beyond the records the chunk holds (a damaged file) reads the
  // whole records there are and keeps them.
  const int32_t count = WholeRecordsUpTo(chunk, storedCount, layout.stride);

  // Every record is read before the first id is handed out, so that the id a
  // sharer gets is none that a later record stores.
  std::vector<TrackValues> tracks;
  std::unordered_set<int32_t> storedIds;
  TrackValues v;
  for (int32_t i = 1; i <= count; ++i) {
    v.clearForTrack();
    Cursor record = chunk.take(layout.stride);
    const int64_t s = record.pos() + kTrksNameAt;
    v.left = record.f64();
    v.right = record.f64();
    v.mode = record.i32();
    v.name = record.zeroEnded();  // stops at the record's end
    v.id = i;
    if (layout.hasOutputAndId) {
      record.seek(s + kTrksOutputAt);
      const uint8_t output = record.u8();
      if (output != kNoOutputByte) v.outputBus = kBusNumberBase + output;
      record.seek(s + kTrksIdAt);
      v.id = record.i32();
      if (IsAudition15(version) && v.id != i) {
        record.seek(s + kTrksCheckIdAt);
        if (record.i32() == i) v.id = i;
      }
    }
    storedIds.insert(v.id);
    tracks.push_back(v);
  }
  TrackIdClaims ids(std::move(storedIds));
  for (TrackValues& track : tracks) {
    track.id = ids.claim(track.id, SharedTrackIdCeiling(version));
    double volume = 0;
    lib::LeftRightToPanVolA_Old(track.left, track.right, track.pan, volume);
    AppendTrack(ctx, track);
    ProcessPendingEvents();
  }
}

// ---- "TRKS" ---------------------------------------------------------------------

bool IsSkippedKind(int32_t kind) {
  return kind >= kSkippedKindFirst && kind <= kSkippedKindLast;
}

void AppendVideoTrack(ChunkContext& ctx, const std::string& name) {
  TrackRecord& r = ctx.model.RawTrackList.append();
  r.Name.assign(name, TextCharset(ctx.options));
  r.Id = kVideoTrackId;
  r.GainA = r.GainB = 1.0;
  r.OutputBus = kMasterTrackId;
}

// One ordinary object being read: its steps share the position of the next
// read and the track's values.
struct ObjectRead {
  std::string_view charset;  // of the document's texts
  TrackListState& state;
  TrackObject object;
  TrackValues& v;
  int64_t p = 0;
};

// The object head after the size and the track record's own fields.
void ReadRecordFields(ObjectRead& r) {
  TrackValues& v = r.v;
  RunTrackStep(r.state, [&] {
    Cursor c = ObjectCursor(r.object, r.p);
    v.id = c.i32();
    r.p = c.pos();
  });
  SessionModel& model = r.object.model;
  const std::string& version = model.SessionVersion;
  const bool storedVideoId = GivesVideoTrackId(v.id, version);
  const bool storedZeroId =
      r.state.holdsDocumentVideoTrackId && v.id == StoredDocumentVideoTrackId(version);
  v.id = r.state.trackIds.claim(v.id, SharedTrackIdCeiling(version));
  // The record keeps the stored id (the track build raises it); the rows read
  // from the object take the id the track will carry.
  r.object.id = SessionTrackId(v.id, version);
  if (storedVideoId && model.VideoIdTrackId == 0) model.VideoIdTrackId = r.object.id;
  if (storedZeroId && model.ZeroIdTrackId == 0) model.ZeroIdTrackId = r.object.id;
  RunTrackStep(r.state, [&] {
    Cursor c = ObjectCursor(r.object, r.p);
    v.name = ReadCountedText(c, r.charset);
    r.p = c.pos();
  });
  ProcessPendingEvents();
  RunTrackStep(r.state, [&] {
    Cursor c = ObjectCursor(r.object, r.p);
    const std::string bytes = c.bytes(16);  // P1 solo, P5 mode, P11 height
    v.solo = FirstDigit(static_cast<uint8_t>(bytes[0]));
    v.mode = FirstDigit(static_cast<uint8_t>(bytes[4]));
    v.height = static_cast<uint8_t>(bytes[10]);
    r.p = c.pos();
  });
  RunTrackStep(r.state, [&] {
    Cursor c = ObjectCursor(r.object, r.p);
    int32_t l[8];
    for (int32_t& x : l) x = c.i32();
    v.busNumber = (l[3] > kBusNumberBase && l[3] < kBusNumberEnd) ? l[3] : 0;
    v.automationMode = l[4];
    r.p = c.pos();
  });
  RunTrackStep(r.state, [&] {
    Cursor c = ObjectCursor(r.object, r.p);
    SkipCountedText(c);
    c.skip(4);
    SkipCountedText(c);
    SkipCountedText(c);
    const int32_t output = c.i32();
    SkipCountedText(c);
    v.outputBus = (output >= kBusNumberBase && output <= kBusNumberEnd) ? output : 0;
    r.p = c.pos();
  });
  RunTrackStep(r.state, [&] {
    Cursor c = ObjectCursor(r.object, r.p);
    c.skip(4);
    const int32_t postFader = c.i32();
    c.skip(12);
    v.postFader = postFader;
    r.p = c.pos();
  });
}

// Sections 1 to 4 and the pan component. Each section body is read within the
// section, and reading goes on at the section's end whatever the body covered.
void ReadSections(ObjectRead& r) {
  SessionModel& model = r.object.model;
  for (int k = 1; k <= 4; ++k) {
    std::size_t eqRow = 0;
    if (k == 2) {
      // One equaliser row per track object, also when its section holds nothing.
      model.TrackEQList.append().TrackId = r.object.id;
      eqRow = model.TrackEQList.count();
    }
    SectionSpan section;
    if (!RunTrackStep(r.state, [&] { section = ReadSectionHead(r.object, r.p); })) continue;
    RunTrackStep(r.state, [&] {
      switch (k) {
        case 1:
          r.v.phase = ReadPhaseSection(r.object, section);
          break;
        case 2:
          model.TrackEQList[eqRow] = ReadEqualiserSection(r.object, section);
          break;
        case 3:
          r.v.left = r.v.right = ReadVolumeSection(r.object, section);
          break;
        case 4:
          ReadMuteSection(r.object, section);
          break;
      }
    });
    r.p = section.end;
  }
  RunTrackStep(r.state, [&] {
    const PanComponent pan = ReadPanComponent(r.object, r.p);
    r.v.pan = pan.firstPan;
    r.p = pan.next;
  });
}

// The rack-mix component, then the send list at the component's end.
void ReadRackMixAndSends(ObjectRead& r) {
  RackMixSpan mix;
  if (RunTrackStep(r.state, [&] { mix = ReadRackMixHead(r.object, r.p); })) {
    RunTrackStep(r.state, [&] { ReadRackMixEntries(r.object, mix); });
    r.p = mix.end;
  }
  SendListHead sends;
  if (RunTrackStep(r.state, [&] { sends = ReadSendListHead(r.object, r.p); })) {
    r.p = sends.first;
    RunTrackStep(r.state, [&] { r.p = ReadSends(r.object, sends); });
  }
}

// Reads the ordinary track object [o, end) and appends its record.
void ReadOrdinaryObject(ChunkContext& ctx, TrackListState& state, int64_t o, int64_t end,
                        TrackValues& v) {
  ObjectRead r{TextCharset(ctx.options), state, {ctx.file, ctx.model, o, end, v.id}, v, o + 34};
  ReadRecordFields(r);
  ReadSections(r);
  ReadRackMixAndSends(r);
  RunTrackStep(state, [&] { ReadTrackEffectRack(r.object, ctx.options, state, r.p); });
  AppendTrack(ctx, v);
}

// Walks the objects of the chunk from the cursor's position on, framing each
// one as the reader reads it: a short object (the video object or one that is
// no track) by its counted name, an ordinary object by its size. The ordinary
// object after a video object belongs to the video object's step and counts
// as no object of its own, unless the video object ends the chunk. The
// framing steps run under state, so a frame that cannot be found fails the
// read, or, with failures passed over, ends the walk. The visitor sees
// kindRead() after each kind, video(name) for each video object (the cursor
// at its counted name), ordinary(start, end) for each ordinary object and
// stepDone() after each step. Returns where the next object would begin.
template <class Visitor>
int64_t WalkTrackObjects(Cursor& chunk, int32_t count, TrackListState& state, Visitor& visit) {
  int64_t at = chunk.pos();
  const auto step = [&](int32_t& i) {
    const int64_t o = at;
    int32_t kind = 0;
    if (!RunTrackStep(state, [&] {
          chunk.seek(o + 4);
          kind = chunk.i32();
        })) {
      return false;
    }
    visit.kindRead();
    if (kind == kVideoTrackId || IsSkippedKind(kind)) {
      const Cursor name = chunk;
      int64_t next = 0;
      if (!RunTrackStep(state, [&] {
            SkipCountedText(chunk);
            chunk.skip(12);
            next = chunk.pos();
          })) {
        return false;
      }
      at = next;
      if (IsSkippedKind(kind)) return true;
      visit.video(name);
      ++i;
      if (at == chunk.end()) return true;
    }
    const int64_t start = at;
    int64_t end = 0;
    if (!RunTrackStep(state, [&] {
          chunk.seek(start + 30);
          end = SkipSized(chunk, chunk.i32(), "a track object");
        })) {
      return false;
    }
    // The next object begins at this one's end, whatever its parts cover.
    at = end;
    visit.ordinary(start, end);
    return true;
  };
  for (int32_t i = 1; i <= count && at < chunk.end(); ++i) {
    const bool goOn = step(i);
    visit.stepDone();
    if (!goOn) break;
  }
  return at;
}

// What the walk finds before any object is read: the ids the ordinary
// objects store, so that an id handed to a sharer is none that a later
// object stores, and whether a video object comes, also after the objects
// whose ids it decides.
struct ObjectLookAhead {
  std::unordered_set<int32_t> stored;
  bool videoObject = false;
};

// The look-ahead passes failed framing steps over: it ends where the reading
// walk would end with failures passed over (before the switch, that walk
// fails the read there instead).
ObjectLookAhead LookAheadAtObjects(Cursor chunk, int32_t count) {
  struct Ids {
    ObjectLookAhead found;
    BinaryReader& file;
    void kindRead() {}
    void video(const Cursor&) { found.videoObject = true; }
    void ordinary(int64_t start, int64_t end) {
      if (start + 38 > end) return;  // no room for the id: the reading walk passes it over
      Cursor c(file, start, end);
      c.seek(start + 34);
      found.stored.insert(c.i32());
    }
    void stepDone() {}
  } ids{{}, chunk.file()};
  TrackListState lookAhead;
  lookAhead.skipFailures = true;
  WalkTrackObjects(chunk, count, lookAhead, ids);
  return std::move(ids.found);
}

void ReadObjectWalk(ChunkContext& ctx, int64_t& pos, int32_t size, TrackListState& state) {
  Cursor chunk = ChunkData(ctx, pos, size);
  const std::string& version = ctx.model.SessionVersion;
  const int32_t storedCount = chunk.i32();
  if (HasSecondCountWord(version)) chunk.skip(4);
  // A count beyond the objects the chunk holds ends the walk at the chunk's
  // end, keeping the tracks read.
  const int32_t count = WholeRecordsUpTo(chunk, storedCount, kMinObjectBytes);
  ObjectLookAhead ahead = LookAheadAtObjects(chunk, count);
  state.trackIds = TrackIdClaims(std::move(ahead.stored));
  // The chunk marks its video object, which alone holds the video track's id:
  // an ordinary object stored with it is a track of its own.
  state.trackIds.hold(kVideoTrackId);
  if (RaisesTrackIds(version)) state.trackIds.hold(kVideoTrackId - kTrackIdOffset);
  // The document writes that video track with id 0, which a track it writes
  // beside it must not carry too. Without a video object the id stays free.
  state.holdsDocumentVideoTrackId = ahead.videoObject;
  if (ahead.videoObject) state.trackIds.hold(StoredDocumentVideoTrackId(version));

  struct Reading {
    ChunkContext& ctx;
    TrackListState& state;
    TrackValues v;
    void kindRead() { ProcessPendingEvents(); }
    void video(Cursor name) {
      AppendVideoTrack(ctx, ReadCountedText(name, TextCharset(ctx.options)));
    }
    void ordinary(int64_t start, int64_t end) {
      v.clearForTrack();
      ReadOrdinaryObject(ctx, state, start, end, v);
    }
    void stepDone() { ProcessPendingEvents(); }
  } reading{ctx, state, {}};
  pos = WalkTrackObjects(chunk, count, state, reading);
}

}  // namespace

void ReadTracksChunkWith(ChunkContext& ctx, int64_t& pos, int32_t& size, TrackListState& state) {
  // The track list is that of the last track chunk; the other tables collect
  // the rows of every such chunk.
  ctx.model.RawTrackList.clear();
  ctx.model.VideoIdTrackId = 0;
  ctx.model.ZeroIdTrackId = 0;
  if (ctx.id == "trks") {
    ReadTrksRecords(ctx, pos, size);
    pos += size;
  } else {
    ReadObjectWalk(ctx, pos, size, state);
  }
}

void ReadTracksChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  TrackListState state;
  ReadTracksChunkWith(ctx, pos, size, state);
}

}  // namespace karvel
