#pragma once
// The session model: the program-wide state one .ses file is read into and the
// .sesx writer writes from. Raw tables are filled chunk by chunk while the file
// is walked; normalised tables are built from them after the walk.
//
// Every integer field is 32 bits wide here; fields the file stores in 16 bits
// are widened when read, so no count or number wraps at 32767.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "reader/fixed_text.h"
#include "reader/table.h"

namespace karvel {

struct TemplateCache;

// Object identifiers shared by reader and writer.
inline constexpr int32_t kMasterTrackId = 10000;
inline constexpr int32_t kVideoTrackId = 490000;
// The id the document writes for the video track (and its video clips).
inline constexpr int32_t kDocumentVideoTrackId = 0;
inline constexpr int32_t kVideoClipId = 82847048;
inline constexpr int32_t kTrackIdOffset = 10000;
inline constexpr int32_t kFileIdOffset = 2000000;
inline constexpr int32_t kClipIdOffset = 300000000;
inline constexpr int32_t kBusNumberBase = 20000;

// ---- Normalised tables -----------------------------------------------------

struct SessionFileRecord {
  double Length = 0;  // as the file list stores it; 0 where the version stores none
  int32_t Id = 0;
  int32_t Kind = 0;  // 1 audio, 3 video
  WholeText Path;    // kept whole: a cut path names another file
};

struct MarkerRecord {
  int32_t Type = 0;
  int32_t Length = 0;
  double Start = 0;
  FixedText<255> Description;  // may hold NUL characters
  FixedText<255> Name;
};

struct SessionTrackRecord {
  int32_t Id = 0;
  int32_t TrackNumber = 0;
  int32_t AutomationMode = 0;
  double GainA = 0;
  int32_t BusNumber = 0;
  int32_t OutputBus = 0;
  int32_t Mute = 0;
  int32_t Solo = 0;
  double Pan = 0;
  int32_t TrackHeight = 0;
  int32_t PostFader = 0;
  int32_t PhaseInverted = 0;
  FixedText<255> Name;
};

struct SessionClipRecord {
  int32_t ClipId = 0;
  int32_t FileId = 0;
  double SourceIn = 0;
  double Start = 0;
  double Length = 0;
  int32_t TrackId = 0;
  int32_t TrackNumber = 0;
  int32_t FileKind = 0;  // used inside the clip build only
  int32_t HasLoop = 0;
  int32_t Muted = 0;
  int32_t Locked = 0;
  double GainLeft = 0;
  int32_t Colour = 0;
  int32_t GroupId = 0;
  int32_t SesxClipId = 0;  // filled by the writer for grouped clips
  // False on a clip whose id an earlier clip row holds too: the envelope
  // points of the id belong to that earlier clip alone.
  bool EnvelopeOwner = true;
};

struct ClipFadeRecord {
  int32_t ClipId = 0;
  int32_t FadeInLength = 0;
  int32_t FadeInShape = 0;
  int32_t FadeInCosine = 0;
  int32_t FadeOutLength = 0;
  int32_t FadeOutShape = 0;
  int32_t FadeOutCosine = 0;
};

struct ClipEnvelopeRecord {
  int32_t OwnerId = 0;
  int32_t Kind = 0;  // 1 volume, 2 pan
  int32_t Position = 0;
  double Value = 0;
  int32_t TrackId = 0;
};

// ---- Raw tables ------------------------------------------------------------

struct SourceFileRecord {
  int32_t Id = 0;
  WholeText Name;     // a path, kept whole like SessionFileRecord::Path
  FixedText<4> Kind;  // "wav", "VDEO", "midi" (trimmed)
  int32_t Length = 0;
};

struct TrackRecord {
  FixedText<255> Name;
  int32_t Id = 0;
  double GainA = 0;
  double GainB = 0;
  int32_t Mode = 0;
  int32_t SoloDigit = 0;
  double Pan = 0;
  int32_t BusNumber = 0;
  int32_t OutputBus = 0;
  int32_t Height = 0;
  int32_t PhaseInverted = 0;
  int32_t PostFader = 0;
  int32_t AutomationMode = 0;
};

struct KeyPoint {
  int32_t TrackId = 0;
  int32_t Offset = 0;
  double Value = 0;
};

struct TrackEQRecord {
  int32_t TrackId = 0;
  int32_t Unused1 = 0;
  double Band1Frequency = 0;
  double Band1Gain = 0;
  double Band5Frequency = 0;
  double Band5Gain = 0;
  double Band3Frequency = 0;
  double Band3Gain = 0;
  double Unused2 = 0;
  double Band3Q = 0;
  double Band1Q = 0;
  double Band5Q = 0;
  int32_t Unused3 = 0;
  int32_t Unused4 = 0;
  int32_t Enabled = 0;
};

// One automation keyframe. Rack-mix and send rows hold their parameter name
// cut to 25 characters (the names downstream are short and fixed). Effect rows
// (EffectParamPoints) hold the session's parameter name whole, so that a name
// longer than 25 characters still finds its own keyframes; the writer matches
// them by TrackId, the trimmed name, EntryIndex (the effect's row in
// TrackEffects) and SlotIndex (see RackEntry).
struct ParamKeyframe {
  int32_t TrackId = 0;
  int32_t Offset = 0;
  double Value = 0;
  int32_t SlotIndex = 0;
  int32_t EntryIndex = 0;
  WholeText ParamName;
};

inline constexpr std::size_t kShortParamNameWidth = 25;  // rack-mix and send rows

struct SendSlotRecord {
  int32_t Destination = 0;
  double Level = 0;
  double Pan = 0;
  int32_t PreFader = 0;
};

inline constexpr int kSendSlotCount = 16;

struct SendsRecord {
  int32_t TrackId = 0;
  std::array<SendSlotRecord, kSendSlotCount> Slots{};
};

// One effect of a rack (TrackEffects) and the parameters of its template
// (EffectParams), with the keyframes of its parameters (EffectParamPoints).
//
// How the three are tied together, for the writer:
// - The owner of an effect is a track, by its Id, or a bus, by its bus number
//   (OfBus); the two are apart, since a track may carry an id that is also a
//   bus number. RackOwnerKey gives one key for both.
// - SlotIndex of a RackEntry is its position among the TrackEffects rows of the
//   same owner, counted from 0 in table order: every effect that is kept gets
//   the next number of its owner, and a dropped effect uses none. So the
//   slots the writer numbers 0, 1, 2 for an owner are exactly the stored
//   SlotIndex values, for track and bus racks of every chunk ("TRKS", "BUSS",
//   "buss", "tkfx").
// - The EffectParamRecords of an effect carry its TrackId, OfBus, EffectName
//   and SlotIndex; the writer takes a slot's parameters by those four.
// - The ParamKeyframes of an effect carry its TrackId and SlotIndex, EntryIndex
//   = the row of its RackEntry in TrackEffects, and ParamName = the parameter's
//   whole name as the session gives it (trimmed); the writer finds them by the
//   parameter's trimmed SesParamName, the same session name (by its
//   SesxParamName where the template gives no old name), so a parameter that
//   the template renames keeps its keyframes.
struct RackEntry {
  int32_t TrackId = 0;
  int32_t Owner = 0;
  FixedText<256> EffectName;
  FixedText<256> ComponentId;
  int32_t EditorHeight = 0;
  int32_t EditorLeft = 0;
  int32_t EditorTop = 0;
  int32_t EditorWidth = 0;
  int32_t SlotIndex = 0;
  WholeText PresetChunk;  // kept whole: a cut Base64 state is corrupt
  bool OfBus = false;     // TrackId is a bus number ("BUSS", "buss"), not a track's id
};

// One key for the owner of a rack: a bus number and a track id never meet.
inline int64_t RackOwnerKey(bool ofBus, int32_t trackId) {
  return (int64_t{ofBus} << 32) | static_cast<uint32_t>(trackId);
}

// What every record loaded from one template parameter shows: its texts and
// the template's default. Made once per template read and held by the
// model's template cache (reader/effects), so a record carries a pointer
// instead of texts of its own.
struct ParameterTexts {
  FixedText<256> SesxParamName;
  FixedText<256> SesParamName;
  WholeText Formula;
  FixedText<20> NumberFormat;
  int32_t ParamNumber = 0;
  // The template's default, which a record's Value starts from; the writer
  // falls back to it when Value is not a finite number.
  double DefaultValue = 0;
};

// The name the keyframes of a record's parameter are stored by: the session's
// own name of the parameter where the template gives one, else its name in
// the document; cut as the point table's field cuts it.
inline std::string_view KeyframeNameOf(const ParameterTexts& texts) {
  const std::string& name =
      texts.SesParamName.empty() ? texts.SesxParamName.str() : texts.SesParamName.str();
  using NameField = decltype(ParamKeyframe::ParamName);
  return TrimBlanks(std::string_view(name).substr(0, NameField::kWidth));
}

struct EffectParamRecord {
  // Set by the template load; a record without one has empty texts, number 0
  // and default 0. What it points at outlives the record: the template
  // cache lives as long as the model that holds the record.
  const ParameterTexts* Texts = nullptr;
  FixedText<256> EffectName;
  double Value = 0;
  int32_t Index = 0;
  int32_t TrackId = 0;
  int32_t SlotIndex = 0;
  bool OfBus = false;  // as the RackEntry of its effect

  const ParameterTexts& texts() const {
    static const ParameterTexts none;
    return Texts != nullptr ? *Texts : none;
  }
};

struct CueRecord {
  FixedText<255> Name;
  FixedText<255> Description;
  int32_t Start = 0;
  int32_t Length = 0;
  int32_t Type = 0;  // four characters as stored, such as "rgn "
};

struct GroupRecord {
  int32_t Hue = 0;
  int32_t GroupId = 0;
};

struct LoopRecord {
  int32_t ClipId = 0;
  int32_t LoopLength = 0;
};

struct MetronomeRecord {
  int32_t SoundSet = 0;
  int32_t Enabled = 0;
};

struct ViewStateRecord {
  int32_t SelectionA = 0;
  int32_t SelectionB = 0;
};

// The 72-byte block of "bk25" (and the record "bk20" is read into).
struct BlockRecord72 {
  int32_t ClipId = 0;
  int32_t FileId = 0;
  double GainLeft = 0;
  double GainRight = 0;
  int32_t Start = 0;
  int32_t Length = 0;
  int32_t SourceIn = 0;
  int32_t Flags = 0;  // 2 locked, 4 muted
  int32_t TrackId = 0;
  int32_t GroupId = 0;
  int32_t Extra = 0;
  int32_t Colour = 0;
  int32_t RunLength = 0;
};

// The normalised block of "blk ".
struct BlockRecord {
  double GainLeft = 0;
  double GainRight = 0;
  int32_t SourceIn = 0;
  int32_t Start = 0;
  int32_t Length = 0;
  int32_t ClipId = 0;
  int32_t Flags = 0;
  int32_t FileId = 0;
  int32_t TrackId = 0;
  int32_t GroupId = 0;
  int32_t SourceIn2 = 0;
  FixedText<12> Tag;
};

// The group a "blk " block names, kept where the chunk is not the clips'
// source (Cool Edit Pro 2.00, whose clips come from "bk20").
struct BlockGroupRecord {
  int32_t ClipId = 0;
  int32_t GroupId = 0;
};

struct BlockFadeRecord {
  int32_t FadeInLength = 0;
  int32_t FadeOutLength = 0;
  int32_t FadeInShape = 0;
  int32_t FadeOutShape = 0;
  int32_t FadeInCosine = 0;
  int32_t FadeOutCosine = 0;
};

struct Block2Record {
  int32_t BlockId = 0;
  int32_t ColourByte = 0;
  int32_t Colour = 0;
};

struct EnvelopePointRecord {
  int32_t OwnerId = 0;
  int32_t Kind = 0;  // 1 volume, 2 pan
  int32_t Position = 0;
  double Value = 0;
};

// ---- Single records --------------------------------------------------------

struct SessionHeaderRecord {
  double BeatsPerBar = 0;
  int32_t NoteLength = 0;
  int32_t Subdivisions = 0;
  int32_t SampleRate = 0;
  double CTIPosition = 0;
  double MasterVolume = 1.0;
  double VideoFrameRate = 0;
  int32_t TimeFormat = 0;
  int32_t BitDepth = 0;
  double Tempo = 0;
};

struct SessionModel {
  // Normalised tables.
  Table<SessionFileRecord> SessionFiles;
  Table<MarkerRecord> SessionMarkers;
  Table<SessionTrackRecord> SessionTracks;
  Table<SessionTrackRecord> ReorderedTracks;
  Table<SessionClipRecord> SessionClips;
  Table<ClipFadeRecord> ClipFades;
  Table<ClipEnvelopeRecord> ClipEnvelopes;

  // Raw tables.
  Table<SourceFileRecord> SourceFileList;
  Table<CueRecord> CueList;
  Table<TrackRecord> RawTrackList;
  Table<TrackRecord> RawBusList;
  Table<KeyPoint> TrackVolumePoints;
  Table<KeyPoint> TrackPanPoints;
  Table<KeyPoint> TrackMutePoints;
  Table<ParamKeyframe> SendParamPoints;
  Table<ParamKeyframe> RackMixPoints;
  Table<ParamKeyframe> EffectParamPoints;
  Table<TrackEQRecord> TrackEQList;
  Table<SendsRecord> TrackSends;
  Table<RackEntry> TrackEffects;
  BlockTable<EffectParamRecord> EffectParams;
  // How many TrackEffects rows each owner (RackOwnerKey) holds, counted over
  // the first RackSlotRowsCounted rows: the rack readers take the next slot
  // from it (reader/chunks/rack_effects.h) without walking the table for
  // every effect.
  std::unordered_map<int64_t, int32_t> RackSlotsTaken;
  std::size_t RackSlotRowsCounted = 0;
  // The effect templates and the fallback list as this conversion has read
  // them (reader/effects/effect_templates.h): gone with the model's reset, so
  // a changed template folder is read afresh by the next conversion.
  std::shared_ptr<TemplateCache> Templates;
  Table<GroupRecord> GroupList;
  Table<LoopRecord> LoopList;
  Table<Block2Record> Block2List;
  Table<BlockRecord72> Block20List;
  Table<BlockRecord72> Block25List;
  Table<BlockFadeRecord> BlockFadeList;
  Table<BlockRecord> BlockList;
  Table<BlockGroupRecord> BlockGroupList;
  Table<EnvelopePointRecord> EnvelopePointList;

  // Single records and values.
  SessionHeaderRecord SessionHeader;
  MetronomeRecord MetronomeSettings;
  ViewStateRecord ViewState;
  std::string SessionVersion;
  double VolumeEnvelopeScale = 1.0;
  std::string MetronomeText;
  // Set by the file build when the file list named a video file; only then is
  // a clip of a video file made the video clip.
  bool VideoFileListed = false;
  // Set by the "TRKS" walk, whose video object alone holds the video track's
  // id: the id that the first ordinary track object stored with that id
  // carries instead; 0 when none did. The clips stored on the video track's
  // id that are no video clips are that track's.
  int32_t VideoIdTrackId = 0;
  // Set by the "TRKS" walk when the chunk holds a video object, which the
  // document writes with id 0: the id that the first ordinary track object
  // that would carry 0 carries instead; 0 when none did (or the chunk holds
  // no video object, and such a track keeps 0). The clips on track 0 are
  // that track's.
  int32_t ZeroIdTrackId = 0;

  // Texts prepared for the writer at the end of a full read.
  std::string BeatsPerBarText;
  std::string TempoText;
  std::string SubdivisionsText;
  std::string NoteLengthText;
};

// The one process-wide session model.
SessionModel& Model();

// Resets the header values and empties the tables a reset names.
void ResetSessionModel(SessionModel& model);

// Empties the raw tables (at the start of every read and after the writer).
// Block2List is emptied only at the start.
void EmptyRawTables(SessionModel& model, bool includeBlock2List);

// Empties the raw block tables of the clips (not Block2List), once the clip
// build has made the clip table from them.
void EmptyBlockTables(SessionModel& model);

// Every call of the entry point starts from this: the whole model back to its
// start-up state, so a file's output never depends on the file read before.
void ResetWholeModel(SessionModel& model);

}  // namespace karvel
