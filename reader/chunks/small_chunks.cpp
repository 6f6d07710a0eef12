// The short chunks: view state, tempo, metronome, cues, clip groups, the older
// track equaliser list and clip loops. Each leaves pos at the end of its data
// whatever its records used; reads stay inside the chunk's data.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/number_format.h"
#include "reader/chunk_readers.h"
#include "reader/chunks/chunk_counts.h"
#include "reader/version.h"

namespace karvel {

namespace {

// The bytes up to the end of the last field each chunk reads: a shorter
// chunk lacks a value, a longer one is read only that far.
constexpr int64_t kViewStateSize = 40;  // the two selection values end at 40
// Tempo, beats per bar and subdivisions end at 16; the note length, at 32,
// only in a chunk of 36 bytes or more (saved chunks are often 24 or 32).
constexpr int64_t kTempoSize = 16;
constexpr int64_t kTempoSizeWithNoteLength = 36;
constexpr int64_t kMetronomeSize = 48;
constexpr int64_t kGroupEntrySize = 16;
constexpr int64_t kTrackEQEntrySize = 88;
constexpr int64_t kLoopRecordSize = 176;
constexpr int64_t kLoopedClipIdSize = 4;
// Start, Length and two unused 16-bit values; the texts may end at the
// chunk's end without their zero byte.
constexpr int64_t kCueFixedSize = 12;

// The header keeps these as 16-bit values.
int32_t sixteenBit(int32_t value, const char* what) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    throw ReadError(std::string("the ") + what + " " + std::to_string(value) +
                    " does not fit 16 bits");
  }
  return value;
}

void requireBytes(Cursor& data, int64_t n, const char* what) {
  if (data.remaining() < n) {
    throw ReadError(std::string("the ") + what + " chunk is shorter than its " + std::to_string(n) +
                    " bytes");
  }
}

// A byte count read from the file, checked before it is used.
int64_t textLength(Cursor& data, const char* what) {
  const int32_t n = data.i32();
  if (n < 0 || n > data.remaining()) {
    throw ReadError(std::string("the length of the ") + what + " does not fit in its chunk");
  }
  return n;
}

// Cool Edit 2000 stores a group's colour as a step count; the hue is 112 over
// one more than it. Computed in 64 bits so no stored value overflows.
int32_t coolEdit2000Hue(int32_t stored) {
  const int64_t steps = static_cast<int64_t>(stored) + 1;
  if (steps == 0) throw ReadError("a clip group has the hue -1, which has no colour");
  return static_cast<int32_t>(RoundHalfEven(112.0 / static_cast<double>(steps)));
}

// Cool Edit Pro 2.00 lists its looped clips: a count, then that many block
// ids. A chunk of any other size is not of this form and is passed over.
void readLoopedClipIds(ChunkContext& ctx, int64_t pos, int32_t size) {
  Cursor data = ChunkData(ctx, pos, size);
  if (data.remaining() < 4) return;
  const int32_t count = data.i32();
  if (count < 0 || int64_t{size} != 4 + kLoopedClipIdSize * int64_t{count} ||
      data.remaining() < kLoopedClipIdSize * int64_t{count}) {
    return;
  }
  for (int32_t i = 0; i < count; ++i) ctx.model.LoopList.append().ClipId = data.i32();
}

}  // namespace

void ReadStatChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  Cursor data = ChunkData(ctx, pos, size);
  requireBytes(data, kViewStateSize, "view state");
  data.skip(32);
  ctx.model.ViewState.SelectionA = data.i32();
  ctx.model.ViewState.SelectionB = data.i32();
  pos += size;
}

void ReadTempoChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  const std::string& version = ctx.model.SessionVersion;
  if (!IsAudition10(version)) {
    // Cool Edit Pro 2.00, and a chunk too short to hold one, leave the note
    // length as it was; nothing past the subdivisions is read then.
    Cursor data = ChunkData(ctx, pos, size);
    requireBytes(data, kTempoSize, "tempo");
    const bool storesNoteLength =
        !IsCoolEditPro200(version) && data.remaining() >= kTempoSizeWithNoteLength;
    const double tempo = data.f64();
    const int32_t beatsPerBar = data.i32();
    const int32_t subdivisions = sixteenBit(data.i32(), "subdivision count");
    int32_t noteLength = 0;
    if (storesNoteLength) {
      data.skip(16);
      noteLength = sixteenBit(data.i32(), "note length");
    }
    SessionHeaderRecord& header = ctx.model.SessionHeader;
    header.Tempo = tempo;
    header.BeatsPerBar = beatsPerBar;
    if (storesNoteLength) header.NoteLength = noteLength;
    header.Subdivisions = subdivisions;
  }
  pos += size;
}

void ReadCuesChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  if (size <= 0) return;
  Cursor data = ChunkData(ctx, pos, size);
  // Cool Edit Pro 1.2 and 1.2a store no type: every cue is a range.
  const bool storesType = !IsCoolEditPro12(ctx.model.SessionVersion);
  const int32_t count = RecordCount(data, data.i32(), kCueFixedSize + (storesType ? 4 : 0), "cues");
  if (count > 0) {
    // The last chunk with cues holds them all.
    Table<CueRecord>& cues = ctx.model.CueList;
    cues.clear();
    for (int32_t i = 0; i < count; ++i) {
      CueRecord& cue = cues.append();
      cue.Start = data.i32();
      cue.Length = data.i32();
      data.skip(4);
      cue.Name.assign(data.zeroEnded(), TextCharset(ctx.options));
      cue.Type = storesType ? data.i32() : FourCharCode("rgn ");
      cue.Description.assign(data.zeroEnded(), TextCharset(ctx.options));
    }
  }
  pos += size;
}

void ReadMetronomeChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  const std::string& version = ctx.model.SessionVersion;
  if (!IsCoolEditPro200(version) && !IsAudition10(version)) {
    Cursor data = ChunkData(ctx, pos, size);
    requireBytes(data, kMetronomeSize, "metronome");
    data.skip(40);
    MetronomeRecord settings;
    settings.SoundSet = data.i32();
    settings.Enabled = data.i32();
    data.skip(textLength(data, "metronome's first text"));
    std::string pattern = data.bytes(textLength(data, "metronome pattern"));
    pattern.resize(std::min(pattern.size(), pattern.find('\0')));
    ctx.model.MetronomeSettings = settings;
    ctx.model.MetronomeText = std::move(pattern);
  }
  pos += size;
}

void ReadGroupsChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  if (size > 0) {
    Cursor data = ChunkData(ctx, pos, size);
    const bool coolEdit2000 = IsCoolEdit2000(ctx.model.SessionVersion);
    const int32_t count = RecordCount(data, data.i32(), kGroupEntrySize, "clip groups");
    for (int32_t i = 0; i < count; ++i) {
      GroupRecord& group = ctx.model.GroupList.append();
      group.GroupId = data.i32();
      const int32_t hue = data.i32();
      group.Hue = coolEdit2000 ? coolEdit2000Hue(hue) : hue;
      data.skip(8);
    }
  }
  pos += size;
}

void ReadTrackEQChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  const std::string& version = ctx.model.SessionVersion;
  const bool storesList = IsCoolEditPro200(version) || IsCoolEditPro21(version) ||
                          IsAudition10(version) || IsAudition15(version);
  // An empty chunk holds no list, not even its count.
  if (storesList && size > 0) {
    Cursor data = ChunkData(ctx, pos, size);
    const int32_t count = RecordCount(data, data.i32(), kTrackEQEntrySize, "track equalisers");
    for (int32_t i = 0; i < count; ++i) {
      TrackEQRecord& eq = ctx.model.TrackEQList.append();
      eq.TrackId = data.i32();
      data.skip(4);
      eq.Band1Frequency = data.f64();
      eq.Band1Gain = data.f64();
      eq.Band5Frequency = data.f64();
      eq.Band5Gain = data.f64();
      eq.Band3Frequency = data.f64();
      eq.Band3Q = data.f64();
      eq.Band3Gain = data.f64();
      eq.Band1Q = data.f64();
      eq.Band5Q = data.f64();
      data.skip(8);
      eq.Enabled = 1;
    }
  }
  pos += size;
}

void ReadLoopChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  const std::string& version = ctx.model.SessionVersion;
  if (IsCoolEditPro200(version) && size > 0) {
    readLoopedClipIds(ctx, pos, size);
  } else if ((IsAudition15(version) || IsAudition20(version) || IsAudition30(version)) &&
             size > 0) {
    Cursor data = ChunkData(ctx, pos, size);
    const int32_t count = RecordCount(data, data.i32(), kLoopRecordSize, "clip loops");
    for (int32_t i = 0; i < count; ++i) {
      LoopRecord& loop = ctx.model.LoopList.append();
      loop.ClipId = data.i32();
      data.skip(36);
      loop.LoopLength = data.i32();
      data.skip(132);
    }
  }
  pos += size;
}

void SkipTrackFXChunk(ChunkContext&, int64_t& pos, int32_t& size) {
  pos += size;
}

}  // namespace karvel
