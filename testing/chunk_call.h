#pragma once
// Calls one chunk reader directly on a session file that holds the chunk, so
// that a test sees exactly what the reader does with its data and where it
// leaves the walk.

#include <cstdint>
#include <string>

#include "platform/options.h"
#include "reader/chunk_readers.h"
#include "reader/model.h"

namespace karvel::testing {

struct ChunkCall {
  bool dispatched = true;  // false: the dispatch skips the chunk
  int64_t dataPos = 0;     // 1-based position of the chunk's data
  int64_t pos = 0;         // where the reader left the walk
  int32_t size = 0;        // size as the reader left it
  // Where the walk goes on, counted from the data start.
  int64_t next() const { return pos - dataPos; }
};

// Writes "COOLNESS", the container size, one chunk header (id, size) and data,
// then trailing bytes, and calls reader with pos at the data.
ChunkCall CallChunkReader(ChunkReader reader, SessionModel& model, Options& options,
                          const std::string& id, int32_t size, const std::string& data,
                          const std::string& trailing = "");
// The same with the size of data ("FILE" for a "LIST" with data, as saved).
ChunkCall CallChunkReader(ChunkReader reader, SessionModel& model, Options& options,
                          const std::string& id, const std::string& data);

// As the walk does: the reader that the dispatch picks for id under the
// model's version and the options, or a skip past the data.
ChunkCall DispatchChunk(SessionModel& model, Options& options, const std::string& id,
                        const std::string& data);

}  // namespace karvel::testing
