// From file to document, per version: a built session with tracks, a bus
// where the version can hold one, two media files, clips with fades, a group,
// a loop and an envelope, markers and a tempo is read in full and written.
// The tables the read leaves and the written document must both tie every
// clip to its own file and its own track.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/read_error.h"
#include "reader/import_ses.h"
#include "reader/model.h"
#include "testing/effects_builder.h"
#include "testing/session_builder.h"
#include "testing/session_fixtures.h"
#include "testing/test_files.h"
#include "testing/tracks_builder.h"
#include "testing/xml_check.h"
#include "writer/effects_rack.h"

namespace karvel {
namespace {

using testing::RichClip;
using testing::RichSession;
using testing::XmlDocument;
using Strings = std::vector<std::string>;

// Fixture run once per session version: SetUp builds a rich session for that version, writes it as
// session.ses in a temporary folder, imports it into model and writes session.sesx. Each test then
// checks either the model tables or the written document. A fatal failure in SetUp makes gtest
// skip the test body.
class ConversionEndToEnd : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // The planned session holds both the bytes to write and every expected value (names, starts,
    // lengths, fades, effects) that the tests compare against.
    session = testing::BuildRichSession(GetParam());
    const std::string source = dir.file("session.ses");
    testing::WriteWholeFile(source, session.bytes);
    std::string versionText;
    // The import reports the version text it found into versionText and writes the document to
    // target(). A zero return is taken as success.
    ASSERT_EQ(ImportSESFileInto(model, options, source, versionText, target(), 0), 0);
    // The version read back must equal the version the builder was asked for, so each parameter
    // really exercises its own version's layout.
    ASSERT_EQ(versionText, session.version);
    // The import must have written the document. LastError is printed so that a refused conversion
    // shows its reason.
    ASSERT_TRUE(options.LastDocumentWritten) << options.LastError;
  }

  // The written document's path. DocumentEndToEnd reads it back, so SetUp and the document tests
  // must agree on it.
  std::string target() const { return dir.file("session.sesx"); }

  // The clip row that starts where the planned clip starts; every start is
  // used once.
  const SessionClipRecord* clipRow(const RichClip& clip) const {
    // The video clip is skipped because it may share a start with an audio clip. EXPECT is used
    // rather than ASSERT because ASSERT cannot return from a function that returns a pointer. With
    // duplicates the last match is returned; with no match the result is nullptr, which callers
    // ASSERT against.
    const SessionClipRecord* found = nullptr;
    for (const SessionClipRecord& c : model.SessionClips) {
      // videoFileId() is -1 when the session has no video, so no real file id is excluded then.
      if (c.Start == clip.start && c.FileId != videoFileId()) {
        EXPECT_EQ(found, nullptr) << "two clips start at " << clip.start;
        found = &c;
      }
    }
    return found;
  }
  // Linear search of the file table by Id; nullptr when no row carries that id.
  const SessionFileRecord* fileRow(int32_t id) const {
    for (const SessionFileRecord& f : model.SessionFiles) {
      if (f.Id == id) return &f;
    }
    return nullptr;
  }
  const SessionTrackRecord* trackRow(int32_t id) const {
    for (const SessionTrackRecord& t : model.SessionTracks) {
      if (t.Id == id) return &t;
    }
    return nullptr;
  }
  // Kind 3 marks the video file, as opposed to Kind 1 for the audio files checked below. The first
  // such row wins, and -1 means there is no video file.
  int32_t videoFileId() const {
    for (const SessionFileRecord& f : model.SessionFiles) {
      if (f.Kind == 3) return f.Id;
    }
    return -1;
  }
  // Counts planned clips whose track index equals track; compared against the audioClip elements
  // written under that track.
  std::size_t clipsOnTrack(std::size_t track) const {
    return static_cast<std::size_t>(
        std::count_if(session.clips.begin(), session.clips.end(),
                      [&](const RichClip& c) { return c.track == track; }));
  }

  // Temporary folder holding session.ses and session.sesx for one test.
  testing::TempDir dir;
  // Filled by the import in SetUp; its tables are read by the ConversionEndToEnd tests.
  SessionModel model;
  // Carries the import's outcome: LastDocumentWritten and LastError.
  Options options;
  // The planned session; the source of every expected value.
  RichSession session;
};

// ---- The tables ------------------------------------------------------------------

TEST_P(ConversionEndToEnd, EveryClipRowNamesAListedFileAndAListedTrack) {
  // A session with a video file adds exactly one file row and one clip row on top of the audio
  // ones.
  const std::size_t videoClips = session.videoFile.empty() ? 0 : 1;
  ASSERT_EQ(model.SessionClips.count(), session.clips.size() + videoClips);
  ASSERT_EQ(model.SessionFiles.count(), session.audioFiles.size() + videoClips);
  for (const SessionClipRecord& c : model.SessionClips) {
    SCOPED_TRACE("clip starting at " + std::to_string(c.Start));
    EXPECT_NE(fileRow(c.FileId), nullptr) << "file id " << c.FileId;
    const SessionTrackRecord* track = trackRow(c.TrackId);
    ASSERT_NE(track, nullptr) << "track id " << c.TrackId;
    // The clip row keeps its own copy of the track number, and that copy must agree with the track
    // row it points at.
    EXPECT_EQ(c.TrackNumber, track->TrackNumber);
    // Track rows whose BusNumber exceeds kBusNumberBase are busses, and no clip may be placed on
    // one.
    EXPECT_LE(track->BusNumber, kBusNumberBase) << "a clip on a bus";
    EXPECT_NE(track->Id, kMasterTrackId) << "a clip on the master track";
  }
}

// Each planned clip is found by its start and must resolve to the audio file and the track named
// by its own planned indexes, not merely to some listed ones.
TEST_P(ConversionEndToEnd, EveryAudioClipFindsItsOwnFileAndTrack) {
  for (const RichClip& planned : session.clips) {
    SCOPED_TRACE("clip " + std::to_string(planned.storedId));
    const SessionClipRecord* c = clipRow(planned);
    ASSERT_NE(c, nullptr);
    const SessionFileRecord* file = fileRow(c->FileId);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Path.str(), session.audioFiles[planned.file]);
    // Kind 1 is the audio file kind; only the video file carries Kind 3.
    EXPECT_EQ(file->Kind, 1);
    const SessionTrackRecord* track = trackRow(c->TrackId);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->Name.str(), session.trackNames[planned.track]);

    EXPECT_EQ(c->Length, planned.length);
    EXPECT_EQ(c->SourceIn, planned.sourceIn);
    // The builder sets lock and mute together from one flag, so both columns must read 1 or both
    // read 0.
    EXPECT_EQ(c->Locked, planned.lockedAndMuted ? 1 : 0);
    EXPECT_EQ(c->Muted, planned.lockedAndMuted ? 1 : 0);
    EXPECT_EQ(c->Colour, planned.colour);
    EXPECT_EQ(c->GroupId, planned.groupId);
    EXPECT_EQ(c->HasLoop, planned.looped ? 1 : 0);
  }
}

// Audio track rows are matched to trackNames by their order in the table, so the read must keep
// the file's track order. The video track is ignored. The bus test comes before the master test,
// so a row is counted only once.
TEST_P(ConversionEndToEnd, TracksBusAndMasterArriveAsTheFileStoresThem) {
  std::size_t audioTracks = 0;
  std::size_t busses = 0;
  std::size_t masters = 0;
  for (const SessionTrackRecord& t : model.SessionTracks) {
    if (t.Id == kVideoTrackId) continue;
    if (t.BusNumber > kBusNumberBase) {
      ++busses;
      EXPECT_EQ(t.Name.str(), session.busName);
    } else if (t.Id == kMasterTrackId) {
      ++masters;
      EXPECT_EQ(t.Name.str(), session.masterName);
    } else {
      ASSERT_LT(audioTracks, session.trackNames.size());
      EXPECT_EQ(t.Name.str(), session.trackNames[audioTracks]);
      ++audioTracks;
    }
  }
  EXPECT_EQ(audioTracks, session.trackNames.size());
  // Zero or one bus and zero or one master are expected, according to whether the planned session
  // names one.
  EXPECT_EQ(busses, session.busName.empty() ? 0u : 1u);
  EXPECT_EQ(masters, session.masterName.empty() ? 0u : 1u);
}

TEST_P(ConversionEndToEnd, EveryAudioClipHasItsFadeRow) {
  // One fade row for each audio clip and none for the video clip. Rows are matched through ClipId,
  // not by table position.
  ASSERT_EQ(model.ClipFades.count(), session.clips.size());
  for (const RichClip& planned : session.clips) {
    SCOPED_TRACE("clip " + std::to_string(planned.storedId));
    const SessionClipRecord* c = clipRow(planned);
    ASSERT_NE(c, nullptr);
    const auto fade = std::find_if(model.ClipFades.begin(), model.ClipFades.end(),
                                   [&](const ClipFadeRecord& f) { return f.ClipId == c->ClipId; });
    ASSERT_NE(fade, model.ClipFades.end());
    EXPECT_EQ(fade->FadeInLength, planned.fadeInLength);
    EXPECT_EQ(fade->FadeOutLength, planned.fadeOutLength);
  }
}

// The planned session has exactly one group. Model tables are indexed from 1, so GroupList[1] is
// the only row.
TEST_P(ConversionEndToEnd, GroupLoopAndEnvelopeRowsArrive) {
  ASSERT_EQ(session.groupIds.size(), 1u);
  ASSERT_EQ(model.GroupList.count(), 1u);
  EXPECT_EQ(model.GroupList[1].GroupId, session.groupIds[0]);
  const bool anyLooped = std::any_of(session.clips.begin(), session.clips.end(),
                                     [](const RichClip& c) { return c.looped; });
  // A single loop row is expected whenever any planned clip loops, regardless of how many loop.
  EXPECT_EQ(model.LoopList.count(), anyLooped ? 1u : 0u);

  // Counts all planned envelope points, so that stray envelope rows tied to no clip also fail the
  // final count.
  std::size_t points = 0;
  for (const RichClip& planned : session.clips) {
    points += planned.envelope.size();
    if (planned.envelope.empty()) continue;
    const SessionClipRecord* c = clipRow(planned);
    ASSERT_NE(c, nullptr);
    std::vector<const ClipEnvelopeRecord*> rows;
    for (const ClipEnvelopeRecord& e : model.ClipEnvelopes) {
      // Rows are collected in table order and compared with the planned points by position, so the
      // read must keep each clip's point order.
      if (e.OwnerId == c->ClipId) rows.push_back(&e);
    }
    ASSERT_EQ(rows.size(), planned.envelope.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      // Each envelope row must also carry its clip's track, not only its clip's id.
      EXPECT_EQ(rows[i]->TrackId, c->TrackId);
      EXPECT_EQ(rows[i]->Kind, planned.envelope[i].kind);
      EXPECT_EQ(rows[i]->Position, planned.envelope[i].position);
      EXPECT_DOUBLE_EQ(rows[i]->Value, planned.envelope[i].value);
    }
  }
  EXPECT_EQ(model.ClipEnvelopes.count(), points);
}

TEST_P(ConversionEndToEnd, MarkersAndTempoArrive) {
  ASSERT_EQ(model.SessionMarkers.count(), session.markers.size());
  for (std::size_t i = 0; i < session.markers.size(); ++i) {
    // Markers are checked by position, using the 1-based table index: planned marker i is row i +
    // 1.
    const MarkerRecord& m = model.SessionMarkers[i + 1];
    EXPECT_EQ(m.Name.str(), session.markers[i].name);
    EXPECT_EQ(m.Description.str(), session.markers[i].description);
    EXPECT_EQ(m.Start, session.markers[i].start);
    EXPECT_EQ(m.Length, session.markers[i].length);
  }
  EXPECT_EQ(model.SessionHeader.Tempo, session.tempo);
  // The builder writes a 44100 Hz header, and the read must carry that rate through unchanged.
  EXPECT_EQ(model.SessionHeader.SampleRate, 44100);
}

TEST_P(ConversionEndToEnd, OnlyTheVideoFilesClipBecomesTheVideoClip) {
  const int32_t videoFile = videoFileId();
  std::size_t videoClips = 0;
  for (const SessionClipRecord& c : model.SessionClips) {
    // A clip counts as the video clip only through its file. Its clip id and track id must be the
    // reserved video ids exactly when it belongs to the video file.
    const bool ofVideoFile = c.FileId == videoFile;
    videoClips += ofVideoFile ? 1 : 0;
    EXPECT_EQ(c.ClipId == kVideoClipId, ofVideoFile) << "clip at " << c.Start;
    EXPECT_EQ(c.TrackId == kVideoTrackId, ofVideoFile) << "clip at " << c.Start;
  }
  // Without a video file there must be neither a video file row nor a video track row.
  if (session.videoFile.empty()) {
    EXPECT_EQ(videoFile, -1);
    EXPECT_EQ(trackRow(kVideoTrackId), nullptr);
    return;
  }
  ASSERT_NE(videoFile, -1);
  EXPECT_EQ(fileRow(videoFile)->Path.str(), session.videoFile);
  EXPECT_EQ(videoClips, 1u);
  EXPECT_NE(trackRow(kVideoTrackId), nullptr);
}

// Effect tables are checked on a second, plain read of the same file, because the import empties
// them after the writer has used them.
TEST_P(ConversionEndToEnd, EffectsOfTheFirstTrackArriveWithTheirSlots) {
  // The raw tables as the writer saw them (they are emptied after it).
  SessionModel read;
  Options readOptions;
  ASSERT_TRUE(ReadSESFileInto(read, readOptions, dir.file("session.ses")));
  // The first planned track carries every effect. Its row id is found by name and stays 0 if no
  // track has that name.
  int32_t drums = 0;
  for (const SessionTrackRecord& t : read.SessionTracks) {
    if (t.Name.str() == session.trackNames[0]) drums = t.Id;
  }
  ASSERT_EQ(read.TrackEffects.count(), session.effectNames.size());
  for (std::size_t e = 1; e <= read.TrackEffects.count(); ++e) {
    const RackEntry& entry = read.TrackEffects[e];
    EXPECT_EQ(entry.TrackId, drums);
    EXPECT_EQ(entry.EffectName.str(), session.effectNames[e - 1]);
    // Slots are numbered from 0 in table order: the effect in row e sits in slot e - 1.
    EXPECT_EQ(entry.SlotIndex, static_cast<int32_t>(e - 1));
    EXPECT_FALSE(entry.ComponentId.empty());
  }
  // Only the last effect carries the planned preset state.
  EXPECT_EQ(read.TrackEffects[read.TrackEffects.count()].PresetChunk.str(), session.effectState);
  ASSERT_FALSE(read.EffectParams.empty());
  // Every parameter row belongs to the first effect, in slot 0.
  for (const EffectParamRecord& p : read.EffectParams) {
    EXPECT_EQ(p.TrackId, drums);
    EXPECT_EQ(p.SlotIndex, 0);
    EXPECT_EQ(p.EffectName.str(), session.effectNames[0]);
  }
  // The keyframe count must equal the number planned. Each keyframe is tied to entry 1 of slot 0
  // on the drum track.
  ASSERT_EQ(read.EffectParamPoints.count(), session.effectKeyframes);
  for (const ParamKeyframe& k : read.EffectParamPoints) {
    EXPECT_EQ(k.TrackId, drums);
    EXPECT_EQ(k.SlotIndex, 0);
    EXPECT_EQ(k.EntryIndex, 1);
  }
}

// ---- The document ------------------------------------------------------------------

class DocumentEndToEnd : public ConversionEndToEnd {
 protected:
  // The base SetUp's ASSERTs return only from the base SetUp, so HasFatalFailure stops this one
  // from parsing a document that was never written.
  void SetUp() override {
    ConversionEndToEnd::SetUp();
    if (HasFatalFailure()) return;
    doc = std::make_unique<XmlDocument>(testing::ReadWholeFile(target()));
    // A parse failure is fatal here, so no test body runs against an unparsed document.
    ASSERT_TRUE(doc->ok()) << doc->error();
  }

  // Selects an audio track by its written name; for a track named Drums this gives
  // /sesx/session/tracks/audioTrack[trackParameters/name='Drums'].
  std::string trackPath(std::size_t track) const {
    return "/sesx/session/tracks/audioTrack[trackParameters/name='" + session.trackNames[track] +
           "']";
  }
  // Narrows to the clip by its start: a clip at 1000 on Drums becomes the Drums path followed by
  // /audioClip[@startPoint='1000'].
  std::string clipPath(const RichClip& clip) const {
    return trackPath(clip.track) + "/audioClip[@startPoint='" + std::to_string(clip.start) + "']";
  }
  // Records a failure unless the XPath yields exactly one value. When there is none it returns an
  // empty string, so that chained lookups fail their comparison instead of crashing.
  std::string one(const std::string& xpath) const {
    const std::vector<std::string> v = doc->values(xpath);
    EXPECT_EQ(v.size(), 1u) << xpath;
    return v.empty() ? std::string() : v.front();
  }
  // Turns a clip's fileID into the absolutePath of the file element with that id.
  std::string pathOfFile(const std::string& id) const {
    return one("/sesx/files/file[@id='" + id + "']/@absolutePath");
  }

  std::unique_ptr<XmlDocument> doc;
};

TEST_P(DocumentEndToEnd, EveryAudioClipLiesInsideItsTrack) {
  // Exactly one audioTrack element per planned track. A bus or the master would be written under
  // other element names.
  EXPECT_EQ(doc->count("//audioTrack"), session.trackNames.size());
  for (std::size_t t = 0; t < session.trackNames.size(); ++t) {
    SCOPED_TRACE(session.trackNames[t]);
    EXPECT_EQ(doc->count(trackPath(t)), 1u);
    EXPECT_EQ(doc->count(trackPath(t) + "/audioClip"), clipsOnTrack(t));
  }
  EXPECT_EQ(doc->count("//audioClip"), session.clips.size());
  for (const RichClip& clip : session.clips) {
    SCOPED_TRACE("clip " + std::to_string(clip.storedId));
    EXPECT_EQ(one(clipPath(clip) + "/@sourceInPoint"), std::to_string(clip.sourceIn));
    // endPoint is the clip's start plus its length on the timeline: start 1000 with length 500
    // must read "1500".
    EXPECT_EQ(one(clipPath(clip) + "/@endPoint"), std::to_string(clip.start + clip.length));
    EXPECT_EQ(one(clipPath(clip) + "/@lockedInTime"), clip.lockedAndMuted ? "true" : "false");
    EXPECT_EQ(one(clipPath(clip) + "/@looped"), clip.looped ? "true" : "false");
  }
}

TEST_P(DocumentEndToEnd, EveryAudioClipNamesItsListedFile) {
  const std::vector<std::string> ids = doc->values("/sesx/files/file/@id");
  // The file list holds every audio file plus the video file when there is one.
  EXPECT_EQ(ids.size(), session.audioFiles.size() + (session.videoFile.empty() ? 0 : 1));
  // Each audioClip's fileID must name an element of the file list.
  for (const std::string& fileId : doc->values("//audioClip/@fileID")) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), fileId), ids.end()) << "fileID " << fileId;
  }
  for (const RichClip& clip : session.clips) {
    SCOPED_TRACE("clip " + std::to_string(clip.storedId));
    EXPECT_EQ(pathOfFile(one(clipPath(clip) + "/@fileID")), session.audioFiles[clip.file]);
  }
  for (const std::string& path : session.audioFiles) {
    // The relative path is "./" followed by the text after the last backslash, so
    // C:\media\kick.wav gives ./kick.wav. A path with no backslash gives npos + 1 = 0, which keeps
    // the whole path.
    EXPECT_EQ(one("/sesx/files/file[@absolutePath='" + path + "']/@relativePath"),
              "./" + path.substr(path.rfind('\\') + 1));
  }
}

TEST_P(DocumentEndToEnd, FadesAndEnvelopesStayWithTheirClip) {
  for (const RichClip& clip : session.clips) {
    SCOPED_TRACE("clip " + std::to_string(clip.storedId));
    // A fade element is checked only when its length is positive.
    if (clip.fadeInLength > 0) {
      // The fade-in ends its own length after the clip start, measured within the clip.
      EXPECT_EQ(one(clipPath(clip) + "/fadeIn/@endPoint"), std::to_string(clip.fadeInLength));
    }
    if (clip.fadeOutLength > 0) {
      // The fade-out starts its own length before the clip's end: a length of 1000 with a 200 fade
      // gives "800".
      EXPECT_EQ(one(clipPath(clip) + "/fadeOut/@startPoint"),
                std::to_string(clip.length - clip.fadeOutLength));
    }
    std::vector<std::string> volume, pan;
    // Kind 1 points are expected under clipGain and every other kind under clipPan. Offsets are
    // shifted by sourceIn, so position 10 with sourceIn 100 gives "110".
    for (const testing::RichEnvelopePoint& p : clip.envelope) {
      (p.kind == 1 ? volume : pan).push_back(std::to_string(p.position + clip.sourceIn));
    }
    const std::string keyframes = "/parameter[@index='0']/parameterKeyframes/parameterKeyframe";
    // Exact vector equality checks both order and count. A clip without points must therefore have
    // no keyframes.
    EXPECT_EQ(
        doc->values(clipPath(clip) + "/component[@id='clipGain']" + keyframes + "/@sampleOffset"),
        volume);
    EXPECT_EQ(
        doc->values(clipPath(clip) + "/component[@id='clipPan']" + keyframes + "/@sampleOffset"),
        pan);
  }
}

TEST_P(DocumentEndToEnd, GroupNamesItsClipByItsWrittenIdAndTrack) {
  EXPECT_EQ(doc->count("/sesx/session/clipGroups/clipGroup"), 1u);
  // The group is written under the name "Group " followed by its stored id.
  EXPECT_EQ(one("/sesx/session/clipGroups/clipGroup/name"),
            "Group " + std::to_string(session.groupIds.at(0)));
  std::size_t grouped = 0;
  for (const RichClip& clip : session.clips) {
    if (clip.groupId == 0) continue;
    ++grouped;
    // one() expects a single item, so this holds as written only when one planned clip is grouped.
    // The item must carry the clip's written id, not its stored one.
    EXPECT_EQ(one("/sesx/session/clipGroups/clipGroup/item/@clipID"), one(clipPath(clip) + "/@id"));
    // The group item also names the written id of the clip's own track.
    EXPECT_EQ(one("/sesx/session/clipGroups/clipGroup/item/@trackID"),
              one(trackPath(clip.track) + "/@id"));
  }
  EXPECT_EQ(doc->count("/sesx/session/clipGroups/clipGroup/item"), grouped);
}

TEST_P(DocumentEndToEnd, BusAndMasterTracks) {
  // The document always holds exactly one master track, even for a session that stores none.
  EXPECT_EQ(doc->count("/sesx/session/tracks/masterTrack"), 1u);
  if (session.busName.empty()) {
    EXPECT_EQ(doc->count("//busTrack"), 0u);
    return;
  }
  const std::string bus =
      "/sesx/session/tracks/busTrack[trackParameters/name='" + session.busName + "']";
  EXPECT_EQ(doc->count(bus), 1u);
  // A bus carries no clips.
  EXPECT_EQ(doc->count(bus + "/audioClip"), 0u);
  // The track planned to feed the bus must name the bus's written id as its output.
  EXPECT_EQ(one(trackPath(session.trackIntoBus) + "/trackAudioParameters/trackOutput/@outputID"),
            one(bus + "/@id"));
}

TEST_P(DocumentEndToEnd, MarkersTempoAndVideo) {
  // Markers live as text inside the XMP metadata, so they are found by substring rather than by
  // XPath.
  const std::string xmp = one("/sesx/session/xmpMetadata");
  for (const testing::RichMarker& m : session.markers) {
    EXPECT_NE(xmp.find("<xmpDM:name>" + m.name + "</xmpDM:name>"), std::string::npos) << m.name;
    // A marker's start is written as its sample count followed by f44100.
    EXPECT_NE(xmp.find("<xmpDM:startTime>" + std::to_string(m.start) + "f44100</xmpDM:startTime>"),
              std::string::npos)
        << m.name;
  }
  // A session that stores no tempo gets the default.
  EXPECT_EQ(one("//timeFormatState/@beatsPerMinute"), session.tempo != 0 ? "98.50" : "120.00");

  if (session.videoFile.empty()) {
    EXPECT_EQ(doc->count("//videoTrack"), 0u);
  } else {
    // The video clip's fileID must lead back to the planned video file's path.
    EXPECT_EQ(pathOfFile(one("/sesx/session/tracks/videoTrack/videoClip/@fileID")),
              session.videoFile);
  }
}

// Uses the plain read again, since the import empties the effect tables after writing.
TEST_P(DocumentEndToEnd, EveryEffectOfTheModelIsASlotOfItsTracksRack) {
  SessionModel read;
  Options readOptions;
  ASSERT_TRUE(ReadSESFileInto(read, readOptions, dir.file("session.ses")));
  ASSERT_FALSE(read.TrackEffects.empty());
  std::size_t placed = 0;
  std::size_t racks = 0;
  for (const SessionTrackRecord& t : read.SessionTracks) {
    // The video track is skipped, as it has no rack.
    if (t.Id == kVideoTrackId) continue;
    const bool bus = t.BusNumber > kBusNumberBase;
    std::vector<std::size_t> rows;  // the track's effects, in table order
    for (std::size_t e = 1; e <= read.TrackEffects.count(); ++e) {
      const int32_t owner = read.TrackEffects[e].TrackId;
      // A bus's effects may be owned by its BusNumber rather than its Id, so both are accepted for
      // bus rows.
      if (owner == t.Id || (bus && owner == t.BusNumber)) rows.push_back(e);
    }
    const std::string rack =
        "/sesx/session/tracks/*[@id='" + std::to_string(t.Id) + "']/effectsRack";
    SCOPED_TRACE(rack);
    // A track with no effects must get no effectsRack element at all.
    if (rows.empty()) {
      EXPECT_EQ(doc->count(rack), 0u);
      continue;
    }
    ++racks;
    ASSERT_EQ(doc->count(rack), 1u);
    ASSERT_EQ(doc->count(rack + "/slot"), rows.size());
    for (std::size_t n = 0; n < rows.size(); ++n) {
      const RackEntry& effect = read.TrackEffects[rows[n]];
      // Slots are renumbered from 0 in the track's table order, whatever SlotIndex the rows hold.
      const std::string slot = rack + "/slot[@slotIndex='" + std::to_string(n) + "']/component";
      EXPECT_EQ(one(slot + "/@name"), EffectSlotName(effect.EffectName.str(), ""));
      EXPECT_EQ(one(slot + "/@componentID"), effect.ComponentId.str());
      // presetChunkData appears only when the effect has a preset chunk, and then exactly once.
      EXPECT_EQ(doc->values(slot + "/presetChunkData"),
                effect.PresetChunk.empty() ? Strings{} : Strings{effect.PresetChunk.str()});
      Strings names;
      for (const EffectParamRecord& p : read.EffectParams) {
        // Parameters belong to a slot by track, stored slot and effect name. Rows without a
        // document name are expected to be left out, and the written order must follow table
        // order.
        if (p.TrackId == effect.TrackId && p.SlotIndex == effect.SlotIndex &&
            p.EffectName.str() == effect.EffectName.str() && !p.texts().SesxParamName.empty()) {
          names.push_back(p.texts().SesxParamName.str());
        }
      }
      EXPECT_EQ(doc->values(slot + "/parameter/@name"), names);
      ++placed;
    }
  }
  // Every effect row must have been placed in exactly one slot. The rack count rules out racks on
  // tracks that own no effects.
  EXPECT_EQ(placed, read.TrackEffects.count());
  EXPECT_EQ(doc->count("//effectsRack"), racks);
}

// A track of the two newest versions with a template effect whose automated
// parameters the template renames or keeps, and an automated rack mix.
TEST(EffectRackEndToEnd, TemplateParametersKeepTheirAutomation) {
  // Runs the same check for both version strings, each in a fresh folder and model.
  for (const char* version : {"Audition 3.0", "Audition 2.0"}) {
    SCOPED_TRACE(version);
    testing::TrackObjectLayout track;
    track.id = 10001;
    track.name = "Drums";
    testing::ParamEntryLayout mix;
    mix.name = "Wet/Dry Mix";
    // Rack mix keyframes at samples 0 and 4410 with values 0.25 and 1.
    mix.keyframes = {{0, 0.25}, {4410, 1}};
    track.rackMix = {mix};
    testing::EffectParamLayout lookAhead;  // "Lookahead Time" in the document
    lookAhead.name = "Look-Ahead Time";
    // Three keyframes in which the value rises and then falls. The expected values below show they
    // are written in order and unscaled.
    lookAhead.keyframes = {{0, 0.1}, {22050, 0.3}, {44100, 0.2}};
    lookAhead.value = 0.004;
    testing::EffectParamLayout attack;  // the same name in the document
    attack.name = "Level Detector - Attack Time";
    attack.keyframes = {{100, 0.5}, {200, 0.75}};
    attack.value = 0.003;
    const std::string half = "DirectX\\Dynamics Processing";
    // The stored effect name is the path text followed by as many '~' as that text has characters.
    // The document slot keeps only "Dynamics Processing".
    track.effectRack = testing::EffectRackBytes(
                           {{half + std::string(half.size(), '~'), "", {lookAhead, attack}, {}}})
                           .str();
    testing::TempDir dir;
    testing::WriteWholeFile(
        dir.file("s.ses"),
        testing::SessionBuilder()
            .header(44100)
            .version(version)
            .chunk("TRKS", testing::TracksChunkData(1, {testing::TrackObjectBytes(track)}).str())
            .bytes());
    SessionModel model;
    Options options;
    std::string versionText;
    // The return value is ignored; success is judged by LastDocumentWritten.
    ImportSESFileInto(model, options, dir.file("s.ses"), versionText, dir.file("s.sesx"), 0);
    ASSERT_TRUE(options.LastDocumentWritten) << options.LastError;
    XmlDocument doc(testing::ReadWholeFile(dir.file("s.sesx")));
    ASSERT_TRUE(doc.ok()) << doc.error();

    const std::string rack = "//audioTrack[@id='10001']/effectsRack";
    EXPECT_EQ(doc.values(rack + "/slot/component/@name"), Strings{"Dynamics Processing"});
    const std::string params = rack + "/slot/component/parameter";
    // Values are written without a leading zero, so 0.1 appears as ".1".
    EXPECT_EQ(doc.values(params + "[@name='Lookahead Time']//@value"), (Strings{".1", ".3", ".2"}));
    EXPECT_EQ(doc.values(params + "[@name='Lookahead Time']//@sampleOffset"),
              (Strings{"0", "22050", "44100"}));
    EXPECT_EQ(doc.values(params + "[@name='Level Detector - Attack Time']//@value"),
              (Strings{".5", ".75"}));
    // One keyframe list for each of the two automated parameters. The rack mix's keyframes sit
    // outside the slot component, so they are not counted.
    EXPECT_EQ(doc.count(params + "/parameterKeyframes"), 2u);
    // Wet/dry keyframes are written inverted.
    EXPECT_EQ(doc.values(rack + "/component[@id='rackMix']/parameter[@index='1']//@value"),
              (Strings{".75", "0"}));
  }
}

// Without the templates' folder or its fallback list every effect would be
// lost: the conversion is refused, naming the folder, and writes nothing.
TEST(EffectRackEndToEnd, MissingTemplatesRefuseTheConversion) {
  testing::TrackObjectLayout track;
  track.id = 10001;
  const std::string half = "DirectX\\Hard Limiting";
  // Five effects, all needing the templates; none carries parameters.
  std::vector<testing::EffectRecordLayout> effects(
      5, testing::EffectRecordLayout{half + std::string(half.size(), '~'), "", {}, {}});
  track.effectRack = testing::EffectRackBytes(effects).str();
  testing::TempDir dir;
  testing::WriteWholeFile(
      dir.file("s.ses"),
      testing::SessionBuilder()
          .header(44100)
          .version("Audition 3.0")
          .chunk("TRKS", testing::TracksChunkData(1, {testing::TrackObjectBytes(track)}).str())
          .bytes());
  // Tried once with an existing but empty folder and once with a folder that does not exist; both
  // must be refused.
  std::filesystem::create_directory(dir.file("empty"));
  for (const std::string& folder : {dir.file("empty"), dir.file("none")}) {
    SessionModel model;
    Options options;
    options.TemplateFolder = folder;
    std::string versionText;
    // The refusal is a thrown ReadError, not a return code.
    EXPECT_THROW(
        ImportSESFileInto(model, options, dir.file("s.ses"), versionText, dir.file("s.sesx"), 0),
        ReadError);
    EXPECT_NE(options.LastError.find(folder), std::string::npos) << options.LastError;
    EXPECT_FALSE(options.LastDocumentWritten);
    // The document path was never written in either pass, so checking its existence each time
    // shows nothing was left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("s.sesx")));
  }
}

// An installed program finds the templates in its prefix's data folder. The
// install check (install_layout) runs this with the prefix it installed into.
TEST(EffectRackEndToEnd, InstalledProgramConvertsEffects) {
  // Set only by the install check. Without it the test is skipped rather than failed.
  const char* prefix = std::getenv("KARVEL_INSTALLED_PREFIX");
  if (prefix == nullptr) GTEST_SKIP() << "run by the install_layout test";
  testing::TrackObjectLayout track;
  track.id = 10001;
  const std::string half = "DirectX\\Dynamics Processing";
  track.effectRack =
      testing::EffectRackBytes({{half + std::string(half.size(), '~'), "", {}, {}}}).str();
  testing::TempDir dir;
  testing::WriteWholeFile(
      dir.file("s.ses"),
      testing::SessionBuilder()
          .header(44100)
          .version("Audition 3.0")
          .chunk("TRKS", testing::TracksChunkData(1, {testing::TrackObjectBytes(track)}).str())
          .bytes());
  SessionModel model;
  Options options;
  // Only the program folder is given and no TemplateFolder, so the templates must be found from
  // the installed layout.
  options.ProgramFolder = std::string(prefix) + "/bin";
  std::string versionText;
  ImportSESFileInto(model, options, dir.file("s.ses"), versionText, dir.file("s.sesx"), 0);
  ASSERT_TRUE(options.LastDocumentWritten) << options.LastError;
  XmlDocument doc(testing::ReadWholeFile(dir.file("s.sesx")));
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//audioTrack[@id='10001']/effectsRack/slot/component/@name"),
            Strings{"Dynamics Processing"});
}

// gtest parameter names allow only letters, digits and underscores, so every other character is
// dropped: "Audition 3.0" becomes "Audition30".
std::string VersionName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (const char c : info.param) {
    // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

// Both suites run once for each version that SessionVersions() lists, under the same names.
INSTANTIATE_TEST_SUITE_P(Versions, ConversionEndToEnd,
                         ::testing::ValuesIn(testing::SessionVersions()), VersionName);
INSTANTIATE_TEST_SUITE_P(Versions, DocumentEndToEnd,
                         ::testing::ValuesIn(testing::SessionVersions()), VersionName);

}  // namespace
}  // namespace karvel
