#include "reader/chunk_readers.h"

namespace karvel {

// Not read yet: the walk passes over the data.
void ReadBlock25Chunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void ReadBlock20Chunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void ReadBlock2Chunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void ReadBlockChunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }

}  // namespace karvel
