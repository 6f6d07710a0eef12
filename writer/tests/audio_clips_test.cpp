// The audio clips of one track: which clips are written, the start tag, the
// three components with their envelopes, and what the clip groups read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/library_binder.h"
#include "testing/test_files.h"
#include "testing/xml_check.h"
#include "writer/sections.h"
#include "writer/write_sesx.h"

namespace karvel {
namespace {

// Id of the track that most clips are placed on; clips on other ids test which rows belong to
// which track.
constexpr int32_t kTrack = 10001;

class AudioClips : public ::testing::Test {
 protected:
  // Returns the appended row so a test can set further fields on it.
  SessionTrackRecord& addTrack(int32_t id) {
    SessionTrackRecord& track = model.SessionTracks.append();
    track.Id = id;
    return track;
  }
  // Every file row gets Kind 1. Length defaults to 0, which the stretch tests treat as a file with
  // no length.
  SessionFileRecord& addFile(int32_t id, const char* path, double length = 0) {
    SessionFileRecord& file = model.SessionFiles.append();
    file.Id = id;
    file.Kind = 1;
    file.Path = path;
    file.Length = length;
    return file;
  }
  // Every clip starts with GainLeft 1 and Colour 112, so only tests that care about them set them.
  // Colour 112 is written as hue 168.702928870293, which is 112 × 360 / 239.
  SessionClipRecord& addClip(int32_t clipId, int32_t trackId, int32_t fileId, double start,
                             double length) {
    SessionClipRecord& clip = model.SessionClips.append();
    clip.ClipId = clipId;
    clip.TrackId = trackId;
    clip.FileId = fileId;
    clip.Start = start;
    clip.Length = length;
    clip.GainLeft = 1;
    clip.Colour = 112;
    return clip;
  }
  // Envelope rows hold the owner clip id, kind, position, value and track id. A point reaches a
  // clip only when both its owner and its track match. In these tests kind 1 goes to clipGain and
  // kind 2 to clipPan.
  void addPoint(int32_t owner, int32_t trackId, int32_t kind, int32_t position, double value) {
    model.ClipEnvelopes.append({owner, kind, position, value, trackId});
  }
  // Every track of the model, the way the track walk calls the clips.
  void writeAll() {
    // Clips are written per track, so a clip whose TrackId matches no track row is never written.
    for (SessionTrackRecord& track : model.SessionTracks) WriteAudioClips(state, track);
  }
  // state.out is a run of sibling audioClip elements; the wrapper gives the XML checker a single
  // root.
  std::string wrapped() const { return "<clips>" + state.out + "</clips>"; }

  SessionModel model;
  Options options;
  // Declared after model and options so that both exist when the writer state is built from them.
  WriterState state{model, options, "/tmp/x/out.sesx", {}};
};

TEST_F(AudioClips, OneClipWithFadesAndStretchMatchesGolden) {
  addTrack(kTrack);
  addFile(2000001, "C:\\media\\take.wav", 441);
  SessionClipRecord& clip = addClip(300000001, kTrack, 2000001, 44100, 88200);
  clip.SourceIn = 1000;
  clip.Locked = 1;
  clip.GainLeft = 0.5;
  // Fade row fields are: clip id, fade-in length, fade-in shape, fade-in cosine flag, fade-out
  // length, fade-out shape, fade-out cosine flag. Here that is a 100 fade-in with shape 5, and a
  // 200 cosine fade-out with shape -3.
  model.ClipFades.append({300000001, 100, 5, 0, 200, -3, 1});
  // HasLoop is left unset, so a loop of 882 against the file length 441 gives a stretch line of
  // ratio 882 / 441 = 2.
  model.LoopList.append({300000001, 882});
  addPoint(300000001, kTrack, 1, 0, 1.0);
  addPoint(300000001, kTrack, 1, 500, 0.0);
  addPoint(300000001, kTrack, 2, 250, -0.25);
  addPoint(300000001, 10002, 1, 700, 1.0);  // the clip's id on another track
  writeAll();

  testing::ExpectMatchesGolden(state.out, "writer/tests/golden/clips_fades_stretch.txt");
  testing::XmlDocument doc(wrapped());
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.count("//audioClip"), 1u);
  EXPECT_EQ(doc.values("//clipStretch/@stretchRatio"), std::vector<std::string>{"2"});
  // Only the two kind-1 points of this track reach clipGain. The point at 700 lies on track 10002,
  // and the kind-2 point goes to clipPan.
  EXPECT_EQ(doc.values("//component[@id='clipGain']//parameterKeyframe/@value"),
            (std::vector<std::string>{"0.65000000", "0.00038843"}));
}

TEST_F(AudioClips, ClipsWithoutTheirFileAreLeftOutAndIdsCountPerTrack) {
  addTrack(kTrack);
  addTrack(10002);
  addTrack(10003);
  addFile(2000001, "C:\\a.wav");
  addClip(1, kTrack, 2000099, 0, 10);  // no such file
  addClip(2, kTrack, 2000001, 20, 10);
  addClip(3, 10002, 2000001, 0, 10);
  addClip(4, 10002, 2000001, 20, 10);
  addClip(5, 10003, 2000001, 0, 10);
  addClip(6, 10003, 2000001, 20, 10);
  addClip(7, 10099, 2000001, 0, 10);  // on no track
  writeAll();

  testing::XmlDocument doc(wrapped());
  ASSERT_TRUE(doc.ok()) << doc.error();
  // Each track numbers its written clips from 0. Track 10001 writes only clip 2, because clip 1
  // lacks its file. Tracks 10002 and 10003 each give 0 and 1. Clip 7, on track 10099, is never
  // reached.
  EXPECT_EQ(doc.values("//audioClip/@id"), (std::vector<std::string>{"0", "0", "1", "0", "1"}));
  // zOrder is the row in the whole clip table, the left-out row included.
  EXPECT_EQ(doc.values("//audioClip/@zOrder"), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
}

TEST_F(AudioClips, TrackWithoutClipsWritesNothing) {
  addTrack(kTrack);
  addTrack(10002);
  addFile(2000001, "C:\\a.wav");
  addClip(1, 10002, 2000001, 0, 10);
  // Only the track without clips is written, and the result must be empty text rather than an
  // empty wrapper.
  WriteAudioClips(state, model.SessionTracks[1]);
  EXPECT_EQ(state.out, "");
}

TEST_F(AudioClips, FileIdIsTheFirstMatchingFileRow) {
  addTrack(kTrack);
  addFile(7, "C:\\a.wav");
  addFile(8, "C:\\b.wav");
  addFile(9, "C:\\c.wav");
  addFile(8, "C:\\d.wav");
  addFile(9, "C:\\e.wav");
  addClip(1, kTrack, 9, 0, 10);
  writeAll();
  testing::XmlDocument doc(wrapped());
  // The file rows have ids 7, 8, 9, 8, 9. Id 9 first appears at zero-based row 2, so fileID is 2
  // even though a later row also has id 9.
  EXPECT_EQ(doc.values("//audioClip/@fileID"), std::vector<std::string>{"2"});
}

TEST_F(AudioClips, GroupedClipsKeepTheIdTheyWereWrittenUnder) {
  addTrack(kTrack);
  addFile(1, "C:\\a.wav");
  addClip(1, kTrack, 1, 0, 10);
  addClip(2, kTrack, 99, 10, 10);  // not written, does not count
  addClip(3, kTrack, 1, 20, 10).GroupId = 4;
  addClip(4, kTrack, 1, 30, 10).GroupId = 4;
  addClip(5, kTrack, 99, 40, 10).GroupId = 4;  // not written, keeps its 0
  addClip(6, kTrack, 1, 50, 10);
  writeAll();
  std::vector<int32_t> ids;
  for (const SessionClipRecord& clip : model.SessionClips) ids.push_back(clip.SesxClipId);
  // SesxClipId is recorded only for grouped clips. Clip 1 takes written id 0 and clip 2 is not
  // written, so clips 3 and 4 get 1 and 2. Ungrouped clip 6, written as 3, keeps 0, and so does
  // the unwritten clip 5.
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 0, 1, 2, 0, 0}));
}

TEST_F(AudioClips, StartTagPlacementColourAndState) {
  struct Case {
    double start, length, sourceIn;
    int32_t colour, locked, muted;
    const char *endPoint, *startPoint, *sourceIn_, *sourceOut, *hue, *lockedInTime, *mute;
  };
  // Start points round half away from zero: 100.5 gives 101 and -2.5 gives -3. endPoint and
  // sourceOutPoint add the length: 100.5 + 200.25 gives 301, and 10.5 + 200.25 gives 211. Hue is
  // colour × 360 / 239, so 239 gives 360. A Locked value of 2 is written as not locked.
  const Case cases[] = {
      {0, 1000, 0, 0, 0, 0, "1000", "0", "0", "1000", "0", "false", "0"},
      {100.5, 200.25, 10.5, 239, 1, 1, "301", "101", "11", "211", "360", "true", "1"},
      {-2.5, 1, 0, 112, 2, 0, "-2", "-3", "0", "1", "168.702928870293", "false", "0"},
  };
  for (const Case& c : cases) {
    // Each case expects a different hue, so the hue is used to label its failures.
    SCOPED_TRACE(c.hue);
    // Each case starts from an empty model and empty output. The clip lookup is reset too, so
    // nothing built from the previous case's rows carries over.
    model = SessionModel();
    state.out.clear();
    state.clipLookup.reset();
    addTrack(kTrack);
    addFile(1, "C:\\a.wav");
    SessionClipRecord& clip = addClip(1, kTrack, 1, c.start, c.length);
    clip.SourceIn = c.sourceIn;
    clip.Colour = c.colour;
    clip.Locked = c.locked;
    clip.Muted = c.muted;
    writeAll();
    testing::XmlDocument doc(wrapped());
    ASSERT_TRUE(doc.ok()) << doc.error();
    // Returns the single value, or a marker such as "<0 values>". A missing or repeated attribute
    // then fails with a readable message instead of an index error.
    auto one = [&](const std::string& xpath) {
      const std::vector<std::string> values = doc.values(xpath);
      return values.size() == 1 ? values[0] : "<" + std::to_string(values.size()) + " values>";
    };
    EXPECT_EQ(one("//audioClip/@endPoint"), c.endPoint);
    EXPECT_EQ(one("//audioClip/@startPoint"), c.startPoint);
    EXPECT_EQ(one("//audioClip/@sourceInPoint"), c.sourceIn_);
    EXPECT_EQ(one("//audioClip/@sourceOutPoint"), c.sourceOut);
    EXPECT_EQ(one("//audioClip/@hue"), c.hue);
    EXPECT_EQ(one("//audioClip/@lockedInTime"), c.lockedInTime);
    // Clips are written with an empty name.
    EXPECT_EQ(one("//audioClip/@name"), "");
    EXPECT_EQ(one("//component[@id='clipMute']/parameter[@name='mute']/@parameterValue"), c.mute);
  }
}

TEST_F(AudioClips, EnvelopePointsInTableOrderOnTheSourceScale) {
  addTrack(kTrack);
  addFile(1, "C:\\a.wav");
  // SourceIn 1000 is added to every position. Volume points 500 and 100 become offsets 1500 and
  // 1100; pan points 300 and 0 become 1300 and 1000.
  addClip(5, kTrack, 1, 0, 5000).SourceIn = 1000;
  addClip(6, kTrack, 1, 6000, 10);  // no points: both lists empty
  addPoint(5, kTrack, 1, 500, 1.0);
  addPoint(5, kTrack, 2, 300, 0.5);
  addPoint(6, 10002, 1, 0, 1.0);  // owner 6 but another track
  addPoint(5, kTrack, 1, 100, 1e-14);
  addPoint(5, kTrack, 3, 100, 1.0);  // neither volume nor pan
  addPoint(5, kTrack, 1, 100, 1.0);  // equal points are not merged
  addPoint(5, kTrack, 2, 0, -1);
  writeAll();

  testing::XmlDocument doc(wrapped());
  ASSERT_TRUE(doc.ok()) << doc.error();
  const std::string first = "//audioClip[1]";
  // Points keep table order, not position order: 1500 is written before 1100, and the two points
  // at 100 both appear.
  EXPECT_EQ(doc.values(first + "/component[@id='clipGain']//parameterKeyframe/@sampleOffset"),
            (std::vector<std::string>{"1500", "1100", "1100"}));
  // Volume 1.0 is written as 0.65000000 and 1e-14 as 0.00000000, each with eight decimals.
  EXPECT_EQ(doc.values(first + "/component[@id='clipGain']//parameterKeyframe/@value"),
            (std::vector<std::string>{"0.65000000", "0.00000000", "0.65000000"}));
  EXPECT_EQ(doc.values(first + "/component[@id='clipPan']//parameterKeyframe/@sampleOffset"),
            (std::vector<std::string>{"1300", "1000"}));
  // Pan values keep their sign and are written without a leading zero, so .5 rather than 0.5.
  EXPECT_EQ(doc.values(first + "/component[@id='clipPan']//parameterKeyframe/@value"),
            (std::vector<std::string>{".5", "-1"}));
  // A clip with no points still gets both keyframe lists, only empty.
  EXPECT_EQ(doc.count("//audioClip[2]//parameterKeyframes"), 2u);
  EXPECT_EQ(doc.count("//audioClip[2]//parameterKeyframe"), 0u);
}

// The clips, their fade rows and their envelope points of one session, added
// in the order given: what the writer writes must not depend on it.
struct ShuffledRows {
  // Each vector lists indices into the fixed clip, fade and point arrays of clipsWrittenFrom, in
  // the order their rows are appended.
  std::vector<int> clips, fades, points;
};

// Builds a fresh two-track model from the rows in the given order, prepares it, writes both tracks
// and returns the text. Two row orders can then be compared as plain strings.
std::string clipsWrittenFrom(const ShuffledRows& order) {
  struct Clip {
    int32_t id, trackId, trackNumber;
    double start;
  };
  // Two clips share id 7: only the first row of the id (by the reader's mark)
  // owns the points.
  const Clip clips[] = {{5, 10001, 1, 0}, {6, 10001, 1, 800}, {7, 10001, 1, 2000},
                        {8, 10002, 2, 0}, {7, 10002, 2, 500}, {9, 10002, 2, 3000}};
  // Id 7 has two fade rows. The later row supplies shape 4 and the cosine fade-out; its zero
  // lengths leave the earlier fade-in of 10 in place.
  const ClipFadeRecord fades[] = {{5, 100, 1, 0, 0, 1, 0}, {6, 0, 2, 1, 50, 2, 0},
                                  {7, 10, 3, 0, 10, 3, 0}, {7, 0, 4, 0, 0, 4, 1},
                                  {9, 0, 5, 0, 300, 5, 0}, {8, 0, 6, 0, 0, 6, 0}};
  // Point fields are: owner clip id, kind, position, value, track id.
  const ClipEnvelopeRecord points[] = {{5, 1, 0, 1.0, 10001},   {5, 2, 10, 0.5, 10001},
                                       {5, 1, 20, 0.0, 10001},  {7, 1, 30, 1.0, 10001},
                                       {7, 1, 40, 1.0, 10002},  {9, 2, 50, -0.5, 10002},
                                       {9, 2, 60, 0.25, 10002}, {6, 2, 70, 1.0, 10001}};
  SessionModel model;
  for (const int32_t id : {10001, 10002}) {
    SessionTrackRecord& track = model.SessionTracks.append();
    track.Id = id;
    // Track numbers 1 and 2 drive the clip order, together with each clip's start.
    track.TrackNumber = id - 10000;
  }
  SessionFileRecord& file = model.SessionFiles.append();
  file.Id = 1;
  file.Kind = 1;
  file.Path = "C:\\a.wav";
  for (const int i : order.clips) {
    SessionClipRecord& clip = model.SessionClips.append();
    clip.ClipId = clips[i].id;
    clip.TrackId = clips[i].trackId;
    clip.TrackNumber = clips[i].trackNumber;
    clip.FileId = 1;
    clip.Start = clips[i].start;
    clip.Length = 1000;
    // Row 4, the second clip with id 7 (on track 10002), is the only row that does not own its
    // id's points. The point at 40 on that track is therefore never written.
    clip.EnvelopeOwner = i != 4;
  }
  for (const int i : order.fades) model.ClipFades.append(fades[i]);
  for (const int i : order.points) model.ClipEnvelopes.append(points[i]);
  // The model is prepared before writing, so the comparison covers that step together with the
  // writer.
  PrepareModelForWriting(model);
  Options options;
  WriterState state{model, options, "/tmp/x/out.sesx", {}};
  for (SessionTrackRecord& track : model.SessionTracks) WriteAudioClips(state, track);
  return state.out;
}

TEST(AudioClipRows, RowsOutOfOrderAreWrittenAsRowsInOrder) {
  // In order: clips by track number and start, fade rows and points by clip id.
  const std::string inOrder =
      clipsWrittenFrom({{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 5, 4}, {0, 2, 1, 7, 3, 4, 5, 6}});
  testing::XmlDocument doc("<clips>" + inOrder + "</clips>");
  ASSERT_TRUE(doc.ok()) << doc.error();
  // Clips come out by track, then by start: 0, 800 and 2000 on track 1, then 0, 500 and 3000 on
  // track 2.
  EXPECT_EQ(doc.values("//audioClip/@startPoint"),
            (std::vector<std::string>{"0", "800", "2000", "0", "500", "3000"}));
  // The two fade rows of id 7 fold in table order, for both of its clips.
  EXPECT_EQ(doc.values("//fadeIn/@shape"),
            (std::vector<std::string>{"1", "2", "4", "6", "4", "5"}));
  // Clip 6 sets the cosine flag only on its fade-in, and clip 9 sets none. Only the two id-7 clips
  // therefore have a cosine fade-out.
  EXPECT_EQ(doc.values("//fadeOut/@type"),
            (std::vector<std::string>{"log", "log", "cosine", "log", "cosine", "log"}));
  // The first clip starting at 0 is clip 5. Its volume points sit at 0 and 20, and its point at 10
  // goes to clipPan.
  EXPECT_EQ(doc.values("//audioClip[@startPoint='0'][1]/component[@id='clipGain']"
                       "//parameterKeyframe/@sampleOffset"),
            (std::vector<std::string>{"0", "20"}));
  EXPECT_EQ(doc.values("//component[@id='clipPan']//parameterKeyframe/@sampleOffset"),
            (std::vector<std::string>{"10", "70", "50", "60"}));
  // Only three volume offsets appear: the point at 40 belongs to the non-owning id-7 clip and is
  // dropped.
  EXPECT_EQ(doc.values("//component[@id='clipGain']//parameterKeyframe/@sampleOffset"),
            (std::vector<std::string>{"0", "20", "30"}));

  // Reversed, and interleaved with each id's own rows still in their order.
  EXPECT_EQ(clipsWrittenFrom({{5, 4, 3, 2, 1, 0}, {4, 5, 2, 3, 1, 0}, {5, 4, 6, 7, 0, 3, 1, 2}}),
            inOrder);
  // In every permutation the two id-7 fade rows keep 2 before 3, because their fold depends on
  // table order.
  EXPECT_EQ(clipsWrittenFrom({{3, 0, 5, 1, 4, 2}, {1, 2, 5, 0, 3, 4}, {3, 7, 0, 5, 2, 4, 1, 6}}),
            inOrder);
}

TEST_F(AudioClips, EnvelopeOffsetBeyondTheIntegerRangeIsWrittenWhole) {
  // The position is relative to the clip's source start, which can lie past
  // the 32-bit range on long recordings.
  addTrack(kTrack);
  addFile(1, "C:\\a.wav");
  // 2147483647 is the largest 32-bit signed value. Adding the position 10 must give 2147483657 in
  // full, with no wrap-around.
  addClip(5, kTrack, 1, 0, 10).SourceIn = 2147483647.0;
  addPoint(5, kTrack, 2, 10, 0);
  addPoint(5, kTrack, 2, 20, 1);
  writeAll();
  EXPECT_NE(state.out.find("sampleOffset=\"2147483657\""), std::string::npos) << state.out;
}

TEST_F(AudioClips, MissingConversionLibraryIsAFailureOfTheWrite) {
  addTrack(kTrack);
  addFile(1, "C:\\a.wav");
  addClip(5, kTrack, 1, 0, 10);
  addPoint(5, kTrack, 1, 0, 1.0);
  // With the binder pointed at a file that does not exist, writing a clip with a volume point must
  // fail with LibraryError.
  lib::SetLibraryPathForTesting("/nonexistent/libKarvel.so");
  EXPECT_THROW(writeAll(), lib::LibraryError);
  // A failed EXPECT_THROW does not end the test, so the path is always cleared here and later
  // tests do not inherit it.
  lib::SetLibraryPathForTesting("");
}

}  // namespace
}  // namespace karvel
