// Fade lines, crossfade marks and the stretch line of audio clips.
#include "writer/clip_fades.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/xml_check.h"
#include "writer/sections.h"

namespace karvel {
namespace {

constexpr int32_t kTrack = 10001;

class ClipFades : public ::testing::Test {
 protected:
  void addTrack(int32_t id) { model.SessionTracks.append().Id = id; }
  // Every file row shares one path. The stretch tests add several rows with the same id to see
  // which length is used.
  SessionFileRecord& addFile(int32_t id, double length) {
    SessionFileRecord& file = model.SessionFiles.append();
    file.Id = id;
    file.Kind = 1;
    file.Path = "C:\\a.wav";
    file.Length = length;
    return file;
  }
  // A clip with its fade row (lengths 0, shapes 19, as the reader makes it).
  SessionClipRecord& addClip(int32_t clipId, int32_t trackId, double start, double length,
                             bool withFadeRow = true, int32_t fileId = 1) {
    SessionClipRecord& clip = model.SessionClips.append();
    clip.ClipId = clipId;
    clip.TrackId = trackId;
    clip.FileId = fileId;
    clip.Start = start;
    clip.Length = length;
    // withFadeRow false leaves the clip with no fade row at all. The fade lines and the crossfade
    // marks each treat that case on its own terms.
    if (withFadeRow) model.ClipFades.append({clipId, 0, 19, 0, 0, 19, 0});
    return clip;
  }
  void writeAll() {
    for (SessionTrackRecord& track : model.SessionTracks) WriteAudioClips(state, track);
  }
  // The values of an attribute of every written clip, in document order.
  std::vector<std::string> values(const std::string& xpath) {
    testing::XmlDocument doc("<clips>" + state.out + "</clips>");
    EXPECT_TRUE(doc.ok()) << doc.error();
    return doc.values(xpath);
  }
  // The fade lines of clip row 1 with the given fade rows.
  std::string fadeLines(std::size_t clipRow, const std::vector<std::size_t>& fadeRows) {
    // A separate writer state collects only the fade lines, leaving the fixture's output
    // untouched.
    WriterState lines{model, options, "/tmp/x/out.sesx", {}};
    // Fade rows are passed as 1-based table rows, as the cases collect them from count() after
    // each append.
    WriteClipFadeLines(lines, GetClipFadeTexts(model, clipRow, kTrack, fadeRows));
    return lines.out;
  }

  SessionModel model;
  Options options;
  WriterState state{model, options, "/tmp/x/out.sesx", {}};
};

// Builds one expected fade element. Its attributes are in alphabetical order and it ends with a
// line break.
std::string fadeLine(const char* element, const char* end, const char* shape, const char* start,
                     const char* type) {
  return std::string("<") + element + " crossFadeLinkType=\"linkedAsymmetric\" endPoint=\"" + end +
         "\" shape=\"" + shape + "\" startPoint=\"" + start + "\" type=\"" + type + "\"/>\n";
}

TEST_F(ClipFades, FadeLinesFromTheClipsFadeRows) {
  struct Case {
    const char* what;
    double clipLength;
    std::vector<ClipFadeRecord> rows;  // ClipId filled in
    std::string expected;
  };
  // fadeIn runs from 0 to the fade-in length, and fadeOut runs from the clip length minus the
  // fade-out length to the clip length. With length 1000.5, the end is 1001 and the start is
  // 1000.5 - 200 = 800.5, written 801. A 150 fade-out on a clip of 100 starts at -50. A cosine
  // flag turns type log into cosine.
  const std::vector<Case> cases = {
      {"no fade row",
       1000,
       {},
       fadeLine("fadeIn", "0", "0", "0", "log") + fadeLine("fadeOut", "1000", "0", "1000", "log")},
      {"reader defaults",
       1000,
       {{0, 0, 19, 0, 0, 19, 0}},
       fadeLine("fadeIn", "0", "19", "0", "log") +
           fadeLine("fadeOut", "1000", "19", "1000", "log")},
      {"in 100, out 200 cosine",
       1000,
       {{0, 100, 19, 0, 200, 19, 1}},
       fadeLine("fadeIn", "100", "19", "0", "log") +
           fadeLine("fadeOut", "1000", "19", "800", "cosine")},
      {"fade-out longer than the clip",
       100,
       {{0, 0, 0, 0, 150, 0, 0}},
       fadeLine("fadeIn", "0", "0", "0", "log") + fadeLine("fadeOut", "100", "0", "-50", "log")},
      {"fractional length",
       1000.5,
       {{0, 0, -7, 1, 200, 3, 0}},
       fadeLine("fadeIn", "0", "-7", "0", "cosine") +
           fadeLine("fadeOut", "1001", "3", "801", "log")},
      // Each row sets what its own values set: lengths of 0 keep the earlier
      // fades, a cosine stays, the shapes are the last row's.
      {"two rows",
       1000,
       {{0, 100, 1, 1, 200, 2, 0}, {0, 0, 8, 0, 0, 9, 1}},
       fadeLine("fadeIn", "100", "8", "0", "cosine") +
           fadeLine("fadeOut", "1000", "9", "800", "cosine")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model = SessionModel();
    // Clip 7 is added without the fixture's default fade row, so each case controls the rows
    // exactly.
    addClip(7, kTrack, 0, c.clipLength, false);
    std::vector<std::size_t> rows;
    for (ClipFadeRecord row : c.rows) {
      row.ClipId = 7;
      model.ClipFades.append(row);
      // count() right after the append is the 1-based row of that fade row.
      rows.push_back(model.ClipFades.count());
    }
    EXPECT_EQ(fadeLines(1, rows), c.expected);
  }
}

TEST_F(ClipFades, CrossfadeMarksOfAdjacentRowsOnTheTrack) {
  struct Clip {
    int32_t track;
    double start, length;
  };
  struct Case {
    const char* what;
    std::vector<Clip> clips;
    std::vector<std::string> heads, tails;
  };
  // A clip's tail mark is 1 when it overlaps the next clip on its track, and its head mark is 1
  // when it overlaps the previous one; otherwise both are -1. Touching clips and clips on
  // different tracks get no mark. Ends of 1000.4 and 1000.2 both round to 1000, so those clips
  // only touch.
  const std::vector<Case> cases = {
      {"overlap", {{kTrack, 0, 1000}, {kTrack, 900, 500}}, {"-1", "1"}, {"1", "-1"}},
      {"touching", {{kTrack, 0, 1000}, {kTrack, 1000, 500}}, {"-1", "-1"}, {"-1", "-1"}},
      {"equal once rounded",
       {{kTrack, 0, 1000.4}, {kTrack, 1000.2, 500}},
       {"-1", "-1"},
       {"-1", "-1"}},
      {"three in a row",
       {{kTrack, 0, 1000}, {kTrack, 900, 1000}, {kTrack, 1800, 10}},
       {"-1", "1", "1"},
       {"1", "1", "-1"}},
      {"different tracks", {{kTrack, 0, 1000}, {10002, 900, 500}}, {"-1", "-1"}, {"-1", "-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model = SessionModel();
    state.out.clear();
    state.clipLookup.reset();
    addTrack(kTrack);
    addTrack(10002);
    addFile(1, 0);
    int32_t id = 1;
    for (const Clip& clip : c.clips) addClip(id++, clip.track, clip.start, clip.length);
    writeAll();
    EXPECT_EQ(values("//audioClip/@crossFadeHeadClipID"), c.heads);
    EXPECT_EQ(values("//audioClip/@crossFadeTailClipID"), c.tails);
  }
}

TEST_F(ClipFades, CrossfadeMarksNeedAFadeRowButNotAWrittenNeighbour) {
  addTrack(kTrack);
  addFile(1, 0);
  addClip(1, kTrack, 0, 1000, true, 99);  // its file is missing: not written
  addClip(2, kTrack, 900, 1000);          // overlapped by the unwritten clip
  addClip(3, kTrack, 1800, 1000, false);  // overlapped, but has no fade row
  writeAll();
  // Clip 2 is marked on both ends: its head by the unwritten clip 1, its tail by clip 3. Clip 3
  // has no fade row, so it stays -1 even though clip 2 overlaps it.
  EXPECT_EQ(values("//audioClip/@crossFadeHeadClipID"), (std::vector<std::string>{"1", "-1"}));
  EXPECT_EQ(values("//audioClip/@crossFadeTailClipID"), (std::vector<std::string>{"1", "-1"}));
}

TEST_F(ClipFades, LoopRowsDecideLoopedOrStretched) {
  struct Case {
    const char* what;
    int32_t hasLoop;
    std::vector<int32_t> loopLengths;  // loop rows of the clip, in table order
    std::vector<double> fileLengths;   // file rows with the clip's file id
    const char* looped;
    std::optional<std::string> ratio;  // no stretch line when absent
  };
  // With HasLoop set, the clip is looped and has no stretch line. Otherwise a loop row gives the
  // ratio loop length / file length, using the clip's first loop row and the last file row with
  // its id: 882 / 294 = 3. A file length of 0 falls back to the loop length, so 882 against 0
  // gives 1, and an empty loop against 441 gives 0.
  const std::vector<Case> cases = {
      {"no loop row", 0, {}, {441}, "false", std::nullopt},
      {"looped", 1, {882}, {441}, "true", std::nullopt},
      {"stretched", 0, {882}, {441}, "false", "2"},
      {"half speed", 0, {441}, {882}, "false", "0.5"},
      {"file of no length", 0, {882}, {0}, "false", "1"},
      {"last file row has no length", 0, {882}, {441, 0}, "false", "1"},
      {"last file row gives the length", 0, {882}, {0, 294}, "false", "3"},
      {"first loop row counts", 0, {882, 441}, {441}, "false", "2"},
      {"empty loop against no length", 0, {0}, {0}, "false", "1"},
      {"empty loop", 0, {0}, {441}, "false", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model = SessionModel();
    state.out.clear();
    state.clipLookup.reset();
    addTrack(kTrack);
    for (const double length : c.fileLengths) addFile(1, length);
    // Clip 99's loop row comes first, so the clip must pick out its own rows rather than take the
    // table's first row.
    model.LoopList.append({99, 5});  // another clip's loop
    addClip(7, kTrack, 0, 1000).HasLoop = c.hasLoop;
    for (const int32_t length : c.loopLengths) model.LoopList.append({7, length});
    writeAll();
    EXPECT_EQ(values("//audioClip/@looped"), std::vector<std::string>{c.looped});
    const std::vector<std::string> ratios = values("//clipStretch/@stretchRatio");
    if (c.ratio) {
      EXPECT_EQ(ratios, std::vector<std::string>{*c.ratio});
      // The stretch line has no line end of its own: the end tag follows on it.
      EXPECT_NE(state.out.find("transientSensitivity=\"40\"/></audioClip>\n"), std::string::npos);
    } else {
      EXPECT_TRUE(ratios.empty());
    }
  }
}

TEST(StretchRatio, SourceLengthFallsBackToTheLoopLength) {
  // A positive file length is used as is. A length of zero, a negative length or no length falls
  // back to the loop length.
  EXPECT_EQ(GetStretchSourceLength(441.0, 882), 441.0);
  EXPECT_EQ(GetStretchSourceLength(0.0, 882), 882.0);
  EXPECT_EQ(GetStretchSourceLength(-5.0, 882), 882.0);
  EXPECT_EQ(GetStretchSourceLength(std::nullopt, 882), 882.0);
  // Ratios are written with up to 15 significant digits and no trailing zeros; 1 / 3 gives
  // 0.333333333333333 and 0 over 0 gives 1.
  EXPECT_EQ(StretchRatioText(882, 441), "2");
  EXPECT_EQ(StretchRatioText(1, 3), "0.333333333333333");
  EXPECT_EQ(StretchRatioText(0, 0), "1");
}

}  // namespace
}  // namespace karvel
