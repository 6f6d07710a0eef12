/*
 * Writes a session holding one chunk into a temporary folder, opens it and calls the reader with
 * the position at the chunk's data, then returns the position and size the reader leaves.
 * DispatchChunk goes through the same dispatch as a read and reports a skipped chunk where the
 * walk would leave it.
 */
#include "testing/chunk_call.h"

#include "platform/binary_reader.h"
#include "testing/session_builder.h"
#include "testing/test_files.h"

namespace karvel::testing {

namespace {
// Magic, container size and the chunk header stand before the data.
constexpr int64_t kDataPos = 8 + 4 + 8 + 1;
}  // namespace

ChunkCall CallChunkReader(ChunkReader reader, SessionModel& model, Options& options,
                          const std::string& id, int32_t size, const std::string& data,
                          const std::string& trailing) {
  TempDir dir;
  const std::string path =
      SessionBuilder().chunkWithSize(id, size, data).raw(trailing).writeTo(dir.file("chunk.ses"));
  BinaryReader file(path);
  ChunkContext ctx{file, model, options, id};
  ChunkCall call;
  call.dataPos = kDataPos;
  call.pos = kDataPos;
  call.size = size;
  // The reader gets call.pos and call.size themselves, so whatever it leaves in them is the
  // result.
  reader(ctx, call.pos, call.size);
  return call;
}

ChunkCall CallChunkReader(ChunkReader reader, SessionModel& model, Options& options,
                          const std::string& id, const std::string& data) {
  // A file list as saved: "FILE" where its size would stand.
  const bool savedList = id == "LIST" && !data.empty();
  return CallChunkReader(reader, model, options, id,
                         savedList ? SavedFileListSize() : static_cast<int32_t>(data.size()), data);
}

ChunkCall DispatchChunk(SessionModel& model, Options& options, const std::string& id,
                        const std::string& data) {
  if (ChunkReader reader = FindChunkReader(id, model, options)) {
    return CallChunkReader(reader, model, options, id, data);
  }
  ChunkCall skipped;
  skipped.dispatched = false;
  skipped.dataPos = kDataPos;
  skipped.size = static_cast<int32_t>(data.size());
  // A skip ends at the data's end, so next() gives the data size.
  skipped.pos = kDataPos + skipped.size;
  return skipped;
}

}  // namespace karvel::testing
