/*
 * Builds synthetic session files as byte strings for benchmarks and tests, by filling the testing
 * builders' layouts and handing their chunk payloads to a SessionBuilder with a header, a version
 * text and a chunk order. The anonymous helpers supply the shared parts: a two-file list for each
 * version, "TRKS" track objects, "trks" records and oldest-layout block records. Their ids are
 * chosen so the blocks each public function writes point at files and tracks that exist.
 * rackParameters reads effect templates once into a static cache. Both EffectRackSession and
 * EffectRackKeyframes walk it with the same arguments, so the count always agrees with what the
 * session stores.
 */
#include "benchmarks/large_sessions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "reader/effects/effect_templates.h"
#include "reader/model.h"
#include "testing/block_builder.h"
#include "testing/bytes.h"
#include "testing/effects_builder.h"
#include "testing/file_list_builder.h"
#include "testing/session_builder.h"
#include "testing/tracks_builder.h"

namespace karvel::bench {

namespace {

// Version texts given to SessionBuilder::version; kOldest is also passed to TrksChunkData for the
// "trks" records.
constexpr const char* kNewest = "Audition 3.0";
constexpr const char* kOldest = "Cool Edit 2000 1.0";

// The ids 100001 and 100002 are the ones the newest-version blocks reference through FileId =
// 100001 + c % 2.
std::string newestFiles() {
  return testing::FileListData(
      testing::NewerFileListEntry("wav ", 100001, "C:\\media\\a.wav", 960000) +
      testing::NewerFileListEntry("wav ", 100002, "C:\\media\\b.wav", 960000) +
      testing::FileListEndMarker());
}

// Ids 1 and 2 match the oldest-layout blocks' file ids, 1 + c % 2.
std::string oldestFiles() {
  return testing::FileListData(testing::OlderFileListEntry("wav ", 1, "C:\\media\\a.wav") +
                               testing::OlderFileListEntry("wav ", 2, "C:\\media\\b.wav") +
                               testing::FileListEndMarker());
}

// Track t gets id 10000 + t, so tracks=3 gives 10001 to 10003, the range that TrackId = 10001 + c
// % tracks reaches.
std::string trackObjects(int tracks) {
  std::vector<testing::Bytes> objects;
  for (int t = 1; t <= tracks; ++t) {
    testing::TrackObjectLayout layout;
    layout.id = 10000 + t;
    layout.name = "Track " + std::to_string(t);
    // Eight volume points falling by 0.1 per 1000: k=0 gives {0, 1.0}, k=7 gives {7000, 0.3}.
    for (int k = 0; k < 8; ++k) layout.volume.push_back({k * 1000, 1.0 - k * 0.1});
    objects.push_back(testing::TrackObjectBytes(layout));
  }
  return testing::TracksChunkData(tracks, objects).str();
}

// storedId runs from 1, matching the oldest blocks' track ids 1 + c % tracks.
std::string trksRecords(int tracks) {
  std::vector<testing::TrksRecordLayout> records;
  for (int t = 1; t <= tracks; ++t) {
    testing::TrksRecordLayout r;
    r.name = "Track " + std::to_string(t);
    r.storedId = t;
    records.push_back(r);
  }
  return testing::TrksChunkData(kOldest, records).str();
}

// Every oldest-layout clip is 1000 long with unit gain on both sides; only the ids and the start
// vary.
BlockRecord oldestBlock(int32_t clipId, int32_t fileId, int32_t trackId, int32_t start) {
  BlockRecord b;
  b.ClipId = clipId;
  b.FileId = fileId;
  b.GainLeft = b.GainRight = 1;
  b.Start = start;
  b.Length = 1000;
  b.TrackId = trackId;
  return b;
}

// The effects of the racks, in turn: the shipped templates and one effect of
// the fallback list.
constexpr std::array<const char*, 8> kRackEffects = {
    "Dynamics Processing", "Parametric Equalizer", "Channel Mixer",     "Flanger",
    "Notch Filter",        "Multiband Compressor", "Graphic Equalizer", "Hard Limiting"};

struct RackParameter {
  std::string name;
  bool keyframed = false;
};

// What an effect of the rack stores, in its template's order, at most
// `parameters` records: every record the document writes, by the name its
// keyframes are found by, with keyframes; every other record the session
// feeds (the band count, the effects whose newer parameters are not
// documented) with its value only, as no keyframe of it could reach the
// document. An effect without a template stores none.
std::vector<RackParameter> rackParameters(int effect, int parameters) {
  // Filled on the first call only. A template missing from disk still gets its empty list, which
  // emplace_back adds before the check, so index e keeps naming kRackEffects[e].
  static const std::vector<std::vector<RackParameter>> kinds = [] {
    std::vector<std::vector<RackParameter>> all;
    for (const char* name : kRackEffects) {
      std::vector<RackParameter>& stored = all.emplace_back();
      const std::string path = std::string(KARVEL_SOURCE_DIR) + "/templates/" + name + "30.Zebfx";
      if (!std::filesystem::exists(path)) continue;
      const EffectTemplate t = ReadEffectTemplate(path, TemplateKind::Track30, true, "");
      for (const ParameterTexts& texts : t.Texts) {
        // A record with a document name is stored by its keyframe name and marked keyframed; one
        // with only a session name is stored trimmed, without keyframes.
        if (!texts.SesxParamName.empty()) {
          stored.push_back({std::string(KeyframeNameOf(texts)), true});
        } else if (!texts.SesParamName.empty()) {
          stored.push_back({std::string(TrimBlanks(texts.SesParamName.str())), false});
        }
      }
    }
    return all;
  }();
  // The effect index wraps modulo the eight kinds, so effect 9 reuses Parametric Equalizer. The
  // count is clamped: a negative parameters gives 0, and a value beyond the template's length
  // gives the whole template.
  const std::vector<RackParameter>& kind = kinds[static_cast<std::size_t>(effect) % kinds.size()];
  const std::size_t count =
      std::min(kind.size(), static_cast<std::size_t>(std::max(parameters, 0)));
  return {kind.begin(), kind.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace

// tracks must be at least 1, as it is a divisor. With clips=4, starts run 300, 200, 100, 0 for
// c=1..4; with tracks=2, c=1 lands on track 10002 and c=2 on 10001.
std::string NewestSession(int tracks, int clips) {
  std::string blocks;
  for (int c = 1; c <= clips; ++c) {
    BlockRecord72 b;
    b.ClipId = 100000 + c;
    b.FileId = 100001 + c % 2;
    b.GainLeft = b.GainRight = 1;
    b.Start = (clips - c) * 100;  // reversed, so the sorts have work to do
    b.Length = 1000;
    b.TrackId = 10001 + c % tracks;
    blocks += testing::StoredBlock72Bytes(b);
    // Every block record is followed directly by its fade record, in the same order.
    blocks += testing::BlockFadeRecordBytes(BlockFadeRecord{10, 10, 19, 19, 0, 0});
  }
  return testing::SessionBuilder()
      .header(44100)
      .version(kNewest)
      .chunk("LIST", newestFiles())
      .chunk("TRKS", trackObjects(tracks))
      .chunk("bk25", testing::Block25ChunkData(clips, 72, blocks))
      .bytes();
}

std::string NewestEnvelopeSession(int tracks, int clips) {
  std::string blocks;
  testing::Bytes envelopes;
  // The envelope chunk opens with the number of clip records that follow.
  envelopes.i32(clips);
  for (int c = 1; c <= clips; ++c) {
    BlockRecord72 b;
    b.ClipId = 100000 + c;
    b.FileId = 100001 + c % 2;
    b.GainLeft = b.GainRight = 1;
    b.Start = (clips - c) * 100;
    b.Length = 1000;
    b.TrackId = 10001 + c % tracks;
    blocks += testing::StoredBlock72Bytes(b);
    blocks += testing::BlockFadeRecordBytes(BlockFadeRecord{10, 10, 19, 19, 0, 0});
    // Two unused values, the owner and two lists of two points: volume, pan.
    envelopes.i32(0).i32(0).i32(b.ClipId).i32(2);
    // The volume list's values are 1.0 and 0.5, and the pan list's values are -0.25 and 0.25.
    envelopes.i32(2).i32(1).i32(0).i32(0).f64(1.0).i32(500).f64(0.5);
    envelopes.i32(2).i32(2).i32(0).i32(0).f64(-0.25).i32(500).f64(0.25);
  }
  return testing::SessionBuilder()
      .header(44100)
      .version(kNewest)
      .chunk("LIST", newestFiles())
      .chunk("TRKS", trackObjects(tracks))
      .chunk("bk25", testing::Block25ChunkData(clips, 72, blocks))
      .chunk("ep20", envelopes.str())
      .bytes();
}

// Clip ids run 1..clips, with starts reversed as in NewestSession; tracks must be at least 1.
std::string OldestLayoutSession(int tracks, int clips) {
  std::string blocks;
  for (int c = 1; c <= clips; ++c) {
    blocks += testing::BlockInputRecordBytes(
        oldestBlock(c, 1 + c % 2, 1 + c % tracks, (clips - c) * 100));
  }
  return testing::SessionBuilder()
      .header(44100)
      .version(kOldest)
      .chunk("LIST", oldestFiles())
      .chunk("trks", trksRecords(tracks))
      .chunk("blk ", testing::BlockChunkData(clips, blocks))
      .bytes();
}

std::string EffectRackSession(int tracks, int effects, int parameters, int keyframes) {
  std::vector<testing::Bytes> objects;
  for (int t = 1; t <= tracks; ++t) {
    testing::TrackObjectLayout layout;
    layout.id = 10000 + t;
    layout.name = "Track " + std::to_string(t);
    std::vector<testing::EffectRecordLayout> rack;
    for (int e = 0; e < effects; ++e) {
      const std::string half = std::string("DirectX\\") + kRackEffects[e % kRackEffects.size()];
      // The name is the "DirectX\" path followed by as many '~' as its own length, so
      // "DirectX\Flanger" (15 characters) gets 15 tildes.
      testing::EffectRecordLayout effect{half + std::string(half.size(), '~'), "", {}, {}};
      for (const RackParameter& stored : rackParameters(e, parameters)) {
        testing::EffectParamLayout param;
        param.name = stored.name;
        param.value = 0.1;  // a Graphic Equalizer's band count: 10 bands
        if (stored.keyframed) {
          // Keyframes fall 4410 samples apart, a tenth of a second at 44100, with values 0.1,
          // 0.35, 0.6, 0.85 for keyframes=4.
          for (int k = 0; k < keyframes; ++k) param.keyframes.push_back({k * 4410, 0.25 * k + 0.1});
        }
        effect.params.push_back(std::move(param));
      }
      rack.push_back(std::move(effect));
    }
    layout.effectRack = testing::EffectRackBytes(rack).str();
    objects.push_back(testing::TrackObjectBytes(layout));
  }
  return testing::SessionBuilder()
      .header(44100)
      .version(kNewest)
      .chunk("LIST", newestFiles())
      .chunk("TRKS", testing::TracksChunkData(tracks, objects).str())
      .bytes();
}

// Counts with the same rackParameters calls the session makes. For example, 10 keyframed records
// over all effects, 3 tracks and 4 keyframes give 120.
long EffectRackKeyframes(int tracks, int effects, int parameters, int keyframes) {
  if (keyframes < 2) return 0;  // a single keyframe is no automation: none is kept
  long keyed = 0;
  for (int e = 0; e < effects; ++e) {
    for (const RackParameter& stored : rackParameters(e, parameters)) keyed += stored.keyframed;
  }
  // The product is taken in long, since keyed is long.
  return keyed * tracks * keyframes;
}

std::string HugeTrackEffectsSession(int effects) {
  testing::TrackEffectsEntryLayout entry;
  entry.trackIndex = 1;
  // Every entry is the same pair: the effect name and an empty parameter text.
  entry.effects.assign(static_cast<std::size_t>(effects), {"Parametric Equalizer", ""});
  return testing::SessionBuilder()
      .header(44100)
      .version(kOldest)
      .chunk("LIST", oldestFiles())
      .chunk("trks", trksRecords(1))
      .chunk("tkfx", testing::TrackEffectsChunkData({entry}).str())
      .bytes();
}

// All blocks share clip id 7 on file 1, track 1, starting 2000 apart, so with length 1000 they
// never overlap.
std::string SharedIdEnvelopeSession(int blocks, int points) {
  std::string records;
  for (int c = 0; c < blocks; ++c)
    records += testing::BlockInputRecordBytes(oldestBlock(7, 1, 1, c * 2000));
  testing::Bytes envelope;
  // The header names clip id 7, the owner of every block, and the point count.
  envelope.i32(1).i32(0).i32(7).i32(points).i32(0);
  // Points sit 10 apart, each with value 0.5.
  for (int p = 0; p < points; ++p) envelope.i32(p * 10).i32(0).f64(0.5).i32(0).i32(0);
  return testing::SessionBuilder()
      .header(44100)
      .version(kOldest)
      .chunk("LIST", oldestFiles())
      .chunk("trks", trksRecords(1))
      .chunk("blk ", testing::BlockChunkData(blocks, records))
      .chunk("envp", envelope.str())
      .bytes();
}

std::string SharedIdFadeSession(int blocks) {
  std::string records;
  for (int c = 0; c < blocks; ++c) {
    BlockRecord72 b;
    b.ClipId = 100007;
    b.FileId = 100001;
    b.GainLeft = b.GainRight = 1;
    // Starts 900 apart with length 1000, so each pair overlaps by 100.
    b.Start = c * 900;  // each overlaps the next
    b.Length = 1000;
    b.TrackId = 10001;
    records += testing::StoredBlock72Bytes(b);
    records += testing::BlockFadeRecordBytes(BlockFadeRecord{10, 10, 19, 19, 0, 0});
  }
  return testing::SessionBuilder()
      .header(44100)
      .version(kNewest)
      .chunk("LIST", newestFiles())
      .chunk("TRKS", trackObjects(1))
      .chunk("bk25", testing::Block25ChunkData(blocks, 72, records))
      .bytes();
}

std::string VideoClipSession(int tracks, int clips, bool onTracks) {
  const std::string files = testing::FileListData(
      testing::OlderFileListEntry("VDEO", 3, "C:\\media\\v.avi") +
      testing::OlderFileListEntry("wav ", 1, "C:\\media\\a.wav") + testing::FileListEndMarker());
  std::string blocks;
  int count = 0;
  for (int c = 1; c <= clips; ++c) {
    // Off-track clips get track tracks + c, above every "trks" id 1..tracks, so none matches a
    // record.
    const int32_t track = onTracks ? 1 + c % tracks : tracks + c;
    // Video clips take the even ids 2c on file 3, and audio clips the odd ids 2c+1 on file 1.
    blocks += testing::BlockInputRecordBytes(oldestBlock(2 * c, 3, track, c * 100));
    ++count;
    if (onTracks) {
      blocks += testing::BlockInputRecordBytes(oldestBlock(2 * c + 1, 1, track, c * 100));
      ++count;
    }
  }
  // count is clips, or 2 x clips with onTracks, as the chunk's record count must match the records
  // written.
  return testing::SessionBuilder()
      .header(44100)
      .version(kOldest)
      .chunk("LIST", files)
      .chunk("trks", trksRecords(tracks))
      .chunk("blk ", testing::BlockChunkData(count, blocks))
      .bytes();
}

namespace {

std::string utf16le(const std::u16string& text) {
  std::string units;
  units.reserve(2 * text.size());
  for (const char16_t u : text) {
    units.push_back(static_cast<char>(u & 0xFF));
    units.push_back(static_cast<char>(u >> 8));
  }
  return units;
}

// Widens each byte to one unit. It is used here for the decimal digits of std::to_string.
std::u16string asciiUtf16(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// "LIST" and "WLST" of the names, the first in the set, for Audition 1.5.
testing::SessionBuilder namedFilesSession(const std::vector<std::u16string>& names,
                                          const std::string& charset) {
  // Entry i gets id 1 + i in both lists: converted to the charset in "LIST", kept as UTF-16 in
  // "WLST".
  std::string eightBit, wide;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto id = static_cast<int32_t>(1 + i);
    eightBit += testing::NewerFileListEntry("wav ", id,
                                            Utf16leToCharset(utf16le(names[i]), charset), 960000);
    wide += testing::WideFileListEntry("wav ", id, names[i]);
  }
  testing::SessionBuilder session;
  session.header(44100)
      .version("Audition 1.5")
      .chunk("LIST", testing::FileListData(eightBit + testing::FileListEndMarker()))
      .chunk("WLST", wide);
  // The builder is returned without calling bytes(), so callers can still add chunks.
  return session;
}

}  // namespace

std::string ManyFileNamesSession(int files, const std::u16string& folder,
                                 const std::u16string& stem, const std::string& charset) {
  std::vector<std::u16string> names;
  names.reserve(static_cast<std::size_t>(files));
  // For f=2 this gives "C:\<folder>\<stem> 2.wav".
  for (int f = 1; f <= files; ++f) {
    names.push_back(u"C:\\" + folder + u"\\" + stem + u" " + asciiUtf16(std::to_string(f)) +
                    u".wav");
  }
  return namedFilesSession(names, charset).bytes();
}

std::string ManyTracksSession(int tracks) {
  return testing::SessionBuilder()
      .header(44100)
      .version(kNewest)
      .chunk("LIST", newestFiles())
      .chunk("TRKS", trackObjects(tracks))
      .bytes();
}

std::string ZeroUnitsNameSession(int zeros, const std::u16string& folder, char16_t character,
                                 const std::string& charset) {
  std::u16string name = u"C:\\" + folder + u"\\";
  // zeros=2 with character X gives the name "C:\<folder>\X", a zero unit, "X", a zero unit, then
  // ".wav".
  for (int z = 0; z < zeros; ++z) {
    name.push_back(character);
    name.push_back(u'\0');
  }
  name += u".wav";
  return namedFilesSession({name}, charset).bytes();
}

std::string SmallSession(int seed) {
  // Two tracks and 4 to 11 clips, varied by the seed: seed 9 gives 5 clips.
  return NewestSession(2, 4 + seed % 8);
}

}  // namespace karvel::bench
