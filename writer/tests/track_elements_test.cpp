/*
 * Checks how tracks become elements, mostly through WriteSESXDocument, which writes a whole
 * document to a temporary file. The test reads that file back, parses it and queries it by XPath,
 * text slices or golden files. addTrack and addBus append rows to SessionTracks, and setReadTexts
 * supplies the tempo and time texts the session state needs. The cases cover the default master
 * that appears when no row has kMasterTrackId, the index given to audio, bus and master elements,
 * and output routing by bus number. They also cover name escaping and storing back, the equaliser,
 * the master's solo flag, and failure when the conversion library cannot be loaded. A last test
 * calls WriteTrackElements directly to see the counters it leaves in WriterState.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/library_binder.h"
#include "testing/test_files.h"
#include "testing/xml_check.h"
#include "writer/sections.h"
#include "writer/write_sesx.h"

namespace karvel {
namespace {

using testing::XmlDocument;

using Strings = std::vector<std::string>;

// Appends a row whose TrackNumber is the row count after the append, so the first row is 1 and the
// third is 3. Gain 1 and height 118 are what the audio elements are later expected to carry. The
// returned reference lets a caller set one more field inline.
SessionTrackRecord& addTrack(SessionModel& model, int32_t id, std::string_view name = "Track") {
  SessionTrackRecord& row = model.SessionTracks.append();
  row.Id = id;
  row.TrackNumber = static_cast<int32_t>(model.SessionTracks.count());
  row.GainA = 1.0;
  row.TrackHeight = 118;
  row.Name = name;
  return row;
}

// A row with a nonzero BusNumber is written as busTrack, as the tests below expect.
SessionTrackRecord& addBus(SessionModel& model, int32_t id, int32_t busNumber) {
  SessionTrackRecord& row = addTrack(model, id, "Bus");
  row.BusNumber = busNumber;
  return row;
}

// The texts a full read leaves for the writer.
void setReadTexts(SessionModel& model) {
  model.BeatsPerBarText = "4";
  model.TempoText = "120";
  model.SubdivisionsText = "16";
  model.NoteLengthText = "4";
}

// Writes the model as a document and reads it back.
class DocumentTest : public ::testing::Test {
 protected:
  // 44100 is the rate the equaliser golden file is named for.
  DocumentTest() {
    model.SessionHeader.SampleRate = 44100;
    setReadTexts(model);
  }

  // Writes the file, then reads and parses it even when the write failed, so the EXPECTs report
  // both the result and any parse error. doc stays alive for later values() and count() calls.
  const XmlDocument& write() {
    const std::string path = dir.file("x.sesx");
    result = WriteSESXDocument(model, options, path);
    text = testing::ReadWholeFile(path);
    doc = std::make_unique<XmlDocument>(text);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(doc->ok()) << doc->error();
    return *doc;
  }
  Strings values(const std::string& xpath) const { return doc->values(xpath); }

  // The document's text from the first line starting with `from` to the end
  // of the line that starts with `to` after it.
  std::string between(const std::string& from, const std::string& to) const {
    // The search pattern begins with a newline, so only a line start matches, and start + 1 skips
    // that newline. The length runs through the newline that ends the `to` line, or to the end of
    // text when none follows. If either line is missing, the result is an empty string.
    const std::size_t start = text.find("\n" + from);
    if (start == std::string::npos) return {};
    const std::size_t end = text.find("\n" + to, start + 1);
    if (end == std::string::npos) return {};
    return text.substr(start + 1, text.find('\n', end + 1) - start);
  }

  testing::TempDir dir;
  SessionModel model;
  Options options;
  int32_t result = -1;
  std::string text;
  std::unique_ptr<XmlDocument> doc;
};

// An empty model still yields exactly one track, the master, at index 0.
TEST_F(DocumentTest, EmptyModelGetsTheDefaultMasterAsItsOnlyTrack) {
  write();
  EXPECT_EQ(values("/sesx/session/tracks/*/@index"), Strings{"0"});
  EXPECT_EQ(doc->count("/sesx/session/tracks/masterTrack"), 1u);
  testing::ExpectMatchesGolden(text, "writer/tests/golden/empty_model.sesx");
}

// Three audio rows take indexes 0 to 2 and the video row takes none, so the default master is
// index 3. The master spans 68 newlines, and its volume comes from MasterVolume, written as .5.
TEST_F(DocumentTest, DefaultMasterIsSixtyEightLinesAfterEveryTrack) {
  addTrack(model, 10001);
  addTrack(model, kVideoTrackId, "Video");
  addTrack(model, 10002);
  addTrack(model, 10003);
  model.SessionHeader.MasterVolume = 0.5;
  write();
  EXPECT_EQ(values("/sesx/session/tracks/*/@index"), (Strings{"0", "1", "2", "3"}));
  EXPECT_EQ(values("/sesx/session/tracks/*[last()]/trackParameters/name"), Strings{"\nMaster\n"});
  const std::string master = between("<masterTrack", "</masterTrack>");
  EXPECT_EQ(std::count(master.begin(), master.end(), '\n'), 68);
  EXPECT_NE(master.find("<parameter index=\"0\" name=\"volume\" parameterValue=\".5\"/>"),
            std::string::npos);
}

// A default master is added only when no row has kMasterTrackId. Otherwise the first master row
// supplies the name, and a second master row adds no second masterTrack. Each time, the master
// element comes last in the list.
TEST_F(DocumentTest, DefaultMasterExactlyWhenTheModelHasNoMasterRow) {
  struct Case {
    const char* label;
    std::vector<int32_t> ids;
    const char* masterName;  // of the one master track written
  };
  for (const Case& c : {Case{"no rows", {}, "\nMaster\n"},
                        Case{"audio and video", {10001, kVideoTrackId}, "\nMaster\n"},
                        Case{"master first", {kMasterTrackId, 10001, 10002}, "M1"},
                        Case{"two masters", {10001, kMasterTrackId, kMasterTrackId}, "M1"}}) {
    model.SessionTracks.clear();
    int masters = 0;
    for (int32_t id : c.ids) {
      // Master rows are named M1, M2 in order, so the written name shows which row was used.
      addTrack(model, id, id == kMasterTrackId ? "M" + std::to_string(++masters) : "T");
    }
    write();
    EXPECT_EQ(values("//masterTrack/trackParameters/name"), Strings{c.masterName}) << c.label;
    EXPECT_EQ(doc->count("/sesx/session/tracks/*[last()][self::masterTrack]"), 1u) << c.label;
  }
}

// Rows are listed as master, audio, video, bus, audio. The master is written last with id 10000
// and the video with id 0. Audio and bus elements share one index sequence and the video gets
// none. Only Solo 1 reads as true, the bus input is -1 against 1 for audio, and the master height
// is 48 although its row says 200.
TEST_F(DocumentTest, TrackKindsIndexesAndEndTags) {
  addTrack(model, kMasterTrackId, "Main").TrackHeight = 200;
  addTrack(model, 10001, "A").Solo = 2;
  addTrack(model, kVideoTrackId, "V");
  addBus(model, 10003, 20003).PhaseInverted = 1;
  addTrack(model, 10004, "B").Solo = 1;
  write();
  const char* tracks = "/sesx/session/tracks/*";
  EXPECT_EQ(values(std::string(tracks) + "/@id"),
            (Strings{"10001", "0", "10003", "10004", "10000"}));
  EXPECT_EQ(values(std::string("/sesx/session/tracks/audioTrack/@index")), (Strings{"0", "2"}));
  EXPECT_EQ(values("/sesx/session/tracks/busTrack/@index"), Strings{"1"});
  EXPECT_EQ(values("/sesx/session/tracks/masterTrack/@index"), Strings{"3"});
  EXPECT_EQ(doc->count("/sesx/session/tracks/videoTrack/@index"), 0u);
  EXPECT_EQ(values("/sesx/session/tracks/audioTrack/@solo"), (Strings{"false", "true"}));
  EXPECT_EQ(values("/sesx/session/tracks/busTrack/@phaseInverted"), Strings{"true"});
  EXPECT_EQ(values("/sesx/session/tracks/busTrack/trackAudioParameters/trackInput/@inputID"),
            Strings{"-1"});
  EXPECT_EQ(values("/sesx/session/tracks/audioTrack/trackAudioParameters/trackInput/@inputID"),
            (Strings{"1", "1"}));
  EXPECT_EQ(values("/sesx/session/tracks/masterTrack/trackParameters/@trackHeight"), Strings{"48"});
  EXPECT_EQ(values("/sesx/session/tracks/audioTrack/trackParameters/@trackHeight"),
            (Strings{"118", "118"}));
  // The master's start tag has no solo or phase attributes.
  EXPECT_NE(text.find("<masterTrack automationLaneOpenState=\"true\" id=\"10000\" index=\"3\" "
                      "select=\"false\">\n"),
            std::string::npos);
  EXPECT_NE(text.find("</busTrack>\n"), std::string::npos);
  // Every track element holds every section, in order.
  for (const char* kind : {"audioTrack", "busTrack", "masterTrack"}) {
    // [1] picks the first element of each kind. Each must hold the four components in this order,
    // followed by one sendList.
    const std::string base = std::string("/sesx/session/tracks/") + kind + "[1]";
    EXPECT_EQ(values(base + "/trackAudioParameters/component/@id"),
              (Strings{"trackFader", "trackMute", "trackPan", "trackEQ"}))
        << kind;
    EXPECT_EQ(doc->count(base + "/trackAudioParameters/following-sibling::sendList"), 1u) << kind;
  }
}

// A kMasterTrackId row that has a BusNumber becomes a bus with id 10000 and index 1. No master
// element is written at all, not even the default one.
TEST_F(DocumentTest, MasterRowWithBusNumberIsWrittenAsABus) {
  addTrack(model, 10001);
  addBus(model, kMasterTrackId, 20001).Solo = 1;
  write();
  EXPECT_EQ(doc->count("/sesx/session/tracks/masterTrack"), 0u);
  EXPECT_EQ(values("/sesx/session/tracks/busTrack/@id"), Strings{"10000"});
  EXPECT_EQ(values("/sesx/session/tracks/busTrack/@index"), Strings{"1"});
  EXPECT_EQ(values("/sesx/session/tracks/busTrack/@solo"), Strings{"true"});
}

TEST_F(DocumentTest, AutomationModeAboveOneIsWrittenAsOne) {
  struct Case {
    int32_t mode;
    const char* text;
  };
  // Modes above 1 become 1, while -1 and 0 pass through.
  const std::vector<Case> cases = {{-1, "-1"}, {0, "0"}, {1, "1"}, {2, "1"}, {4, "1"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // One row per case, in case order, so the modes read back line up with cases.
    addTrack(model, 10001 + static_cast<int32_t>(i)).AutomationMode = cases[i].mode;
  }
  write();
  const Strings modes = values("//audioTrack/trackAudioParameters/@automationMode");
  // ASSERT stops the test before modes[i] could be read past its end.
  ASSERT_EQ(modes.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(modes[i], cases[i].text) << i;
}

// Both buses carry 20002, and the track routed there goes to the later bus, 10002. Bus numbers
// that match no bus (20005, 20000, 3) go to the master, 10000, and so do the buses' own unset
// outputs.
TEST_F(DocumentTest, OutputGoesToTheLastTrackOfTheBusNumberOrTheMaster) {
  addBus(model, 10001, 20002);
  addBus(model, 10002, 20002);
  addTrack(model, 10003).OutputBus = 20002;
  addTrack(model, 10004).OutputBus = 20005;  // no such bus
  addTrack(model, 10005).OutputBus = 20000;
  addTrack(model, 10006).OutputBus = 3;
  write();
  EXPECT_EQ(values("//audioTrack/trackAudioParameters/trackOutput/@outputID"),
            (Strings{"10002", "10000", "10000", "10000"}));
  EXPECT_EQ(values("//busTrack/trackAudioParameters/trackOutput/@outputID"),
            (Strings{"10000", "10000"}));
}

// A master row whose bus is unset or missing falls back to hardware output 1 rather than to the
// master. Only an existing bus gives a trackID.
TEST_F(DocumentTest, MasterRowIsNeverRoutedToItself) {
  struct Case {
    const char* label;
    int32_t outputBus;
    const char* outputId;
    const char* type;
  };
  for (const Case& c : {Case{"unrouted", 0, "1", "hardwareOutput"},
                        Case{"to a missing bus", 20009, "1", "hardwareOutput"},
                        Case{"to a bus", 20001, "10001", "trackID"}}) {
    model.SessionTracks.clear();
    addBus(model, 10001, 20001);
    addTrack(model, kMasterTrackId, "Main").OutputBus = c.outputBus;
    write();
    const std::string output = "//masterTrack/trackAudioParameters/trackOutput";
    EXPECT_EQ(values(output + "/@outputID"), Strings{c.outputId}) << c.label;
    EXPECT_EQ(values(output + "/@type"), Strings{c.type}) << c.label;
  }
}

TEST_F(DocumentTest, NamesAreEscapedInTheDocumentAndStoredBack) {
  // The trailing spaces are dropped from the written name.
  addTrack(model, 10001, "Drums & Bass   ");
  addTrack(model, 10002, "<a> \"b\" ]]> -- \x01\x1f\xe9\xff");
  addTrack(model, kVideoTrackId, "Intro & <Outro>");
  write();
  EXPECT_NE(text.find("\n<name>Drums &amp; Bass</name>\n"), std::string::npos);
  // SessionTracks is indexed from 1 here: [1] is the first row added and [3] the video row. The
  // escaped name is stored back into the model, for the video row as well.
  EXPECT_EQ(model.SessionTracks[1].Name.str(), "Drums &amp; Bass");
  EXPECT_EQ(model.SessionTracks[3].Name.str(), "Intro &amp; &lt;Outro&gt;");
  // Markup characters, ]]> and -- all survive the round trip as text.
  EXPECT_EQ(values("//audioTrack/trackParameters/name"),
            (Strings{"Drums & Bass", "<a> \"b\" ]]> -- \xc3\xa9\xc3\xbf"}));
  EXPECT_EQ(values("//videoTrack/trackParameters/name"), Strings{"Intro & <Outro>"});
}

TEST_F(DocumentTest, LongEscapedNameIsWrittenWholeAndStoredWithoutABrokenEntity) {
  // 255 characters whose escaped form is far longer.
  const std::string name = "a" + std::string(254, '&');
  addTrack(model, 10001, name);
  write();
  EXPECT_EQ(values("//audioTrack/trackParameters/name"), Strings{name});
  const std::string stored = model.SessionTracks[1].Name.str();
  // The stored copy keeps 251 characters and ends on a whole entity, while the document gets the
  // full name.
  EXPECT_EQ(stored.size(), 251u);  // "a" and fifty whole "&amp;"
  EXPECT_EQ(stored.substr(stored.size() - 5), "&amp;");

  // The video track too gets its whole name.
  const std::string video = std::string(250, 'v') + "&&X";
  addTrack(model, kVideoTrackId, video);
  write();
  EXPECT_EQ(values("//videoTrack/trackParameters/name"), Strings{video});
}

// The default master's solo is true when any row, whether audio, bus or video, has Solo 1; Solo 2
// does not count. Row 10009 is added first so the row under test is not the only row.
TEST_F(DocumentTest, SoloOfAnyRowShowsOnTheDefaultMaster) {
  struct Case {
    const char* label;
    int32_t id;
    int32_t busNumber;
    int32_t solo;
    const char* masterSolo;
  };
  for (const Case& c : {Case{"none", 10001, 0, 0, "false"}, Case{"audio", 10001, 0, 1, "true"},
                        Case{"solo 2", 10001, 0, 2, "false"}, Case{"bus", 10001, 20001, 1, "true"},
                        Case{"video", kVideoTrackId, 0, 1, "true"}}) {
    model.SessionTracks.clear();
    addTrack(model, 10009);
    SessionTrackRecord& row = addTrack(model, c.id);
    row.BusNumber = c.busNumber;
    row.Solo = c.solo;
    write();
    EXPECT_EQ(values("//masterTrack/trackAudioParameters/@solo"), Strings{c.masterSolo}) << c.label;
  }
}

// The EQ row names track number 2, which is the second row. The plain track gets an unpowered
// default equaliser and the EQ track a powered one.
TEST_F(DocumentTest, EqualiserWithAndWithoutARowAt44100) {
  addTrack(model, 10001, "Plain");
  SessionTrackRecord& withEq = addTrack(model, 10002, "EQ");
  withEq.GainA = 0.5;
  withEq.Pan = -0.5;
  withEq.Mute = 1;
  TrackEQRecord& eq = model.TrackEQList.append();
  eq.TrackId = 2;  // by track number
  eq.Enabled = 1;
  eq.Band1Frequency = 1000;
  eq.Band1Gain = -6;
  eq.Band1Q = 7000;
  eq.Band3Frequency = 2500;
  eq.Band3Gain = 4.5;
  eq.Band3Q = 12000;
  eq.Band5Frequency = 12000;
  eq.Band5Gain = -1.5;
  eq.Band5Q = 5000;
  write();
  EXPECT_EQ(values("//audioTrack/trackAudioParameters/component[@id='trackEQ']/@powered"),
            (Strings{"false", "true"}));
  // The equaliser components of both tracks, the rest of each track left out.
  const auto equaliser = [](const std::string& track) {
    // Takes the equaliser component from its start tag through its end tag. 13 is the length of
    // the end tag plus its newline, so the newline is kept.
    const std::size_t start = track.find("<component componentID=\"Audition.EQ\"");
    if (start == std::string::npos) return std::string();
    const std::size_t end = track.find("</component>\n", start);
    return end == std::string::npos ? std::string() : track.substr(start, end + 13 - start);
  };
  // The first between() finds the first audio track, Plain. The second is anchored on the start
  // tag of id 10002, which also fixes its automationLaneOpenState as false.
  testing::ExpectMatchesGolden(
      equaliser(between("<audioTrack", "</audioTrack>")) +
          equaliser(between("<audioTrack automationLaneOpenState=\"false\" id=\"10002\"",
                            "</audioTrack>")),
      "writer/tests/golden/tracks_equaliser_44100.xml");
}

// Each case adds data that needs a conversion from the library: volume keyframes, an equaliser
// row, or send level keyframes. With the library path pointing at a missing file,
// WriteSESXDocument must return nonzero and leave a message in LastError.
TEST_F(DocumentTest, MissingConversionLibraryFailsTheWriteWithoutACrash) {
  struct Case {
    const char* label;
    // Captureless lambdas convert to this plain function pointer.
    void (*fill)(SessionModel&);
  };
  const Case cases[] = {
      {"volume keyframes",
       [](SessionModel& m) {
         m.TrackVolumePoints.append({10001, 0, 1.0});
         m.TrackVolumePoints.append({10001, 9, 0.5});
       }},
      {"equaliser row", [](SessionModel& m) { m.TrackEQList.append().TrackId = 10001; }},
      {"send level keyframes",
       [](SessionModel& m) {
         m.TrackSends.append().TrackId = 10001;
         m.SendParamPoints.append({10001, 0, 1.0, 0, 0, "Level"});
         m.SendParamPoints.append({10001, 9, 0.5, 0, 0, "Level"});
       }},
  };
  lib::SetLibraryPathForTesting(dir.file("missing/libKarvel.so"));
  for (const Case& c : cases) {
    // Each case gets a fresh model and Options, so one case's failure or stored error cannot carry
    // into the next.
    SessionModel m;
    setReadTexts(m);
    addTrack(m, 10001);
    c.fill(m);
    Options o;
    const std::string path = dir.file("failed.sesx");
    EXPECT_NE(WriteSESXDocument(m, o, path), 0) << c.label;
    EXPECT_FALSE(o.LastError.empty()) << c.label;
  }
  lib::SetLibraryPathForTesting("");
  // Without any call into the library the document is written.
  model.SessionTracks.clear();
  addTrack(model, 10001);
  write();
}

// WriteTrackElements resets trackIndex and anySoloTrack on entry, and with no rows it writes
// nothing, not even a default master. With audio, video, audio and master rows it leaves
// trackIndex at 3, so the video is not counted. The video row's Solo 1 still sets anySoloTrack.
TEST(TrackWalkTest, IndexAndSoloAreResetAndCountAudioBusAndMasterOnly) {
  SessionModel model;
  Options options;
  WriterState state{model, options, "x.sesx", {}};
  state.trackIndex = 7;
  state.anySoloTrack = true;
  WriteTrackElements(state);
  EXPECT_EQ(state.trackIndex, 0);
  EXPECT_FALSE(state.anySoloTrack);
  EXPECT_TRUE(state.out.empty());

  addTrack(model, 10001);
  addTrack(model, kVideoTrackId).Solo = 1;
  addTrack(model, 10002);
  addTrack(model, kMasterTrackId);
  WriteTrackElements(state);
  EXPECT_EQ(state.trackIndex, 3);
  EXPECT_TRUE(state.anySoloTrack);
}

}  // namespace
}  // namespace karvel
