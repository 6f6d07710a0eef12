/*
 * Reads fixed-size block, group, fade and colour records from a cursor, one field at a time in
 * stored order. The skips pass over bytes that no field keeps, so each reader consumes exactly its
 * size constant: 72, 88 or 40 bytes.
 */
#include "reader/chunks/block_records.h"

namespace karvel {

// The fields fill bytes 0 to 51, the colour sits at 60 and the run length at 64.
BlockRecord72 ReadStoredBlock72(Cursor& c) {
  BlockRecord72 b;
  b.ClipId = c.i32();
  b.FileId = c.i32();
  b.GainLeft = c.f64();
  b.GainRight = c.f64();
  b.Start = c.i32();
  b.Length = c.i32();
  b.SourceIn = c.i32();
  b.Flags = c.i32();
  b.TrackId = c.i32();
  b.GroupId = c.i32();
  b.Extra = c.i32();
  c.skip(8);
  b.Colour = c.i32();
  b.RunLength = c.i32();
  c.skip(4);
  return b;
}

BlockRecord72 ReadBlock20Record(Cursor& c) {
  BlockRecord72 b;
  b.ClipId = c.i32();
  b.FileId = c.i32();
  b.GainLeft = c.f64();
  b.GainRight = c.f64();
  b.Start = c.i32();
  b.Length = c.i32();
  b.SourceIn = c.i32();
  b.Flags = c.i32();
  b.TrackId = c.i32();
  c.skip(16);
  b.Colour = c.i32();
  b.GroupId = c.i32();
  b.Extra = c.i32();
  return b;
}

BlockRecord ReadBlockFileRecord(Cursor& c) {
  BlockRecord b;
  b.GainLeft = c.f64();
  b.GainRight = c.f64();
  c.skip(16);
  b.Start = c.i32();
  b.Length = c.i32();
  b.ClipId = c.i32();
  b.Flags = c.i32();
  b.FileId = c.i32();
  b.TrackId = c.i32();
  b.GroupId = c.i32();
  c.skip(4);
  b.SourceIn = c.i32();
  c.skip(20);
  return b;
}

// These are the same reads, at the same offsets, as ReadBlockFileRecord.
BlockRecord ReadBlockInputRecord(Cursor& c) {
  BlockRecord b;
  b.GainLeft = c.f64();
  b.GainRight = c.f64();
  c.skip(16);
  b.Start = c.i32();
  b.Length = c.i32();
  b.ClipId = c.i32();
  b.Flags = c.i32();
  b.FileId = c.i32();
  b.TrackId = c.i32();
  b.GroupId = c.i32();
  c.skip(4);
  b.SourceIn = c.i32();
  c.skip(20);
  return b;
}

// The first source offset is at 28, SourceIn2 at 64, and the 12-byte Tag ends the record at byte
// 88.
BlockRecord ReadStoredBlockRecord(Cursor& c) {
  BlockRecord b;
  b.GainLeft = c.f64();
  b.GainRight = c.f64();
  c.skip(12);
  b.SourceIn = c.i32();
  b.Start = c.i32();
  b.Length = c.i32();
  b.ClipId = c.i32();
  b.Flags = c.i32();
  b.FileId = c.i32();
  b.TrackId = c.i32();
  b.GroupId = c.i32();
  c.skip(4);
  b.SourceIn2 = c.i32();
  c.skip(8);
  b.Tag = c.bytes(12);
  return b;
}

BlockGroupRecord ReadBlockGroup(Cursor& c) {
  BlockGroupRecord g;
  c.skip(40);
  g.ClipId = c.i32();
  c.skip(12);
  g.GroupId = c.i32();
  c.skip(28);
  return g;
}

// Six 32-bit fade values, then 16 unread bytes, make up the 40-byte record.
BlockFadeRecord ReadBlockFadeRecord(Cursor& c) {
  BlockFadeRecord f;
  f.FadeInLength = c.i32();
  f.FadeOutLength = c.i32();
  f.FadeInShape = c.i32();
  f.FadeOutShape = c.i32();
  f.FadeInCosine = c.i32();
  f.FadeOutCosine = c.i32();
  c.skip(16);
  return f;
}

// The colour byte at offset 4 becomes Colour, and the value at 36 is read only to reach byte 40.
Block2Record ReadBlock2Record(Cursor& c) {
  Block2Record b;
  b.BlockId = c.i32();
  b.ColourByte = c.u8();
  c.skip(31);
  c.i32();  // replaced by the colour byte
  b.Colour = b.ColourByte;
  return b;
}

}  // namespace karvel
