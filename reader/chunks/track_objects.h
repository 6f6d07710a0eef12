#pragma once
// The track list reader's pieces: the state of one chunk, the span of one
// ordinary track object, and the readers of the object's sub-blocks, which the
// object walk runs in file order (sections and pan component, rack mix and
// sends, effect rack).
//
// Every sub-block reader reads into locals and touches the model only at its
// very end, so a step that fails leaves nothing half-written. Reads never pass
// the span they belong to (entry, section, component, object, chunk).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/binary_reader.h"
#include "platform/options.h"
#include "platform/read_error.h"
#include "reader/builds/id_rules.h"
#include "reader/chunk_readers.h"
#include "reader/chunks/chunk_counts.h"
#include "reader/chunks/counted_text.h"
#include "reader/model.h"

namespace karvel {

// The ids of the tracks of one track list. The first track that stores an id
// keeps it. A track whose id an earlier track already holds gets an id of its
// own, counted down from a ceiling, past every id that a record of the list
// stores (also one read later, which keeps its id and its clips), so that what
// is read from its record (sends, automation, its effect rack) stays with it,
// and no lookup by id in another table (clips, equaliser rows, "tkfx" owners)
// finds two tracks.
class TrackIdClaims {
 public:
  TrackIdClaims() = default;
  // stored: every id the records of the list store, known before the first
  // claim.
  explicit TrackIdClaims(std::unordered_set<int32_t> stored) : stored_(std::move(stored)) {}

  // An id that no track of the list keeps: one that claims it gets an id of
  // its own, as a second track with it would.
  void hold(int32_t id) { held_.insert(id); }

  // The id the track gets: its own, or, when it is held, the highest id at or
  // below ceiling that is neither held nor stored. Linear over a list: the
  // count-down never goes back.
  int32_t claim(int32_t id, int32_t ceiling) {
    if (held_.insert(id).second) return id;
    if (!next_) next_ = ceiling;
    while (held_.contains(*next_) || stored_.contains(*next_)) --*next_;
    held_.insert(*next_);
    return (*next_)--;
  }

 private:
  std::unordered_set<int32_t> stored_;
  std::unordered_set<int32_t> held_;
  std::optional<int32_t> next_;
};

// The ceiling of the ids TrackIdClaims gives out: below the video track's id
// once the version's offset is added.
inline int32_t SharedTrackIdCeiling(std::string_view version) {
  return kVideoTrackId - 1 - (RaisesTrackIds(version) ? kTrackIdOffset : 0);
}

// Whether a track stored with this id would carry the video track's id in
// the session's tracks (SessionTrackId).
inline bool GivesVideoTrackId(int32_t stored, std::string_view version) {
  return stored == kVideoTrackId ||
         (RaisesTrackIds(version) && stored == kVideoTrackId - kTrackIdOffset);
}

// The id a track stores when it would carry the id the document writes for
// the video track (0) in the session's tracks (SessionTrackId).
inline int32_t StoredDocumentVideoTrackId(std::string_view version) {
  return kDocumentVideoTrackId - (RaisesTrackIds(version) ? kTrackIdOffset : 0);
}

// The state of one track list chunk, passed through its steps.
struct TrackListState {
  // Once on, to the end of the chunk, a step that fails is passed over and the
  // next one runs. The effect-rack step turns it on.
  bool skipFailures = false;
  TrackIdClaims trackIds;
  // The chunk holds a video object, so the document writes a video track,
  // with id 0: no ordinary track keeps the id that would carry 0.
  bool holdsDocumentVideoTrackId = false;
};

// Runs one step of the track list reader. Before the switch a failure ends the
// read; after it (also when the step itself threw the switch) the step is
// passed over. Returns whether the step ran to its end. A ProgramDataError is
// never passed over.
template <class Step>
bool RunTrackStep(TrackListState& state, Step&& step) {
  try {
    step();
    return true;
  } catch (const ProgramDataError&) {
    throw;  // the program's data, not the session, is at fault
  } catch (const ReadError&) {
    if (!state.skipFailures) throw;
    return false;
  }
}

// ReadTracksChunk under a given state, so that tests can read a chunk with
// failed steps passed over from its start.
void ReadTracksChunkWith(ChunkContext& ctx, int64_t& pos, int32_t& size, TrackListState& state);

// One ordinary track object.
struct TrackObject {
  BinaryReader& file;
  SessionModel& model;
  int64_t start = 0;  // first byte
  int64_t end = 0;    // where the next object begins
  int32_t id = 0;     // the id the track carries in the session's tracks
};

// ---- Small readers shared by the sub-blocks ----------------------------------

// A cursor over the object, at pos (which must lie inside it).
inline Cursor ObjectCursor(const TrackObject& object, int64_t pos) {
  Cursor c(object.file, object.start, object.end);
  c.seek(pos);
  return c;
}

// Moves c on by a size read from the file; a negative size, or one that runs
// past the span, is a ReadError. Returns the new position.
inline int64_t SkipSized(Cursor& c, int32_t size, const char* what) {
  if (size < 0) throw ReadError(std::string("the size of ") + what + " is negative");
  c.skip(size);
  return c.pos();
}

// ---- Automation parameter entry (rack mix, sends, phase, equaliser, pan) ------

// Where one entry starts, where its second name stands and where it ends.
struct ParamEntry {
  int64_t start = 0;
  int64_t secondName = 0;
  int64_t end = 0;
};

// The smallest entry: a counted name with no characters and a size field.
inline constexpr int64_t kMinParamEntryBytes = 8;

// The entry at pos, inside a span that ends at spanEnd; it ends where its entry
// size says (the phase, equaliser, pan and send readers step by this).
ParamEntry ReadParamEntryBySize(BinaryReader& file, int64_t pos, int64_t spanEnd);
// The same, ending where the size after its second name says (the rack mix
// steps by this).
ParamEntry ReadParamEntryByRestSize(BinaryReader& file, int64_t pos, int64_t spanEnd);

struct StoredKeyframe {
  int32_t offset = 0;
  double value = 0;
};

// The entry's keyframes as stored; none (and nothing read) when it has fewer
// than fewest.
std::vector<StoredKeyframe> ReadEntryKeyframes(BinaryReader& file, const ParamEntry& entry,
                                               int32_t fewest);
// The parameter name: its bytes up to two zero bytes in a row (or the entry's
// end), zero bytes left out; for a name below code 256, the name itself.
std::string ReadParamName(BinaryReader& file, const ParamEntry& entry);
// A name stored as UTF-16 up to its zero character: the bytes from c up to two
// zero bytes in a row (or the span's end), zero bytes left out; for a name
// below code 256, the name itself. Into name (emptied first); c ends after
// the bytes it took.
void ReadNameUpToZeroPair(Cursor& c, std::string& name);
inline std::string ReadNameUpToZeroPair(Cursor& c) {
  std::string name;
  ReadNameUpToZeroPair(c, name);
  return name;
}

// count keyframes of 16 bytes from c on (the offset, four unused bytes, the
// value) into keyframes, which the caller has checked fit in c.
void ReadStoredKeyframes(Cursor& c, int32_t count, std::vector<StoredKeyframe>& keyframes);

// The double that begins `back` bytes before the entry's end.
double ReadEntryValue(BinaryReader& file, const ParamEntry& entry, int64_t back);

// The keyframe rows of a rack-mix or send parameter: values rounded to 12
// decimals, a parameter named exactly "Pan" normalised to 0.5 - v/200.
void AddParamKeyframes(std::vector<ParamKeyframe>& rows, int32_t trackId, int32_t entryIndex,
                       const std::string& name, const std::vector<StoredKeyframe>& keyframes);

// ---- Sections 1 to 4 and the pan component ----------------------------------

// A section: its size field and its end.
struct SectionSpan {
  int64_t sizeField = 0;
  int64_t end = 0;
};

// The counted name and size of the section at pos.
SectionSpan ReadSectionHead(const TrackObject& object, int64_t pos);

// The phase section's value, rounded half to even (PhaseInverted).
int32_t ReadPhaseSection(const TrackObject& object, const SectionSpan& section);
// The equaliser settings, TrackId set.
TrackEQRecord ReadEqualiserSection(const TrackObject& object, const SectionSpan& section);
// Appends the volume keyframes (and sets MasterVolume for the master track);
// returns the track's level: the first keyframe's value, 1.0 when none.
double ReadVolumeSection(TrackObject& object, const SectionSpan& section);
// Appends the mute keyframes.
void ReadMuteSection(TrackObject& object, const SectionSpan& section);

struct PanComponent {
  double firstPan = 0;  // as stored; 0 when there is no pan keyframe
  int64_t next = 0;     // right after the last entry
};
// The pan component at pos (its counted name first); appends the pan keyframes.
PanComponent ReadPanComponent(TrackObject& object, int64_t pos);

// ---- Rack mix and sends ---------------------------------------------------------

struct RackMixSpan {
  int64_t body = 0;  // after the size field
  int64_t end = 0;   // where the send list begins
};
// The rack-mix component's head at pos: its unused bytes, name and size.
RackMixSpan ReadRackMixHead(const TrackObject& object, int64_t pos);
// Its parameter entries, into RackMixPoints.
void ReadRackMixEntries(TrackObject& object, const RackMixSpan& mix);

struct SendListHead {
  int32_t count = 0;
  int64_t first = 0;    // the first send entry
  std::size_t row = 0;  // the track's row in TrackSends
};
// Reads the send count and appends the track's TrackSends row, all slots zero.
SendListHead ReadSendListHead(TrackObject& object, int64_t pos);
// The sends into that row and SendParamPoints; returns the position after the
// last send entry.
int64_t ReadSends(TrackObject& object, const SendListHead& head);

// ---- Effect rack ---------------------------------------------------------------

// The names an effect of the rack goes by, from its path text P (its
// characters, zero bytes left out), whose "\" are those of the session
// texts' character set.
struct TrackRackNames {
  std::string sessionName;       // the first half of P, after its first "\" if any
  std::string templateKey;       // trimmed, then through the plug-in name table
  std::string templateFileName;  // the key and "30.Zebfx", every "\" removed
  std::string fallbackKey;       // the key with every "\" removed
};
TrackRackNames TrackRackNamesOf(std::string_view pathText, std::string_view charset);

// Whether a plug-in state of stateBytes bytes is converted for the template key.
bool ConvertsPluginState(std::string_view templateKey, int64_t stateBytes);

// The effect rack at pos, into TrackEffects, EffectParams and
// EffectParamPoints. The object walk goes on at the object's end whatever this
// reads. The first template record that does not match a session parameter
// switches the state to passing over failed steps.
void ReadTrackEffectRack(TrackObject& object, const Options& options, TrackListState& state,
                         int64_t pos);

}  // namespace karvel
