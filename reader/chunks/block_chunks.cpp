// The clip block chunks: "blk ", "bk20", "bk25" and the Cool Edit 2000 colour
// chunk "blk2". Each reader empties its own tables first, so the last chunk of
// a kind wins, and leaves the walk at the end of the chunk whatever its
// records consumed. Counts are checked against the chunk before any record is
// read, so a hostile count fails at once instead of reading record by record.

#include <cstdint>
#include <string>

#include "reader/chunk_readers.h"
#include "reader/chunks/block_gains.h"
#include "reader/chunks/block_records.h"
#include "reader/version.h"

namespace karvel {

namespace {

// Audition 1.5 blocks name their track by its place in the track list read so
// far. Element 0 is the table's empty row: index 0 gives id 0, as it always has.
int32_t trackIdAtIndex(const SessionModel& model, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) > model.RawTrackList.count()) {
    throw ReadError("a block names track " + std::to_string(index) + " of a track list of " +
                    std::to_string(model.RawTrackList.count()));
  }
  return model.RawTrackList[static_cast<std::size_t>(index)].Id;
}

bool isVideoBlock(const std::string& v, const BlockRecord72& b) {
  return IsAudition30(v) && b.TrackId == kVideoTrackId;
}

// Audition 2.0 blocks of these tracks carry a trailing run of RunLength bytes.
bool hasTrailingRun(const std::string& v, const BlockRecord72& b) {
  return IsAudition20(v) && b.TrackId >= 250000 && b.TrackId <= 259999;
}

GainRule block25GainRule(const std::string& v) {
  return IsAudition15(v) ? GainRule::A : GainRule::C;
}

GainRule storedBlockGainRule(const std::string& v) {
  return (IsCoolEditPro20(v) || IsCoolEditPro21(v) || IsAudition15(v)) ? GainRule::A : GainRule::C;
}

// "blk " layout A: Cool Edit Pro 1.2 (1.2a included) and Audition 1.0.
bool usesBlockFileLayout(const std::string& v) {
  return IsCoolEditPro12(v) || IsAudition10(v);
}
// Layout B. The rule names Cool Edit Pro 1.2a too, but layout A takes it first.
bool usesBlockInputLayout(const std::string& v) {
  return IsCoolEdit2000(v);
}
// Layout C keeps a second source offset that these versions use.
bool usesSecondSourceIn(const std::string& v) {
  return IsCoolEditPro20(v) || IsCoolEditPro21(v);
}

}  // namespace

void ReadBlock2Chunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  SessionModel& model = ctx.model;
  model.Block20List.clear();
  if (size <= 0) return;
  Cursor chunk = ChunkData(ctx, pos, size);
  const int32_t count = chunk.i32();
  if (count >= 1) {
    chunk.requireRecords(count, kBlock2Size, "colour records");
    // A chunk with records replaces the colours; one without leaves them.
    model.Block2List.resize(static_cast<std::size_t>(count));
    for (int32_t i = 1; i <= count; ++i) model.Block2List[i] = ReadBlock2Record(chunk);
  }
  pos += size;
}

void ReadBlock20Chunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  SessionModel& model = ctx.model;
  model.Block20List.clear();
  if (size <= 0) return;
  Cursor chunk = ChunkData(ctx, pos, size);
  const int32_t count = chunk.i32();
  chunk.skip(4);
  if (count >= 1) {
    chunk.requireRecords(count, kBlock72Size, "blocks");
    model.Block20List.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 1; i <= count; ++i) {
      BlockRecord72 b = ReadBlock20Record(chunk);
      EqualiseBlockGains(b.GainLeft, b.GainRight, GainRule::A);
      model.Block20List.append(b);
    }
  }
  pos += size;
}

void ReadBlock25Chunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  SessionModel& model = ctx.model;
  const std::string& v = model.SessionVersion;
  model.Block25List.clear();
  model.BlockFadeList.clear();
  if (size <= 0) return;
  Cursor chunk = ChunkData(ctx, pos, size);
  const int32_t count = chunk.i32();
  const int32_t videoTailOffset = chunk.i32();
  if (IsAudition10(v)) chunk.skip(4);

  if (count >= 1 && IsAudition10(v)) {
    // Audition 1.0 takes its clips from "bk20" and "blk "; these records are
    // consumed but add no rows, since rows without a block would take the
    // place of the real clips in the clip build.
    chunk.requireRecords(count, kBlockLayoutSize, "blocks");
  } else if (count >= 1) {
    chunk.requireRecords(count, kBlock72Size, "blocks");
    model.Block25List.reserve(static_cast<std::size_t>(count));
    if (IsAudition30(v)) model.BlockFadeList.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 1; i <= count; ++i) {
      const int64_t start = chunk.pos();
      BlockRecord72 b = ReadStoredBlock72(chunk);
      EqualiseBlockGains(b.GainLeft, b.GainRight, block25GainRule(v));
      if (isVideoBlock(v, b)) {
        // The video block's tail ends 522 bytes past the offset the head gives.
        const int64_t next = start + int64_t{videoTailOffset} + 522;
        if (next < chunk.pos()) throw ReadError("a video block ends before its own record");
        chunk.seek(next);
      } else if (hasTrailingRun(v, b)) {
        chunk.skip(b.RunLength);
      }
      if (IsAudition15(v)) b.TrackId = trackIdAtIndex(model, b.TrackId);
      model.Block25List.append(b);
      if (IsAudition30(v) && !isVideoBlock(v, b)) {
        // Fades keep their block's index; the video block's index has none.
        model.BlockFadeList.resize(static_cast<std::size_t>(i));
        model.BlockFadeList[static_cast<std::size_t>(i)] = ReadBlockFadeRecord(chunk);
      }
    }
  }
  pos += size;
}

void ReadBlockChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  SessionModel& model = ctx.model;
  const std::string& v = model.SessionVersion;
  model.BlockList.clear();
  if (size <= 0) return;
  Cursor chunk = ChunkData(ctx, pos, size);
  const int32_t count = chunk.i32();
  if (count >= 1) {
    chunk.requireRecords(count, kBlockLayoutSize, "blocks");
    model.BlockList.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 1; i <= count; ++i) {
      BlockRecord b;
      if (usesBlockFileLayout(v)) {
        // Layout A's gains are taken as stored: its pair is never equalised.
        b = ReadBlockFileRecord(chunk);
      } else if (usesBlockInputLayout(v)) {
        b = ReadBlockInputRecord(chunk);
        EqualiseBlockGains(b.GainLeft, b.GainRight, GainRule::A);
      } else {
        b = ReadStoredBlockRecord(chunk);
        if (usesSecondSourceIn(v)) b.SourceIn = b.SourceIn2;
        EqualiseBlockGains(b.GainLeft, b.GainRight, storedBlockGainRule(v));
        if (IsAudition15(v)) b.TrackId = trackIdAtIndex(model, b.TrackId);
      }
      model.BlockList.append(b);
    }
  }
  pos += size;
}

void ReadBlockGroupsChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  SessionModel& model = ctx.model;
  model.BlockGroupList.clear();
  // Sessions of this kind were converted without this chunk, so one whose
  // count does not fit is passed over rather than refused.
  Cursor chunk = ChunkData(ctx, pos, size);
  const int32_t count = chunk.remaining() >= 4 ? chunk.i32() : 0;
  if (count >= 1 && int64_t{count} * kBlockLayoutSize <= chunk.remaining()) {
    model.BlockGroupList.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 1; i <= count; ++i) model.BlockGroupList.append(ReadBlockGroup(chunk));
  }
  pos += size;
}

}  // namespace karvel
