// The video track and its clips.
#include <gtest/gtest.h>

#include <string>

#include "testing/test_files.h"
#include "testing/xml_check.h"
#include "writer/sections.h"
#include "writer/write_sesx.h"

namespace karvel {
namespace {

class VideoTrackTest : public ::testing::Test {
 protected:
  // Every row gets the video track id, so WriteVideoTrack picks up clips on kVideoTrackId; the
  // name goes out exactly as given, unescaped.
  SessionTrackRecord& videoRow(const char* name = "Video") {
    SessionTrackRecord& row = model.SessionTracks.append();
    row.Id = kVideoTrackId;
    row.TrackHeight = 118;
    row.Name = name;
    return row;
  }
  void addFile(int32_t id, const std::string& path) {
    SessionFileRecord& f = model.SessionFiles.append();
    f.Id = id;
    f.Kind = 3;
    f.Path = path;
  }
  // Every clip gets kVideoClipId and, unless trackId says otherwise, the video track id;
  // WriteVideoTrack skips a clip whose TrackId differs from the row's Id.
  SessionClipRecord& addClip(int32_t fileId, double start, double sourceIn, double length,
                             int32_t trackId = kVideoTrackId) {
    SessionClipRecord& c = model.SessionClips.append();
    c.ClipId = kVideoClipId;
    c.TrackId = trackId;
    c.FileId = fileId;
    c.Start = start;
    c.SourceIn = sourceIn;
    c.Length = length;
    return c;
  }
  // The written video track with the video row given.
  std::string write(SessionTrackRecord& row) {
    // Appends to state.out and returns all of it, so a test that writes twice must clear out
    // first.
    WriteVideoTrack(state, row, row.Name.str());
    return state.out;
  }

  testing::TempDir dir;
  SessionModel model;
  Options options;
  WriterState state{model, options, "/tmp/x/out.sesx", {}};
};

// File 7 exists on disk, while file 8's first row holds a path that does not; the clip of a
// missing file and the other track's clip write nothing.
TEST_F(VideoTrackTest, TrackWithClipsMatchesGolden) {
  const std::string local = dir.file("clip.avi");
  testing::WriteWholeFile(local, "RIFF");
  addFile(7, local);
  addFile(8, "C:\\Video\\Intro & Outro.avi");
  addFile(8, "C:\\Video\\second row.avi");  // the first row of an id is the file
  // The track walk stores the name escaped before it hands the row over.
  SessionTrackRecord& row = videoRow("Video &amp; Titles");
  addClip(7, 96000, 0, 480000.4).Locked = 1;
  addClip(99, 0, 0, 100);                       // no such file: left out
  addClip(7, 5, 0, 10, 10001);                  // another track's clip
  addClip(8, 600000.5, 1000, 2000).Locked = 2;  // a Windows path: not on disk here
  const std::string out = write(row);
  testing::ExpectMatchesGolden(out, "writer/tests/golden/video_track_clips.txt");

  testing::XmlDocument doc("<r>" + out + "</r>");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//videoClip/@name"),
            (std::vector<std::string>{"clip.avi", "Intro & Outro.avi"}));
  // fileID is the file's row minus one: file 7 is row 1, giving 0; file 8's first row is row 2,
  // giving 1.
  EXPECT_EQ(doc.values("//videoClip/@fileID"), (std::vector<std::string>{"0", "1"}));
  // 0 + 480000.4 rounds to 480000; file 8 is not on disk, so its end is -1.
  EXPECT_EQ(doc.values("//videoClip/@sourceOutPoint"), (std::vector<std::string>{"480000", "-1"}));
  // 600000.5 rounds to 600001.
  EXPECT_EQ(doc.values("//videoClip/@startPoint"), (std::vector<std::string>{"96000", "600001"}));
  EXPECT_EQ(doc.values("//videoClip/@lockedInTime"), (std::vector<std::string>{"true", "false"}));
  EXPECT_EQ(doc.values("//name"), (std::vector<std::string>{"Video & Titles"}));
}

// The end is written only for a file on disk; gone.avi is never created, so file 2 gets -1.
TEST_F(VideoTrackTest, SourceOutRoundsTheSumAndNeedsTheFileOnDisk) {
  const std::string local = dir.file("take.avi");
  testing::WriteWholeFile(local, "x");
  addFile(1, local);
  addFile(2, dir.file("gone.avi"));
  struct Case {
    int32_t fileId;
    double sourceIn, length;
    const char* sourceOut;
  } cases[] = {
      {1, 0, 480000.4, "480000"},
      {1, 0, 480000.5, "480001"},
      {1, 0.3, 0.3, "1"},  // the sum is rounded, not its parts
      {2, 0, 480000.4, "-1"},
  };
  SessionTrackRecord& row = videoRow();
  for (const Case& c : cases) {
    // Each case starts with one clip and an empty buffer; the file rows stay, so the cached media
    // lookup still matches them.
    model.SessionClips.clear();
    state.out.clear();
    addClip(c.fileId, 0, c.sourceIn, c.length);
    testing::XmlDocument doc("<r>" + write(row) + "</r>");
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.values("//videoClip/@sourceOutPoint"), (std::vector<std::string>{c.sourceOut}))
        << c.sourceIn << " + " << c.length;
  }
}

// With no clip on the track only the frame remains: the id is always 0, and the height comes from
// the row.
TEST_F(VideoTrackTest, TrackWithoutClipsIsJustItsFrame) {
  SessionTrackRecord& row = videoRow();
  row.TrackHeight = 60;
  EXPECT_EQ(write(row),
            "<videoTrack id=\"0\" select=\"false\">\n<trackParameters trackHeight=\"60\">\n"
            "<name>Video</name>\n</trackParameters>\n</videoTrack>\n");
}

// Both quote characters, the angle brackets and the ampersand come out as entities, and the name
// is only the part after the last backslash.
TEST_F(VideoTrackTest, FileNameIsFullyEscaped) {
  addFile(1, "C:\\Video\\\"A\" <b> & c.avi");
  SessionTrackRecord& row = videoRow();
  addClip(1, 0, 0, 10);
  const std::string out = write(row);
  EXPECT_NE(out.find(R"(name="&quot;A&quot; &lt;b&gt; &amp; c.avi")"), std::string::npos) << out;
  testing::XmlDocument doc("<r>" + out + "</r>");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//videoClip/@name"), (std::vector<std::string>{"\"A\" <b> & c.avi"}));
}

TEST_F(VideoTrackTest, DoubleByteFileNamesKeepTheirCharacters) {
  // 表 (CP932) and 功 (BIG5) end in the byte of "\\".
  const struct {
    std::string path;
    const char* charset;
    std::string name;
  } cases[] = {
      {"C:\\\x89\xB9\x8A\x79\\\x95\x5C.avi", "SHIFT-JIS", "\x95\x5C.avi"},
      {"C:\\\xB3\x5C\\\xA5\x5C.avi", "BIG5", "\xA5\x5C.avi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    // Each case starts from an empty model with its own charset; the media lookup cached in the
    // first case is kept, which holds only because each case puts file 1 in row 1.
    model = SessionModel();
    state.out.clear();
    options.NonEnglishCheck = true;
    options.Charset = c.charset;
    addFile(1, c.path);
    SessionTrackRecord& row = videoRow();
    addClip(1, 0, 0, 10);
    // The expected name is the whole last component, lead byte included, so the split must not
    // fall on a trail byte equal to the backslash.
    EXPECT_NE(write(row).find(" name=\"" + c.name + "\" "), std::string::npos) << state.out;
  }
}

// Runs the whole writer: with no master row, a default master with id 10000 is written last, and
// the video track keeps its place between the other rows.
TEST_F(VideoTrackTest, SessionWithAVideoFileGetsItsTrackAndClip) {
  const std::string local = dir.file("film.avi");
  testing::WriteWholeFile(local, "RIFF");
  addFile(3, local);
  model.SessionTracks.append().Id = 10001;
  videoRow("Film & Sound");
  model.SessionTracks.append().Id = 10002;
  addClip(3, 0, 0, 48000).TrackNumber = 1;
  // The texts a full read prepares for the session state.
  model.TempoText = "120";
  model.BeatsPerBarText = "4";
  model.SubdivisionsText = "16";
  model.NoteLengthText = "4";
  model.SessionHeader.SampleRate = 48000;
  const std::string target = dir.file("out.sesx");
  ASSERT_EQ(WriteSESXDocument(model, options, target), 0) << options.LastError;
  testing::XmlDocument doc(testing::ReadWholeFile(target));
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//tracks/*/@id"),
            (std::vector<std::string>{"10001", "0", "10002", "10000"}));
  EXPECT_EQ(doc.values("//videoTrack/trackParameters/name"),
            (std::vector<std::string>{"Film & Sound"}));
  EXPECT_EQ(doc.values("//videoTrack/videoClip/@name"), (std::vector<std::string>{"film.avi"}));
  EXPECT_EQ(doc.values("//videoTrack/videoClip/@sourceOutPoint"),
            (std::vector<std::string>{"48000"}));
  // Unlike audio and bus tracks, the video track gets no index attribute and takes no trackIndex.
  EXPECT_EQ(doc.count("//videoTrack/@index"), 0u);
}

// Of three video rows only the first is kept, so each of the four clips is written once and the
// later names are not used.
TEST_F(VideoTrackTest, OnlyTheFirstVideoRowIsWritten) {
  addFile(3, "C:\\Video\\film.avi");
  videoRow("First");
  model.SessionTracks.append().Id = 10001;
  videoRow("Second");
  videoRow("Third");
  for (int i = 0; i < 4; ++i) addClip(3, i * 1000, 0, 500).TrackNumber = 1;
  model.TempoText = "120";
  model.BeatsPerBarText = "4";
  model.SubdivisionsText = "16";
  model.NoteLengthText = "4";
  const std::string target = dir.file("out.sesx");
  ASSERT_EQ(WriteSESXDocument(model, options, target), 0) << options.LastError;
  testing::XmlDocument doc(testing::ReadWholeFile(target));
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//tracks/*/@id"), (std::vector<std::string>{"0", "10001", "10000"}));
  EXPECT_EQ(doc.values("//videoTrack/trackParameters/name"), (std::vector<std::string>{"First"}));
  EXPECT_EQ(doc.values("//videoClip/@startPoint"),
            (std::vector<std::string>{"0", "1000", "2000", "3000"}));
  EXPECT_EQ(model.SessionTracks.count(), 2u);  // the later video rows are gone
}

}  // namespace
}  // namespace karvel
