#pragma once
// The stored layouts of clip blocks. Each reader takes one record from the
// cursor, which must stand at the record's first byte, and leaves the cursor
// after it. The layouts differ by chunk and by the version that wrote them.

#include "platform/binary_reader.h"
#include "reader/model.h"

namespace karvel {

inline constexpr int kBlock72Size = 72;      // "bk25" and "bk20" blocks
inline constexpr int kBlockLayoutSize = 88;  // every "blk " layout, Audition 1.0 "bk25"
inline constexpr int kBlockFadeSize = 40;    // the fade record after an Audition 3.0 block
inline constexpr int kBlock2Size = 40;       // a "blk2" colour record

// A "bk25" block as stored (also the "bk20" block of the versions read that way).
BlockRecord72 ReadStoredBlock72(Cursor& c);
// A "bk20" block of the versions whose "bk20" has its own tail: the colour at
// 60, the group at 64 and the extra value at 68; bytes 44 to 59 are not read.
BlockRecord72 ReadBlock20Record(Cursor& c);

// "blk " layout A (the block file record of Cool Edit Pro 1.2 and Audition 1.0):
// the flags at 44 and the group at 56 as in layout B.
BlockRecord ReadBlockFileRecord(Cursor& c);
// "blk " layout B (the block input record of Cool Edit 2000).
BlockRecord ReadBlockInputRecord(Cursor& c);
// "blk " layout C: the normalised block as stored.
BlockRecord ReadStoredBlockRecord(Cursor& c);
// Of any "blk " layout, only the clip id at 40 and the group at 56.
BlockGroupRecord ReadBlockGroup(Cursor& c);

BlockFadeRecord ReadBlockFadeRecord(Cursor& c);
// Its Colour is the colour byte; the Long the file holds there is replaced.
Block2Record ReadBlock2Record(Cursor& c);

}  // namespace karvel
