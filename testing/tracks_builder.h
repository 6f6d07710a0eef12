#pragma once
// Builds track list chunk data for tests: "TRKS" track objects (sections, pan
// component, rack mix, sends and the effect rack's bytes, with every size
// computed) and "trks" records of each record stride. Also runs the track
// list reader over such data.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/options.h"
#include "reader/model.h"
#include "testing/bytes.h"

namespace karvel::testing {

struct KeyframeLayout {
  int32_t offset = 0;
  double value = 0;
};

// One automation parameter entry.
struct ParamEntryLayout {
  std::string name;  // the parameter name (UTF-16, ending with a zero unit)
  std::vector<KeyframeLayout> keyframes;
  double value = 0;                            // the current value: the entry's last 8 bytes
  double phaseValue = 0;                       // the double 24 bytes before the entry's end
  std::optional<int32_t> storedKeyframeCount;  // instead of keyframes.size()
};
Bytes ParamEntryBytes(const ParamEntryLayout& entry);

struct SendLayout {
  std::vector<ParamEntryLayout> params;
  double level = 0;
  int32_t destination = 0;
  int32_t preFader = 0;
};

// The mute section's two counts. Unshifted, the keyframes begin right after
// the first count, and the first keyframe's value covers the second count.
struct MuteLayout {
  int32_t count = 0;
  int32_t shiftedCount = 0;
  bool shifted = false;  // keyframes after the second count
  std::vector<KeyframeLayout> keyframes;
};

struct TrackObjectLayout {
  int32_t kind = 1;  // any kind but 490000 and 250000 to 259999
  int32_t id = 1;
  std::string name = "Track";
  std::array<uint8_t, 16> properties{};  // P1 solo, P5 mode, P11 height
  std::array<int32_t, 8> integers{};     // L4 bus number, L5 automation mode
  int32_t outputBus = 0;
  std::array<int32_t, 5> fiveIntegers{};  // the second: post-fader
  std::vector<ParamEntryLayout> phase;    // the second entry's phaseValue is used
  std::vector<ParamEntryLayout> equaliser;
  std::vector<KeyframeLayout> volume;
  MuteLayout mute;
  std::vector<ParamEntryLayout> pan;  // the fourth entry holds the pan automation
  std::vector<ParamEntryLayout> rackMix;
  std::string rackMixTail;  // bytes after the rack-mix entries, inside the component
  std::vector<SendLayout> sends;
  std::string effectRack = std::string(4, '\0');  // an effect count of 0
  std::string tail;                               // bytes after the rack, inside the object
};
// An ordinary track object: empty sections, a pan component without entries,
// no rack-mix parameters, no sends and no effects unless the layout asks for them.
Bytes TrackObjectBytes(const TrackObjectLayout& layout);

// A short object: the video object (kind 490000) or one that is no track
// (250000 to 259999).
Bytes ShortObjectBytes(int32_t kind, std::string_view name);

// "TRKS" data: the count, the second integer of Audition 2.0 and 3.0, then
// the objects.
Bytes TracksChunkData(int32_t count, const std::vector<Bytes>& objects,
                      bool secondCountWord = true);

// ---- "trks" -------------------------------------------------------------------

struct TrksRecordLayout {
  double left = 1.0;
  double right = 1.0;
  int32_t mode = 0;
  std::string name = "Track";  // cut to the name field; no zero byte when it fills it
  uint8_t outputByte = 255;    // where the version has one
  int32_t storedId = 0;        // where the version has one
  int32_t checkId = 0;         // Audition 1.5's integer 36 bytes into the name
};

// Bytes from one record's start to the next's, by version: 72, 96, 104, 152.
int64_t TrksRecordStride(std::string_view version);
Bytes TrksRecordBytes(const TrksRecordLayout& layout, std::string_view version);
// "trks" data: the count (and the second integer where the version has it),
// then the records.
Bytes TrksChunkData(std::string_view version, const std::vector<TrksRecordLayout>& records);

// ---- Running the reader -----------------------------------------------------------

// Writes data, then trailing (bytes after the chunk), to a file and runs the
// track list reader over data as chunk `id` under model.SessionVersion, with
// failed steps passed over from the start when skipFailures. Returns the
// position it leaves; the data starts at position 1.
int64_t ReadTracksData(SessionModel& model, const std::string& id, const std::string& data,
                       const std::string& trailing = "", bool skipFailures = false);
// The same under the options given (the document's character set).
int64_t ReadTracksData(SessionModel& model, Options& options, const std::string& id,
                       const std::string& data);

}  // namespace karvel::testing
