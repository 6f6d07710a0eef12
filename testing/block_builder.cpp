/*
 * Builds block records field by field with Bytes, so each Long and double is little-endian and
 * each gap in the stored layout is written as zero bytes; the chunk-data helpers put the head
 * Longs in front of records built beforehand. ReadChunksInto reads a file built from such data: it
 * takes the container size from position 9 and walks from the first chunk header at 13, handing
 * each chunk that has a reader to it and skipping the others by their sizes.
 */
#include "testing/block_builder.h"

#include <stdexcept>

#include "platform/binary_reader.h"
#include "reader/chunk_readers.h"
#include "testing/bytes.h"

namespace karvel::testing {

// Offsets: the ids at 0 and 4, the gains at 8 and 16, Start to Extra at 24 to 48, zeros at 52 to
// 59, Colour at 60, RunLength at 64, then zeros to 72.
std::string StoredBlock72Bytes(const BlockRecord72& b) {
  return Bytes()
      .i32(b.ClipId)
      .i32(b.FileId)
      .f64(b.GainLeft)
      .f64(b.GainRight)
      .i32(b.Start)
      .i32(b.Length)
      .i32(b.SourceIn)
      .i32(b.Flags)
      .i32(b.TrackId)
      .i32(b.GroupId)
      .i32(b.Extra)
      .zeros(8)
      .i32(b.Colour)
      .i32(b.RunLength)
      .zeros(4)
      .str();
}

std::string Block20RecordBytes(const BlockRecord72& b) {
  return Bytes()
      .i32(b.ClipId)
      .i32(b.FileId)
      .f64(b.GainLeft)
      .f64(b.GainRight)
      .i32(b.Start)
      .i32(b.Length)
      .i32(b.SourceIn)
      .i32(b.Flags)
      .i32(b.TrackId)
      .zeros(16)
      .i32(b.Colour)
      .i32(b.GroupId)
      .i32(b.Extra)
      .str();
}

std::string BlockFileRecordBytes(const BlockRecord& b) {
  return Bytes()
      .f64(b.GainLeft)
      .f64(b.GainRight)
      .zeros(16)
      .i32(b.Start)
      .i32(b.Length)
      .i32(b.ClipId)
      .i32(b.Flags)
      .i32(b.FileId)
      .i32(b.TrackId)
      .i32(b.GroupId)
      .zeros(4)
      .i32(b.SourceIn)
      .zeros(20)
      .str();
}

// Byte for byte the same as layout A.
std::string BlockInputRecordBytes(const BlockRecord& b) {
  return Bytes()
      .f64(b.GainLeft)
      .f64(b.GainRight)
      .zeros(16)
      .i32(b.Start)
      .i32(b.Length)
      .i32(b.ClipId)
      .i32(b.Flags)
      .i32(b.FileId)
      .i32(b.TrackId)
      .i32(b.GroupId)
      .zeros(4)
      .i32(b.SourceIn)
      .zeros(20)
      .str();
}

std::string StoredBlockRecordBytes(const BlockRecord& b) {
  std::string tag = b.Tag.str();
  // A shorter tag is padded with zero bytes and a longer one is cut to 12, so the tag always fills
  // 76 to 87 and the record stays 88 bytes.
  tag.resize(12, '\0');
  return Bytes()
      .f64(b.GainLeft)
      .f64(b.GainRight)
      .zeros(12)
      .i32(b.SourceIn)
      .i32(b.Start)
      .i32(b.Length)
      .i32(b.ClipId)
      .i32(b.Flags)
      .i32(b.FileId)
      .i32(b.TrackId)
      .i32(b.GroupId)
      .zeros(4)
      .i32(b.SourceIn2)
      .zeros(8)
      .text(tag)
      .str();
}

std::string BlockFadeRecordBytes(const BlockFadeRecord& f, int32_t unused) {
  return Bytes()
      .i32(f.FadeInLength)
      .i32(f.FadeOutLength)
      .i32(f.FadeInShape)
      .i32(f.FadeOutShape)
      .i32(f.FadeInCosine)
      .i32(f.FadeOutCosine)
      .i32(unused)
      .i32(unused)
      .i32(unused)
      .i32(unused)
      .str();
}

// The 4 + 1 + 31 bytes before it put storedColour at 36.
std::string Block2RecordBytes(int32_t blockId, uint8_t colourByte, int32_t storedColour) {
  return Bytes().i32(blockId).u8(colourByte).zeros(31).i32(storedColour).str();
}

std::string BlockChunkData(int32_t count, const std::string& records) {
  return Bytes().i32(count).text(records).str();
}

std::string Block20ChunkData(int32_t count, const std::string& records) {
  return Bytes().i32(count).i32(0).text(records).str();
}

std::string Block25ChunkData(int32_t count, int32_t videoTailOffset, const std::string& records,
                             bool audition10Head) {
  Bytes data;
  data.i32(count).i32(videoTailOffset);
  if (audition10Head) data.i32(0);
  return data.text(records).str();
}

void ReadChunksInto(SessionModel& model, Options& options, const std::string& path) {
  BinaryReader file(path);
  const int32_t containerSize = file.i32(9);
  int64_t pos = 13;
  while (pos < containerSize) {
    const std::string id = file.bytes(pos, 4);
    int32_t size = file.i32(pos + 4);
    int64_t next = pos + 8 + size;
    if (ChunkReader reader = FindChunkReader(id, model, options)) {
      ChunkContext ctx{file, model, options, id};
      // With a reader, next restarts at the data, and the walk goes on wherever the reader leaves
      // it.
      next = pos + 8;
      reader(ctx, next, size);
    }
    // Stops a reader that leaves next at or before the header, and a size of -8 or less, either of
    // which would make the walk loop forever.
    if (next <= pos) throw std::logic_error("the walk did not move forward");
    pos = next;
  }
}

}  // namespace karvel::testing
