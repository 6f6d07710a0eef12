/*
 * Tests for BuildFileMarkerTrackTables, which builds the session's file, marker and track tables
 * from the raw lists a reader leaves in a SessionModel. Each test fills the raw lists of a fresh
 * model, runs the build for a chosen SessionVersion string, and checks the built tables, whose
 * rows are numbered from 1. File ids, track ids, track numbers and file paths all depend on the
 * version, so most tests loop over a table of cases under SCOPED_TRACE. The last test also runs
 * the clip builds after this one, in that order, on an empty session.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/read_error.h"
#include "reader/builds.h"
#include "reader/model.h"

namespace karvel {
namespace {

// Appends one raw source file; Kind is a four-character code such as "wav " with its trailing
// space, and length defaults to 0 for tests that never check it.
void addSource(SessionModel& m, int32_t id, const std::string& kind, const std::string& name,
               int32_t length = 0) {
  SourceFileRecord& s = m.SourceFileList.append();
  s.Id = id;
  s.Kind = kind;
  s.Name = name;
  s.Length = length;
}

// The version must be set before the build, because ids, numbering and name handling are chosen
// from it; default Options leave the charset handling off.
void build(SessionModel& m, const std::string& version) {
  m.SessionVersion = version;
  BuildFileMarkerTrackTables(m, Options{});
}

// The lower-case "midi" source is dropped, and the video source moves to row 1 although it was
// added second, so the audio file lands in row 2 with kind 1 against the video's kind 3. "drum"
// gains ".wav" from its kind.
TEST(FileBuild, VideoFilesFirstAndMidiDropped) {
  SessionModel m;
  addSource(m, 1, "wav ", "drum");
  addSource(m, 2, "VDEO", "movie.avi");
  addSource(m, 3, "midi", "song.mid");
  build(m, "Audition 2.0");
  ASSERT_EQ(m.SessionFiles.count(), 2u);
  EXPECT_EQ(m.SessionFiles[1].Path.str(), "movie.avi");
  EXPECT_EQ(m.SessionFiles[1].Kind, 3);
  EXPECT_EQ(m.SessionFiles[2].Path.str(), "drum.wav");
  EXPECT_EQ(m.SessionFiles[2].Kind, 1);
  EXPECT_TRUE(m.VideoFileListed);
}

// Each row gives kind, stored name, expected path and expected length; every source is stored with
// length 500, so 0 in the last column means the build dropped it.
TEST(FileBuild, AudioPathsAndLengths) {
  const struct {
    const char* kind;
    std::string name;
    const char* path;
    double length;
  } cases[] = {
      {"wav ", "drum.WAV", "drum.WAV", 500},              // ends with its kind: takes the length
      {"wav ", "song.mp3", "song.mp3", 0},                // an ending of its own
      {"wav ", "ab", "ab.wav", 0},                        // too short for an ending
      {"    ", "x.y", "x.y", 500},                        // no kind: kept, takes the length
      {"MIDI", "x", "x.MIDI", 0},                         // upper-case MIDI is audio
      {"wav ", std::string("ta\0ke", 5), "take.wav", 0},  // zero characters go
      {"wav ", "", "", 500},
      {"wav ", "C:\\media\\Audio for clip.avi.wav", "C:\\media\\clip.avi.wav", 500},
      {"wav ", "Audio for take.wav", "take.wav", 500},
      {"wav ", "C:\\Audio for x\\take.wav", "C:\\Audio for x\\take.wav", 500},
      {"wav ", "C:\\Audio for take.wav", "C:\\take.wav", 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionModel m;
    // Length 500 here is what each case's expected length is measured against.
    addSource(m, 1, c.kind, c.name, 500);
    build(m, "Audition 3.0");
    // ASSERT so the row-1 reads below never run on an empty table.
    ASSERT_EQ(m.SessionFiles.count(), 1u);
    EXPECT_EQ(m.SessionFiles[1].Path.str(), c.path);
    EXPECT_EQ(m.SessionFiles[1].Length, c.length);
    EXPECT_EQ(m.SessionFiles[1].Kind, 1);
    EXPECT_FALSE(m.VideoFileListed);
  }
}

// Re-encoding and the charset come from Options, so a second byte equal to the backslash byte is
// not taken as a separator. In the second case the name after "Audio for" is itself the
// double-byte character, and in the third case the name sits directly under the drive.
TEST(FileBuild, AudioForNamesInDoubleByteCharacterSets) {
  // 表 (CP932) and 功 (BIG5) end in the byte of "\\": the folder still gets
  // its own separator, and the name is found after the real one.
  const std::string hyo = "\x95\x5C";
  const std::string kou = "\xA5\x5C";
  const struct {
    std::string name;
    const char* charset;
    std::string path;
  } cases[] = {
      {"C:\\" + hyo + "\\Audio for take.wav", "SHIFT-JIS", "C:\\" + hyo + "\\take.wav"},
      {"C:\\" + kou + "\\Audio for " + kou + ".wav", "BIG5", "C:\\" + kou + "\\" + kou + ".wav"},
      {"C:\\Audio for " + hyo + ".wav", "SHIFT-JIS", "C:\\" + hyo + ".wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    SessionModel m;
    addSource(m, 1, "wav ", c.name);
    m.SessionVersion = "Audition 3.0";
    Options options;
    options.NonEnglishCheck = true;
    options.Charset = c.charset;
    BuildFileMarkerTrackTables(m, options);
    EXPECT_EQ(m.SessionFiles[1].Path.str(), c.path);
  }
}

// Both sources store id 5, and the video lands in row 1. A raised id is 5 + 2000000 = 2000005:
// Cool Edit 2000 raises only the audio id, while Pro 2.00 and Audition 1.5 to 3.0 raise neither.
TEST(FileBuild, FileIdsRaisedByVersion) {
  const struct {
    const char* version;
    int32_t audioId;
    int32_t videoId;
  } cases[] = {
      {"Cool Edit 2000 1.0", 2000005, 5},  // audio only
      {"Cool Edit Pro 1.2", 2000005, 2000005},
      {"Cool Edit Pro 1.2a", 2000005, 2000005},
      {"Cool Edit Pro 2.00", 5, 5},
      {"Cool Edit Pro 2.1", 2000005, 2000005},
      {"Audition 1.0", 2000005, 2000005},
      {"Audition 1.5", 5, 5},
      {"Audition 2.0", 5, 5},
      {"Audition 3.0", 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    SessionModel m;
    addSource(m, 5, "wav ", "a.wav");
    addSource(m, 5, "VDEO", "v.avi");
    build(m, c.version);
    EXPECT_EQ(m.SessionFiles[1].Id, c.videoId);
    EXPECT_EQ(m.SessionFiles[2].Id, c.audioId);
  }
}

// Pro 2.1 raises ids: 2147000000 + 2000000 = 2149000000, which is above the int32 maximum of
// 2147483647, so the build throws instead of wrapping.
TEST(FileBuild, RaisedIdOutsideTheIdRangeFails) {
  SessionModel m;
  addSource(m, 2147000000, "wav ", "a.wav");
  EXPECT_THROW(build(m, "Cool Edit Pro 2.1"), ReadError);
}

// The marker's name is trimmed on both sides, and its integer start of 44100 comes out as 44100.0.
TEST(MarkerBuild, OneMarkerPerCue) {
  SessionModel m;
  CueRecord& cue = m.CueList.append();
  cue.Name = "  Verse ";
  cue.Description = "first";
  cue.Start = 44100;
  cue.Length = 10;
  // This stale row must be gone after the build, which proves the marker table is rebuilt and not
  // appended to.
  m.SessionMarkers.append();  // from an earlier build
  build(m, "Audition 3.0");
  ASSERT_EQ(m.SessionMarkers.count(), 1u);
  EXPECT_EQ(m.SessionMarkers[1].Name.str(), "Verse");
  EXPECT_EQ(m.SessionMarkers[1].Description.str(), "first");
  EXPECT_EQ(m.SessionMarkers[1].Start, 44100.0);
  EXPECT_EQ(m.SessionMarkers[1].Length, 10);
}

// Parallel vectors of equal length: the ids stored in RawTrackList, then the expected built id and
// track number for each row.
struct TrackCase {
  const char* version;
  std::vector<int32_t> storedIds;
  std::vector<int32_t> ids;
  std::vector<int32_t> numbers;
};

// Traced for Audition 3.0: {490000, 10000, 10001} numbers as {1, 3, 4}, with the first row not the
// master. {10000, 490000, 10001} numbers as {1, 1, 3}, so both the master and the 490000 row get
// 1. Older versions add 10000 to small stored ids, turning 1 into 10001 and 0 into 10000.
TEST(TrackBuild, IdsAndNumbersByVersion) {
  const TrackCase cases[] = {
      {"Audition 3.0", {490000, 10000, 10001}, {490000, 10000, 10001}, {1, 3, 4}},
      {"Audition 3.0", {10000, 490000, 10001}, {10000, 490000, 10001}, {1, 1, 3}},
      {"Audition 2.0", {10000, 10001, 10002}, {10000, 10001, 10002}, {1, 2, 3}},
      {"Audition 2.0", {10001, 490000, 10002}, {10001, 490000, 10002}, {1, 1, 4}},
      {"Cool Edit Pro 2.1", {1, 2}, {10001, 10002}, {1, 2}},
      {"Cool Edit Pro 2.1", {0, 1}, {10000, 10001}, {1, 2}},  // stored 0 is the master's id
      {"Cool Edit Pro 2.1", {490000, 1}, {490000, 10001}, {1, 3}},
      {"Cool Edit Pro 2.1", {480000, 1}, {490000, 10001}, {1, 3}},  // raised onto the video id
      {"Cool Edit 2000 1.0", {1, 2, 3}, {10001, 10002, 10003}, {1, 2, 3}},
      {"Cool Edit Pro 1.2", {1, 2}, {10001, 10002}, {1, 2}},
      {"Cool Edit Pro 1.2a", {1, 2}, {10001, 10002}, {1, 2}},
      {"Cool Edit Pro 2.00", {1, 2}, {10001, 10002}, {1, 2}},
      {"Audition 1.0", {1, 2}, {10001, 10002}, {1, 2}},
      {"Audition 1.5", {1, 2}, {10001, 10002}, {1, 2}},
      // Cool Edit 2000 and Audition 1.5 to 3.0 number by row plus the video
      // offset, unless the first row is the master.
      {"Audition 1.5", {490000, 1, 2}, {490000, 10001, 10002}, {1, 3, 4}},
      {"Audition 3.0", {10000, 490000, 10002, 10003}, {10000, 490000, 10002, 10003}, {1, 1, 3, 4}},
  };
  for (const TrackCase& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " first id " + std::to_string(c.storedIds[0]));
    SessionModel m;
    // Each stored id becomes one raw track with all its other fields at their defaults.
    for (const int32_t id : c.storedIds) m.RawTrackList.append().Id = id;
    build(m, c.version);
    // Checked first so the row loop below stays within the table.
    ASSERT_EQ(m.SessionTracks.count(), c.ids.size());
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(m.SessionTracks[i + 1].Id, c.ids[i]) << "row " << i + 1;
      EXPECT_EQ(m.SessionTracks[i + 1].TrackNumber, c.numbers[i]) << "row " << i + 1;
    }
  }
}

// From the rows: mode bit 1 gives mute, bit 2 gives solo, and higher bits add nothing. A solo
// digit of 1 also gives solo, as in {1, 1} and {4, 1}, while a digit of 2 does not. Mode 13 = 8 +
// 4 + 1 gives mute alone.
TEST(TrackBuild, FieldsHeightMuteAndSolo) {
  const struct {
    int32_t mode;
    int32_t soloDigit;
    int32_t mute;
    int32_t solo;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}, {3, 0, 1, 1},
               {1, 1, 1, 1}, {4, 0, 0, 0}, {0, 2, 0, 0},
               // The mode is bits: 4, armed for recording, leaves mute and solo.
               {5, 0, 1, 0}, {6, 0, 0, 1}, {7, 0, 1, 1}, {4, 1, 0, 1}, {13, 0, 1, 0}};
  for (const auto& c : cases) {
    // The trace key packs both inputs, so mode 4 with solo digit 1 shows as 41.
    SCOPED_TRACE(c.mode * 10 + c.soloDigit);
    SessionModel m;
    TrackRecord& r = m.RawTrackList.append();
    r.Id = 10001;
    r.Name = " Drums ";
    r.Mode = c.mode;
    r.SoloDigit = c.soloDigit;
    r.GainA = 0.5;
    r.Pan = -20;
    r.BusNumber = 20002;
    r.OutputBus = 20001;
    r.PhaseInverted = 1;
    r.PostFader = 1;
    r.AutomationMode = 3;
    TrackRecord& tall = m.RawTrackList.append();
    tall.Id = 10002;
    tall.Height = 66;
    build(m, "Audition 3.0");
    const SessionTrackRecord& t = m.SessionTracks[1];
    EXPECT_EQ(t.Mute, c.mute);
    EXPECT_EQ(t.Solo, c.solo);
    EXPECT_EQ(t.Name.str(), "Drums");
    EXPECT_EQ(t.TrackHeight, 118);
    EXPECT_EQ(m.RawTrackList[1].Height, 118);
    EXPECT_EQ(m.SessionTracks[2].TrackHeight, 66);
    EXPECT_EQ(t.GainA, 0.5);
    EXPECT_EQ(t.Pan, -20);
    EXPECT_EQ(t.BusNumber, 20002);
    EXPECT_EQ(t.OutputBus, 20001);
    EXPECT_EQ(t.PhaseInverted, 1);
    EXPECT_EQ(t.PostFader, 1);
    EXPECT_EQ(t.AutomationMode, 3);
  }
}

// The bus follows two tracks in Pro 2.1 and gets id 10003 and number 3. Its gain is copied, but
// its pan of 30 and its height both come out as 0.
TEST(BusBuild, BusRowsAfterTheTracks) {
  SessionModel m;
  m.RawTrackList.append().Id = 1;
  m.RawTrackList.append().Id = 2;
  TrackRecord& bus = m.RawBusList.append();
  bus.Name = "Reverb";
  bus.BusNumber = 20001;
  bus.GainA = 0.7;
  bus.Pan = 30;
  build(m, "Cool Edit Pro 2.1");
  ASSERT_EQ(m.SessionTracks.count(), 3u);
  const SessionTrackRecord& b = m.SessionTracks[3];
  EXPECT_EQ(b.Id, 10003);
  EXPECT_EQ(b.TrackNumber, 3);
  EXPECT_EQ(b.BusNumber, 20001);
  EXPECT_EQ(b.Name.str(), "Reverb");
  EXPECT_EQ(b.GainA, 0.7);
  EXPECT_EQ(b.Pan, 0);
  EXPECT_EQ(b.TrackHeight, 0);
}

// A bus whose row id a track already holds would take that track's clips,
// effects and output routing as well: it gets the next free id instead.
TEST(BusBuild, BusIdNeverRepeatsATrackId) {
  SessionModel m;
  // After BusRowsAfterTheTracks, the busses in rows 4 and 5 would take 10004 and 10005, which the
  // tracks already hold. So they get 10006 and 10007, and their numbers stay 4 and 5.
  for (const int32_t id : {10000, 10004, 10005}) m.RawTrackList.append().Id = id;
  m.RawBusList.append().BusNumber = 20001;
  m.RawBusList.append().BusNumber = 20002;
  build(m, "Audition 3.0");
  ASSERT_EQ(m.SessionTracks.count(), 5u);
  EXPECT_EQ(m.SessionTracks[4].Id, 10006);
  EXPECT_EQ(m.SessionTracks[5].Id, 10007);
  EXPECT_EQ(m.SessionTracks[4].TrackNumber, 4);
  EXPECT_EQ(m.SessionTracks[5].TrackNumber, 5);
}

// Every build run in order on a session with no raw rows must leave each output table empty and
// must not throw.
TEST(Builds, EmptySessionGivesEmptyTables) {
  SessionModel m;
  build(m, "Audition 3.0");
  BuildClipTables(m);
  BuildClipEnvelopesAndOrder(m);
  EXPECT_TRUE(m.SessionMarkers.empty());
  EXPECT_TRUE(m.SessionFiles.empty());
  EXPECT_TRUE(m.SessionTracks.empty());
  EXPECT_TRUE(m.SessionClips.empty());
  EXPECT_TRUE(m.ClipFades.empty());
  EXPECT_TRUE(m.ClipEnvelopes.empty());
}

}  // namespace
}  // namespace karvel
