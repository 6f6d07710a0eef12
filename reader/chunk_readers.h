#pragma once
// The chunk readers of a session file. Every reader follows one contract: pos
// is the 1-based position of the chunk's data and size the chunk's Size; the
// reader leaves in pos the 1-based position of the next chunk header. It may
// change size; the walk does not use it afterwards. Failures are ReadError.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/binary_reader.h"
#include "platform/options.h"
#include "platform/read_error.h"
#include "reader/model.h"

namespace karvel {

// What the walk holds back of the file lists with the Unicode names chosen:
// the "LIST" chunks whose entries wait for its end, and whether a "WLST"
// chunk was read, in which case they are not used.
struct HeldBackFileLists {
  struct List {
    int64_t data = 0;     // the chunk's data position
    std::string version;  // the session version as known where it stands
  };
  std::vector<List> lists;
  bool wideListRead = false;
};

struct ChunkContext {
  BinaryReader& file;
  SessionModel& model;
  Options& options;
  std::string id;  // the chunk's four-character id
  // The walk's own; none for a reader called outside a walk, which has no
  // end to read a held-back list at.
  HeldBackFileLists* heldBack = nullptr;
};

using ChunkReader = void (*)(ChunkContext& ctx, int64_t& pos, int32_t& size);

// The read failure "chunk "<id>" <fault>", the id's bytes in their visible
// form (VisibleBytes): an id is four raw bytes of the file.
ReadError ChunkFault(const std::string& id, const std::string& fault);

// A cursor over the chunk's data: from pos, size bytes (cut at the end of the
// file; reads past it fail). A negative size is a ReadError.
Cursor ChunkData(ChunkContext& ctx, int64_t pos, int32_t size);

// Moves pos past the chunk's data.
inline void SkipChunkData(int64_t& pos, int32_t size) {
  pos += size;
}

// Small chunks.
void ReadStatChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadTempoChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadCuesChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadMetronomeChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadGroupsChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadTrackEQChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadLoopChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void SkipTrackFXChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);

// Media file lists.
void ReadFileListChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
// Where the "LIST" chunk whose data is at pos ends: past its list's length
// (size becomes that length), or the short move of an empty chunk (size 0 or
// below). A length that is negative or runs past the end of the file is a
// ReadError naming the file list. The size field of a saved list holds
// "FILE", so only the list's length says where it ends.
int64_t FileListChunkEnd(ChunkContext& ctx, int64_t pos, int32_t& size);
// At the end of the walk: the entries of the "LIST" chunks held back for the
// Unicode names, read when the file held no "WLST" after all.
void ReadHeldBackFileLists(ChunkContext& ctx, const HeldBackFileLists& heldBack);
void ReadWideFileListChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);

// Clip envelopes.
void ReadEnvelope20Chunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadEnvelopeChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);

// Tracks ("trks", "TRKS"; ctx.id tells which layout).
void ReadTracksChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);

// Clip blocks.
void ReadBlock25Chunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadBlock20Chunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadBlock2Chunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadBlockChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);
// "blk " of Cool Edit Pro 2.00: only the group each block names, by its clip
// id; the clips themselves come from "bk20".
void ReadBlockGroupsChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);

// Busses and effects.
void ReadBusChunkUnicode(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadBusChunkAnsi(ChunkContext& ctx, int64_t& pos, int32_t& size);
void ReadTrackEffectsChunk(ChunkContext& ctx, int64_t& pos, int32_t& size);

// Whether the chunk's reader takes a negative size as it takes 0, with a move
// forward of its own: "LIST" and "WLST" past their empty list, "cues", the
// envelope and the block chunks to their data.
bool MovesOnFromNegativeSize(const std::string& id);

// The reader for a chunk id under the model's current version and options;
// nullptr when the chunk is skipped.
ChunkReader FindChunkReader(const std::string& id, const SessionModel& model,
                            const Options& options);

}  // namespace karvel
