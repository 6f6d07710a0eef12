#pragma once
// Clip block records and chunk data in their stored layouts, for tests of the
// block readers, and a small walk that hands each chunk of a built file to its
// reader without resetting the model first.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/options.h"
#include "reader/model.h"

namespace karvel::testing {

// 72 bytes: a "bk25" block as stored (RunLength at 64).
std::string StoredBlock72Bytes(const BlockRecord72& b);
// 72 bytes: a "bk20" block (Colour at 60, GroupId at 64, Extra at 68).
std::string Block20RecordBytes(const BlockRecord72& b);
// 88 bytes each: the three "blk " layouts.
std::string BlockFileRecordBytes(const BlockRecord& b);    // layout A
std::string BlockInputRecordBytes(const BlockRecord& b);   // layout B
std::string StoredBlockRecordBytes(const BlockRecord& b);  // layout C
// 40 bytes; the four trailing Longs hold `unused`.
std::string BlockFadeRecordBytes(const BlockFadeRecord& f, int32_t unused = 0);
// 40 bytes: the block id, the colour byte, and storedColour at 36.
std::string Block2RecordBytes(int32_t blockId, uint8_t colourByte, int32_t storedColour = 0);

// Chunk data: the head, then the records as given.
std::string BlockChunkData(int32_t count, const std::string& records);  // "blk ", "blk2"
std::string Block20ChunkData(int32_t count, const std::string& records);
// "bk25" (and "bk20" read as "bk25"); Audition 1.0 heads carry one more Long.
std::string Block25ChunkData(int32_t count, int32_t videoTailOffset, const std::string& records,
                             bool audition10Head = false);

// Walks the chunks of the session file at path and hands each one to the
// reader the dispatch finds for it under model's current version, as a read
// does, but without the reset, the version check and the builds, so that raw
// tables filled by hand stay.
void ReadChunksInto(SessionModel& model, Options& options, const std::string& path);

}  // namespace karvel::testing
