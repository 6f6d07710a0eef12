#pragma once
// Realistic sessions of each of the nine versions, built chunk by chunk in the
// layouts that version stores, together with what a full read of them must
// find: tracks, media files, clips with their fades, groups, loops and
// envelopes, markers and the tempo.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvel::testing {

// The nine version texts a readable session carries, oldest first.
const std::vector<std::string>& SessionVersions();

// A clip envelope point as the clip envelope table holds it after the read.
struct RichEnvelopePoint {
  int32_t kind = 0;  // 1 volume, 2 pan
  int32_t position = 0;
  double value = 0;
};

// One audio clip. Values that a version does not store are given as the read
// must leave them (no flags, no fades, no group, not looped).
struct RichClip {
  int32_t storedId = 0;   // the block's clip id as the file stores it
  std::size_t track = 0;  // index into RichSession::trackNames
  std::size_t file = 0;   // index into RichSession::audioFiles
  int32_t start = 0;
  int32_t length = 0;
  int32_t sourceIn = 0;
  bool lockedAndMuted = false;
  int32_t colour = 0;        // on the file's 0 to 239 scale; 0 where the version keeps none
  int32_t fadeInLength = 0;  // 0: no fade-in
  int32_t fadeOutLength = 0;
  int32_t groupId = 0;  // 0: not grouped
  bool looped = false;
  std::vector<RichEnvelopePoint> envelope;
};

struct RichMarker {
  std::string name;
  std::string description;
  int32_t start = 0;
  int32_t length = 0;
};

struct RichSession {
  std::string version;
  std::string bytes;  // the whole session file

  std::vector<std::string> trackNames;  // the three audio tracks, in the file's order
  std::string busName;                  // empty where the version's track list holds no bus
  std::string masterName;               // empty where the session stores no master track
  // The track (index into trackNames) that plays into the bus, when there is one.
  std::size_t trackIntoBus = 0;

  std::vector<std::string> audioFiles;  // the two audio files' paths
  std::string videoFile;                // empty: the session has no video

  std::vector<RichClip> clips;    // the audio clips, in the file's order
  std::vector<int32_t> groupIds;  // the clip groups of the group chunk, in its order
  std::vector<RichMarker> markers;
  // As the model holds it after the read; 0 where the version's tempo is not read.
  double tempo = 0;

  // The effects of the first track (its rack in "TRKS", its entry in "tkfx"),
  // as the model holds them after the read: the names of the effects kept, in
  // rack order (one that no template or fallback line names is dropped
  // between them), the plug-in state of the last one, and the keyframes of
  // the first one's parameters.
  std::vector<std::string> effectNames;
  std::string effectState;
  std::size_t effectKeyframes = 0;
};

// How the file list and the container size are stored: as the editors save
// them ("FILE" in the list's size field, S the file's length - 12), or with
// the list's data size and S the file's length.
enum class SessionForm { Saved, Sized };

// The saved session with its file list chunk ("LISTFILE", the length, the
// entries) moved to stand right before "vers", as some saved sessions have it.
std::string WithFileListBeforeVersion(const std::string& session);

// The saved session with its chunk of that id replaced by one holding data,
// or left out when data is nullopt; a session without such a chunk gets the
// new one at its end. The container size moves with the length.
std::string WithChunkData(const std::string& session, std::string_view id,
                          const std::optional<std::string>& data);

// The version's letters and digits, a name for a test of that version.
std::string VersionTestName(std::string_view version);

// The session of one version; throws std::invalid_argument for any other text.
RichSession BuildRichSession(std::string_view version, SessionForm form = SessionForm::Saved);

// The same session with its clips in two groups, each of clips on two tracks
// (the first and the second clip, the fourth and the fifth), and the second
// and the fourth clip looped; the third clip is in no group.
RichSession BuildGroupedSession(std::string_view version);

// Only the bytes of that session.
std::string RichSessionBytes(std::string_view version, SessionForm form = SessionForm::Saved);

}  // namespace karvel::testing
