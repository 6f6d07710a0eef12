/*
 * Tests the readers of several small session chunks ("stat", "tmpo", "mtro", "cues",
 * "grps"/"grp2", "tkeq", "loop", "TKFX") against byte strings built with Bytes. Each test sets
 * SessionVersion on the fixture's model, which chooses the layout or makes a reader pass over a
 * chunk. It then runs a reader through CallChunkReader and checks both the model fields written
 * and call.next(), the position where the next chunk starts. Because one model lives for a whole
 * test, tests that loop over cases reset the lists or header they check before each call.
 * Otherwise a value from an earlier case would hide a field the reader failed to write.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "reader/chunk_readers.h"
#include "reader/chunks/chunk_counts.h"
#include "testing/bytes.h"
#include "testing/chunk_call.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::CallChunkReader;
using testing::ChunkCall;

// The largest positive int32, used as a count or text length far beyond any chunk's bytes.
constexpr int32_t kHostileCount = 0x7FFFFFFF;

// The model and options persist across calls within one test, so later reads see and can add to
// what earlier reads stored.
class SmallChunks : public ::testing::Test {
 protected:
  // Forwards to CallChunkReader with the fixture's model and options, so every read in a test
  // writes into the same model.
  ChunkCall Call(ChunkReader reader, const std::string& id, const std::string& data) {
    return CallChunkReader(reader, model, options, id, data);
  }
  // Readers consult SessionVersion to choose which fields a chunk holds, so set it before each
  // Call.
  void Version(const std::string& v) { model.SessionVersion = v; }

  SessionModel model;
  Options options;
};

// Cue types are compared as the int32 FourCharCode makes of their four characters.
int32_t Tag(const char* four) {
  return FourCharCode(four);
}

// ---- "stat" ------------------------------------------------------------------

TEST_F(SmallChunks, ViewStateTakesTheTwoSelectionValues) {
  // Selection A sits at offset 32 and B at 36, followed by two -1 values the test does not check,
  // then padding to 60 bytes.
  const std::string data = Bytes().zeros(32).i32(100).i32(250).i32(-1).i32(-1).padTo(60);
  const ChunkCall call = Call(ReadStatChunk, "stat", data);
  EXPECT_EQ(model.ViewState.SelectionA, 100);
  EXPECT_EQ(model.ViewState.SelectionB, 250);
  // 60 is the data's full size, so the reader ends at the chunk's end even though the selections
  // end at 40.
  EXPECT_EQ(call.next(), 60);  // pos + size, whatever the record used
}

TEST_F(SmallChunks, ViewStateNeedsOnlyItsTwoSelectionValues) {
  // The selection values end at 40; the record's last 8 bytes are not read.
  Call(ReadStatChunk, "stat", Bytes().zeros(32).i32(5).i32(9));
  EXPECT_EQ(model.ViewState.SelectionA, 5);
  EXPECT_EQ(model.ViewState.SelectionB, 9);
  // 39 bytes cut the second selection, which needs bytes 36 to 39, short by one byte.
  EXPECT_THROW(Call(ReadStatChunk, "stat", Bytes().zeros(39)), ReadError);
}

// ---- "tmpo" ------------------------------------------------------------------

struct TempoCase {
  const char* version;
  bool readsTempo;
  bool readsNoteLength;
};

// Audition 1.0 reads no field and Cool Edit Pro 2.00 reads all but the note length; the other
// versions read everything.
TEST_F(SmallChunks, TempoByVersion) {
  const TempoCase cases[] = {
      {"Audition 3.0", true, true},      {"Audition 1.5", true, true},
      {"Audition 1.0", false, false},    {"Cool Edit Pro 2.00", true, false},
      {"Cool Edit Pro 2.1", true, true}, {"Cool Edit 2000 1.0", true, true},
  };
  // Tempo f64 at 0, beats per bar at 8, subdivisions at 12, a -1 at 16, zeros to 32, then the note
  // length 8 at 32: 36 bytes.
  const std::string data = Bytes().f64(133.5).i32(3).i32(12).i32(-1).zeros(12).i32(8).str();
  for (const TempoCase& c : cases) {
    // Non-zero presets make a field the version does not read distinguishable from one read as
    // zero.
    model.SessionHeader = {};
    model.SessionHeader.Tempo = 90;
    model.SessionHeader.BeatsPerBar = 7;
    model.SessionHeader.Subdivisions = 5;
    model.SessionHeader.NoteLength = 2;
    Version(c.version);
    const ChunkCall call = Call(ReadTempoChunk, "tmpo", data);
    const SessionHeaderRecord& h = model.SessionHeader;
    EXPECT_EQ(h.Tempo, c.readsTempo ? 133.5 : 90) << c.version;
    EXPECT_EQ(h.BeatsPerBar, c.readsTempo ? 3.0 : 7.0) << c.version;
    EXPECT_EQ(h.Subdivisions, c.readsTempo ? 12 : 5) << c.version;
    EXPECT_EQ(h.NoteLength, c.readsNoteLength ? 8 : 2) << c.version;
    // The position after the chunk is 36 in every version, including Audition 1.0 where nothing is
    // stored.
    EXPECT_EQ(call.next(), 36) << c.version;
  }
}

TEST_F(SmallChunks, TempoValuesBeyondSixteenBitsFail) {
  Version("Audition 3.0");
  // Subdivisions at 12 hold 40000, above the int16 maximum of 32767.
  EXPECT_THROW(Call(ReadTempoChunk, "tmpo", Bytes().f64(120).i32(4).i32(40000).zeros(20)),
               ReadError);
  // Here the note length at 32 holds -40000, below -32768.
  EXPECT_THROW(Call(ReadTempoChunk, "tmpo", Bytes().f64(120).i32(4).i32(16).zeros(16).i32(-40000)),
               ReadError);
  // Tempo, read from offset 0 before either bad value, is still the default, so a failing chunk
  // stores none of its fields.
  EXPECT_EQ(model.SessionHeader.Tempo, 0);  // nothing stored from a failed chunk
  // 12 bytes end before the subdivisions, which need bytes 12 to 15.
  EXPECT_THROW(Call(ReadTempoChunk, "tmpo", Bytes().f64(120).i32(4)), ReadError);
}

TEST_F(SmallChunks, ShortChunksHoldingEveryFieldTheirVersionReads) {
  // Cool Edit Pro 2.00 reads nothing past the subdivisions at 12, Audition 1.0
  // nothing at all; the metronome reads its record and, after it, the two
  // texts in every version that reads it.
  struct Case {
    ChunkReader reader;
    const char* id;
    const char* version;
    std::size_t bytes;
    bool accepted;
  };
  const Case cases[] = {
      {ReadTempoChunk, "tmpo", "Cool Edit Pro 2.00", 16, true},
      {ReadTempoChunk, "tmpo", "Cool Edit Pro 2.00", 15, false},
      {ReadTempoChunk, "tmpo", "Audition 3.0", 15, false},
      {ReadTempoChunk, "tmpo", "Audition 3.0", 16, true},
      {ReadTempoChunk, "tmpo", "Audition 3.0", 32, true},
      {ReadTempoChunk, "tmpo", "Audition 3.0", 36, true},
      {ReadTempoChunk, "tmpo", "Audition 1.0", 0, true},
      {ReadStatChunk, "stat", "Cool Edit Pro 2.00", 40, true},
      {ReadMetronomeChunk, "mtro", "Audition 3.0", 55, false},
      {ReadMetronomeChunk, "mtro", "Audition 3.0", 56, true},
      {ReadMetronomeChunk, "mtro", "Cool Edit Pro 2.00", 0, true},
  };
  const std::string full =
      Bytes().f64(133.5).i32(3).i32(12).zeros(16).i32(8).zeros(12).i32(0).i32(0).zeros(8).str();
  for (const Case& c : cases) {
    // Labels any failure inside the loop with the chunk, version and size.
    SCOPED_TRACE(std::string(c.id) + " " + c.version + " " + std::to_string(c.bytes));
    model.SessionHeader = {};
    Version(c.version);
    if (c.accepted) {
      // An accepted chunk always ends at its own size, however many of its bytes the version
      // reads.
      EXPECT_EQ(Call(c.reader, c.id, full.substr(0, c.bytes)).next(),
                static_cast<int64_t>(c.bytes));
    } else {
      EXPECT_THROW(Call(c.reader, c.id, full.substr(0, c.bytes)), ReadError);
    }
  }
  // The short tempo chunk of Cool Edit Pro 2.00 gives all three of its values.
  Version("Cool Edit Pro 2.00");
  // 16 bytes reach the end of the subdivisions at 12 to 15, the last field this version reads.
  Call(ReadTempoChunk, "tmpo", full.substr(0, 16));
  EXPECT_EQ(model.SessionHeader.Tempo, 133.5);
  EXPECT_EQ(model.SessionHeader.BeatsPerBar, 3.0);
  EXPECT_EQ(model.SessionHeader.Subdivisions, 12);
}

TEST_F(SmallChunks, SavedTempoChunksTakeTheNoteLengthOnlyWhereTheyHoldIt) {
  // Saved chunks hold 24 bytes (tempo, beats per bar, ticks per beat, an
  // offset) or 32 (one more double); the note length at 32 needs 36.
  const std::string full = Bytes().f64(96.0).i32(7).i32(24).f64(12.5).f64(0.25).i32(8).str();
  struct Case {
    std::size_t bytes;
    int32_t noteLength;
  };
  // Only the 36-byte prefix holds the whole note length, so the preset 5 is replaced only there.
  const Case cases[] = {{16, 5}, {24, 5}, {32, 5}, {36, 8}};
  for (const char* version : {"Cool Edit Pro 2.1", "Audition 3.0"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(version) + " " + std::to_string(c.bytes));
      model.SessionHeader = {};
      model.SessionHeader.NoteLength = 5;
      Version(version);
      EXPECT_EQ(Call(ReadTempoChunk, "tmpo", full.substr(0, c.bytes)).next(),
                static_cast<int64_t>(c.bytes));
      EXPECT_EQ(model.SessionHeader.Tempo, 96.0);
      EXPECT_EQ(model.SessionHeader.BeatsPerBar, 7.0);
      EXPECT_EQ(model.SessionHeader.Subdivisions, 24);
      EXPECT_EQ(model.SessionHeader.NoteLength, c.noteLength);
    }
  }
}

// ---- "mtro" ------------------------------------------------------------------

std::string MetronomeData(int32_t soundSet, int32_t enabled, const std::string& pattern) {
  // Forty bytes with the sound set at 40 and the enabled flag at 44, then a length-prefixed
  // "abcd", the length-prefixed pattern and a zero int32.
  return Bytes()
      .zeros(40)
      .i32(soundSet)
      .i32(enabled)
      .i32(4)
      .text("abcd")
      .i32(static_cast<int32_t>(pattern.size()))
      .text(pattern)
      .i32(0)
      .str();
}

TEST_F(SmallChunks, MetronomePatternEndsAtItsFirstZeroByte) {
  Version("Audition 3.0");
  // Seven characters followed by five zero bytes: a 12-byte stored length.
  const std::string pattern("1 3 3 3\0\0\0\0\0", 12);
  const ChunkCall call = Call(ReadMetronomeChunk, "mtro", MetronomeData(2, 1, pattern));
  EXPECT_EQ(model.MetronomeText, "1 3 3 3");
  EXPECT_EQ(model.MetronomeSettings.SoundSet, 2);
  EXPECT_EQ(model.MetronomeSettings.Enabled, 1);
  // 48 bytes of record, a 4-byte length with "abcd", a 4-byte length with the 12-byte pattern, and
  // the trailing zero int32: 76.
  EXPECT_EQ(call.next(), 48 + 4 + 4 + 4 + 12 + 4);

  // An empty pattern replaces the earlier text with an empty one.
  Call(ReadMetronomeChunk, "mtro", MetronomeData(2, 1, ""));
  EXPECT_EQ(model.MetronomeText, "");
}

TEST_F(SmallChunks, MetronomeIsPassedOverByTwoVersions) {
  for (const char* v : {"Cool Edit Pro 2.00", "Audition 1.0"}) {
    // The preset shows whether the reader wrote the text at all.
    model.MetronomeText = "kept";
    Version(v);
    Call(ReadMetronomeChunk, "mtro", MetronomeData(2, 1, "1 3"));
    EXPECT_EQ(model.MetronomeText, "kept") << v;
  }
}

TEST_F(SmallChunks, MetronomeTextLengthsBeyondTheChunkFail) {
  Version("Audition 3.0");
  // The first text's length at 48 is huge in the first chunk. In the second, that length is 0 and
  // the pattern's length is huge. In the third, the first length is negative.
  const std::string hostileFirst = Bytes().zeros(48).i32(kHostileCount).zeros(8);
  const std::string hostilePattern = Bytes().zeros(48).i32(0).i32(kHostileCount).zeros(8);
  const std::string negative = Bytes().zeros(48).i32(-4).zeros(8);
  EXPECT_THROW(Call(ReadMetronomeChunk, "mtro", hostileFirst), ReadError);
  EXPECT_THROW(Call(ReadMetronomeChunk, "mtro", hostilePattern), ReadError);
  EXPECT_THROW(Call(ReadMetronomeChunk, "mtro", negative), ReadError);
}

// ---- "cues" ------------------------------------------------------------------

std::string Cue(int32_t start, int32_t length, const std::string& name, const char* type,
                const std::string& description) {
  // Start, length, two int16 -1 values, the zero-ended name, an optional four-byte type, and the
  // zero-ended description; a null type omits the type bytes.
  Bytes b;
  b.i32(start).i32(length).i16(-1).i16(-1).zText(name);
  if (type != nullptr) b.text(type);
  return b.zText(description).str();
}

TEST_F(SmallChunks, CuesWithTypes) {
  Version("Audition 3.0");
  // 300 characters, of which the reader keeps the first 255.
  const std::string longName(300, 'N');
  // The five trailing zero bytes lie inside the chunk, and next() still reaches its end.
  const std::string data = Bytes()
                               .i32(2)
                               .append(Cue(100, 0, longName, "cue ", "first"))
                               .append(Cue(200, 50, "Verse", "rgn ", std::string(1, '\0')))
                               .zeros(5)
                               .str();
  const ChunkCall call = Call(ReadCuesChunk, "cues", data);
  // CueList is indexed from 1.
  ASSERT_EQ(model.CueList.count(), 2u);
  const CueRecord& first = model.CueList[1];
  EXPECT_EQ(first.Start, 100);
  EXPECT_EQ(first.Length, 0);
  EXPECT_EQ(first.Name.str(), longName.substr(0, 255));
  EXPECT_EQ(first.Type, Tag("cue "));
  EXPECT_EQ(first.Description.str(), "first");
  const CueRecord& second = model.CueList[2];
  EXPECT_EQ(second.Start, 200);
  EXPECT_EQ(second.Length, 50);
  EXPECT_EQ(second.Name.str(), "Verse");
  EXPECT_EQ(second.Type, Tag("rgn "));
  // The description's bytes start with a zero byte, so the text ends before any character.
  EXPECT_EQ(second.Description.str(), "");  // began with a zero byte
  EXPECT_EQ(call.next(), static_cast<int64_t>(data.size()));
}

TEST_F(SmallChunks, CuesOfCoolEditPro12StoreNoType) {
  // These versions store no type bytes, yet each cue read gets the type "rgn ".
  for (const char* v : {"Cool Edit Pro 1.2", "Cool Edit Pro 1.2a"}) {
    model.CueList.clear();
    Version(v);
    const std::string longName(280, 'L');
    const std::string data = Bytes()
                                 .i32(2)
                                 .append(Cue(7, 8, longName, nullptr, "about it"))
                                 .append(Cue(9, 10, "B", nullptr, "two"))
                                 .str();
    Call(ReadCuesChunk, "cues", data);
    ASSERT_EQ(model.CueList.count(), 2u) << v;
    EXPECT_EQ(model.CueList[1].Name.str(), longName.substr(0, 255)) << v;
    EXPECT_EQ(model.CueList[1].Description.str(), "about it") << v;
    EXPECT_EQ(model.CueList[1].Type, Tag("rgn ")) << v;
    EXPECT_EQ(model.CueList[2].Start, 9) << v;
    EXPECT_EQ(model.CueList[2].Name.str(), "B") << v;
    EXPECT_EQ(model.CueList[2].Description.str(), "two") << v;
  }
}

// A later cues chunk replaces the list rather than adding to it.
TEST_F(SmallChunks, TheLastChunkWithCuesHoldsThemAll) {
  Version("Audition 3.0");
  Call(ReadCuesChunk, "cues",
       Bytes().i32(2).append(Cue(1, 0, "a", "cue ", "")).append(Cue(2, 0, "b", "cue ", "")));
  Call(ReadCuesChunk, "cues", Bytes().i32(1).append(Cue(3, 0, "c", "cue ", "")));
  ASSERT_EQ(model.CueList.count(), 1u);
  EXPECT_EQ(model.CueList[1].Name.str(), "c");

  Call(ReadCuesChunk, "cues", Bytes().i32(0));
  // Counts of 0 and -3 leave the list from the previous chunk in place.
  Call(ReadCuesChunk, "cues", Bytes().i32(-3));
  ASSERT_EQ(model.CueList.count(), 1u);
}

TEST_F(SmallChunks, TextsEndAtTheChunksEnd) {
  Version("Audition 3.0");
  // The description has no zero byte: the chunk's end ends it, and the bytes
  // after the chunk are not read into it.
  const std::string data =
      Bytes().i32(1).i32(5).i32(6).zeros(4).zText("n").text("rgn ").text("desc");
  // This overload takes the chunk size and separate bytes after the chunk; the description has no
  // zero byte, so the chunk's end ends it.
  CallChunkReader(ReadCuesChunk, model, options, "cues", static_cast<int32_t>(data.size()), data,
                  "MORE");
  ASSERT_EQ(model.CueList.count(), 1u);
  EXPECT_EQ(model.CueList[1].Description.str(), "desc");
}

TEST_F(SmallChunks, EmptyCuesChunkReadsNothing) {
  Version("Audition 3.0");
  // The bytes after an empty chunk belong to the next chunk, not to a count.
  const ChunkCall call = CallChunkReader(ReadCuesChunk, model, options, "cues", 0, "",
                                         Bytes().i32(1).append(Cue(1, 2, "x", "cue ", "")));
  // 0 is the position plus the empty chunk's size.
  EXPECT_EQ(call.next(), 0);
  EXPECT_TRUE(model.CueList.empty());
}

// ---- "grps", "grp2" ---------------------------------------------------------

std::string Groups(std::initializer_list<std::pair<int32_t, int32_t>> idAndHue) {
  Bytes b;
  b.i32(static_cast<int32_t>(idAndHue.size()));
  // Each group is an id, a hue and two -7 fillers: 16 bytes.
  for (const auto& [id, hue] : idAndHue) b.i32(id).i32(hue).i32(-7).i32(-7);
  return b.str();
}

TEST_F(SmallChunks, CoolEdit2000GroupHues) {
  Version("Cool Edit 2000 1.0");
  // The expected hues match 112 / (stored + 1) rounded half to even. For example, 2 gives 37.33,
  // which becomes 37, and 31 gives 3.5, which becomes 4. 223 gives 0.5, which becomes 0, and -2
  // gives 112 / -1 = -112.
  const std::pair<int32_t, int32_t> hues[] = {
      {0, 112},   {1, 56},         {2, 37}, {3, 28}, {4, 22}, {6, 16}, {31, 4},  // 3.5 to even
      {111, 1},   {223, 0},                                                      // 0.5 to even
      {-2, -112}, {0x7FFFFFFF, 0},  // one more than the largest value does not overflow
  };
  for (const auto& [stored, hue] : hues) {
    model.GroupList.clear();
    Call(ReadGroupsChunk, "grps", Groups({{9, stored}}));
    ASSERT_EQ(model.GroupList.count(), 1u);
    EXPECT_EQ(model.GroupList[1].Hue, hue) << stored;
    EXPECT_EQ(model.GroupList[1].GroupId, 9);
  }
}

TEST_F(SmallChunks, CoolEdit2000HueOfMinusOneFails) {
  Version("Cool Edit 2000 1.0");
  // A stored -1 makes stored + 1 zero, and the chunk fails.
  EXPECT_THROW(Call(ReadGroupsChunk, "grps", Groups({{9, -1}})), ReadError);
}

TEST_F(SmallChunks, OtherVersionsKeepTheStoredHueAndGroupsAccumulate) {
  Version("Audition 3.0");
  // Outside Cool Edit 2000 the hue is kept as stored, -1 included, and "grps" and "grp2" both
  // append to GroupList.
  Call(ReadGroupsChunk, "grps", Groups({{1, 31}, {2, -1}}));
  const ChunkCall call = Call(ReadGroupsChunk, "grp2", Groups({{3, 200}}));
  ASSERT_EQ(model.GroupList.count(), 3u);
  EXPECT_EQ(model.GroupList[1].Hue, 31);
  EXPECT_EQ(model.GroupList[2].Hue, -1);
  EXPECT_EQ(model.GroupList[3].GroupId, 3);
  EXPECT_EQ(model.GroupList[3].Hue, 200);
  EXPECT_EQ(call.next(), 4 + 16);
}

// ---- "tkeq" ------------------------------------------------------------------

std::string TrackEQEntry(int32_t trackId, double first) {
  Bytes b;
  // The track id, a -5 filler, nine doubles counting up from first, and two -5 values: 4 + 4 + 72
  // + 8 = 88 bytes.
  b.i32(trackId).i32(-5);
  for (int i = 0; i < 9; ++i) b.f64(first + i);
  return b.i32(-5).i32(-5).str();
}

TEST_F(SmallChunks, TrackEQEntryFieldsInFileOrder) {
  Version("Cool Edit Pro 2.1");
  // This entry was added before the read; it must survive, because the reader appends.
  model.TrackEQList.append().TrackId = 77;  // from a track list chunk
  const std::string data =
      Bytes().i32(2).append(TrackEQEntry(3, 1.0)).append(TrackEQEntry(4, 11.0));
  const ChunkCall call = Call(ReadTrackEQChunk, "tkeq", data);
  ASSERT_EQ(model.TrackEQList.count(), 3u);
  EXPECT_EQ(model.TrackEQList[1].TrackId, 77);
  const TrackEQRecord& eq = model.TrackEQList[2];
  EXPECT_EQ(eq.TrackId, 3);
  // The doubles 1 to 9 land in this file order: band 1 frequency and gain, band 5 frequency and
  // gain, band 3 frequency, Q and gain, then band 1 Q and band 5 Q.
  EXPECT_EQ(eq.Band1Frequency, 1.0);
  EXPECT_EQ(eq.Band1Gain, 2.0);
  EXPECT_EQ(eq.Band5Frequency, 3.0);
  EXPECT_EQ(eq.Band5Gain, 4.0);
  EXPECT_EQ(eq.Band3Frequency, 5.0);
  EXPECT_EQ(eq.Band3Q, 6.0);
  EXPECT_EQ(eq.Band3Gain, 7.0);
  EXPECT_EQ(eq.Band1Q, 8.0);
  EXPECT_EQ(eq.Band5Q, 9.0);
  // No byte of the entry holds 1; the reader sets Enabled itself.
  EXPECT_EQ(eq.Enabled, 1);
  EXPECT_EQ(model.TrackEQList[3].TrackId, 4);
  EXPECT_EQ(model.TrackEQList[3].Band5Q, 19.0);
  // The 4-byte count plus two 88-byte entries gives 180.
  EXPECT_EQ(call.next(), 4 + 2 * 88);
}

TEST_F(SmallChunks, TrackEQListByVersion) {
  const std::pair<const char*, bool> versions[] = {
      {"Cool Edit Pro 2.00", true},  {"Cool Edit Pro 2.1", true},   {"Audition 1.0", true},
      {"Audition 1.5", true},        {"Audition 2.0", false},       {"Audition 3.0", false},
      {"Cool Edit 2000 1.0", false}, {"Cool Edit Pro 1.2a", false},
  };
  for (const auto& [v, reads] : versions) {
    model.TrackEQList.clear();
    Version(v);
    const ChunkCall call =
        Call(ReadTrackEQChunk, "tkeq", Bytes().i32(1).append(TrackEQEntry(3, 1)));
    EXPECT_EQ(model.TrackEQList.count(), reads ? 1u : 0u) << v;
    // Every version ends at 92 whether or not it stores the entry.
    EXPECT_EQ(call.next(), 4 + 88) << v;
  }
}

// ---- "loop" ------------------------------------------------------------------

std::string LoopRecordBytes(int32_t clipId, int32_t loopLength) {
  // The clip id at 0, 36 filler bytes, the loop length at 40, and 132 filler bytes: 176 bytes per
  // loop.
  return Bytes()
      .i32(clipId)
      .text(std::string(36, '\x11'))
      .i32(loopLength)
      .text(std::string(132, '\x22'));
}

TEST_F(SmallChunks, LoopsByVersion) {
  const std::pair<const char*, bool> versions[] = {
      {"Audition 1.5", true},        {"Audition 2.0", true},       {"Audition 3.0", true},
      {"Audition 1.0", false},       {"Cool Edit Pro 2.1", false}, {"Cool Edit 2000 1.0", false},
      {"Cool Edit Pro 2.00", false},  // not its form: passed over
  };
  const std::string data =
      Bytes().i32(2).append(LoopRecordBytes(41, 9000)).append(LoopRecordBytes(42, 12)).str();
  for (const auto& [v, reads] : versions) {
    model.LoopList.clear();
    Version(v);
    const ChunkCall call = Call(ReadLoopChunk, "loop", data);
    EXPECT_EQ(call.next(), 4 + 2 * 176) << v;
    if (!reads) {
      EXPECT_TRUE(model.LoopList.empty()) << v;
      continue;
    }
    ASSERT_EQ(model.LoopList.count(), 2u) << v;
    EXPECT_EQ(model.LoopList[1].ClipId, 41);
    EXPECT_EQ(model.LoopList[1].LoopLength, 9000);
    EXPECT_EQ(model.LoopList[2].ClipId, 42);
    EXPECT_EQ(model.LoopList[2].LoopLength, 12);
  }
}

TEST_F(SmallChunks, CoolEditPro200LoopsListTheirClipIds) {
  Version("Cool Edit Pro 2.00");
  // 12 bytes are exactly a count of 2 and two clip ids, so the form is recognised; LoopLength
  // stays 0.
  const ChunkCall call = Call(ReadLoopChunk, "loop", Bytes().i32(2).i32(41).i32(42).str());
  EXPECT_EQ(call.next(), 12);
  ASSERT_EQ(model.LoopList.count(), 2u);
  EXPECT_EQ(model.LoopList[1].ClipId, 41);
  EXPECT_EQ(model.LoopList[2].ClipId, 42);
  EXPECT_EQ(model.LoopList[2].LoopLength, 0);
  // Another size is not this form; a hostile count reads nothing either.
  model.LoopList.clear();
  // 8 bytes fit no count but 1, so nothing is stored and the reader still ends at 8.
  EXPECT_EQ(Call(ReadLoopChunk, "loop", Bytes().i32(kHostileCount).i32(41).str()).next(), 8);
  EXPECT_TRUE(model.LoopList.empty());
}

// ---- "TKFX" and the counts of every list ----------------------------------

TEST_F(SmallChunks, TrackFXChunkIsAlwaysPassedOver) {
  Version("Audition 3.0");
  // The chunk is skipped whole despite its count, ending at 4 + 20 bytes.
  const ChunkCall call = Call(SkipTrackFXChunk, "TKFX", Bytes().i32(kHostileCount).zeros(20));
  EXPECT_EQ(call.next(), 24);
}

struct HostileCase {
  const char* what;
  ChunkReader reader;
  const char* id;
  const char* version;
};

// With 20 bytes after the count, even 2 records do not fit. The smallest sizes are 36 bytes for
// two typed cues, 28 for two cues without types, 32 for two groups, 88 for one equaliser entry and
// 176 for one loop.
TEST_F(SmallChunks, CountsBeyondTheChunkFailBeforeAnythingIsAllocated) {
  const HostileCase cases[] = {
      {"cues", ReadCuesChunk, "cues", "Audition 3.0"},
      {"cues without types", ReadCuesChunk, "cues", "Cool Edit Pro 1.2"},
      {"groups", ReadGroupsChunk, "grps", "Cool Edit 2000 1.0"},
      {"track equalisers", ReadTrackEQChunk, "tkeq", "Audition 1.5"},
      {"loops", ReadLoopChunk, "loop", "Audition 3.0"},
  };
  for (const HostileCase& c : cases) {
    for (const int32_t count : {kHostileCount, 100000000, 2}) {
      // Resetting the whole model keeps one case's partial reads from affecting the next.
      model = SessionModel{};
      Version(c.version);
      // Room for one short record at most; a table sized by the count first
      // would ask for gigabytes.
      EXPECT_THROW(Call(c.reader, c.id, Bytes().i32(count).zeros(20)), ReadError)
          << c.what << " " << count;
    }
  }
}

}  // namespace
}  // namespace karvel
