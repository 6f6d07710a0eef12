#include "reader/chunk_readers.h"

namespace karvel {

// Not read yet: the walk passes over the data.
void ReadEnvelope20Chunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }
void ReadEnvelopeChunk(ChunkContext&, int64_t& pos, int32_t& size) { SkipChunkData(pos, size); }

}  // namespace karvel
