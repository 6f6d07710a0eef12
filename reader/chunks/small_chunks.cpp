#include "reader/chunk_readers.h"

namespace karvel {

// Not read yet: the walk passes over the data.
void ReadStatChunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void ReadTempoChunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void ReadCuesChunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void ReadMetronomeChunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void ReadGroupsChunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void ReadTrackEQChunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void ReadLoopChunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void SkipTrackFXChunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }

}  // namespace karvel
