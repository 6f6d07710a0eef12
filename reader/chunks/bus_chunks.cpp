#include "reader/chunk_readers.h"

namespace karvel {

// Not read yet: the walk passes over the data.
void ReadBusChunkUnicode(ChunkContext&, int64_t& pos, int32_t& size) {
  SkipChunkData(pos, size);
}
void ReadBusChunkAnsi(ChunkContext&, int64_t& pos, int32_t& size) {
  SkipChunkData(pos, size);
}

}  // namespace karvel
