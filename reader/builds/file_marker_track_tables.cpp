// Markers from the cue list, files from the file list (video first, then
// audio), tracks from the raw track list and one track row per bus.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/file_system.h"
#include "reader/builds.h"
#include "reader/builds/id_rules.h"
#include "reader/text_helpers.h"
#include "reader/version.h"

namespace karvel {

namespace {

constexpr int32_t kDefaultTrackHeight = 118;
constexpr std::string_view kAudioForPrefix = "Audio for ";

// Versions whose video file ids are raised into the file id range.
bool raisesVideoFileIds(const std::string& v) {
  return IsCoolEditPro10(v) || IsCoolEditPro12(v) || IsCoolEditPro21(v) || IsAudition10(v);
}
// Versions whose audio file ids are raised; unlike video, Cool Edit 2000 too.
bool raisesAudioFileIds(const std::string& v) {
  return IsCoolEditPro10(v) || IsCoolEditPro12(v) || IsCoolEditPro21(v) || IsCoolEdit2000(v) ||
         IsAudition10(v);
}
// Versions whose tracks are numbered by their row whatever the first row holds.
bool numbersTracksByRow(const std::string& v) {
  return IsCoolEditPro12(v) || IsCoolEditPro21(v) || IsCoolEditPro200(v) || IsAudition10(v);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool isVideoKind(std::string_view kind) {
  return upper(kind) == "VDEO";
}

void buildMarkers(SessionModel& model) {
  model.SessionMarkers.clear();
  for (const CueRecord& cue : model.CueList) {
    MarkerRecord& m = model.SessionMarkers.append();
    m.Start = cue.Start;
    m.Name = cue.Name;
    m.Description = cue.Description;
    m.Length = cue.Length;
  }
}

// A name that lacks its kind as an ending gets it, unless it already has an
// ending of its own; only a name that ends with its kind keeps the length.
void setAudioPath(SessionFileRecord& file, const SourceFileRecord& source) {
  const std::string name(TrimBlanks(WithoutZeroBytes(source.Name.str())));
  const std::string kind(TrimBlanks(source.Kind.str()));
  const std::string_view ending =
      std::string_view(name).substr(name.size() - std::min(name.size(), kind.size()));
  if (!name.empty() && upper(ending) != upper(kind)) {
    const bool hasOwnEnding = name.size() >= 4 && name[name.size() - 4] == '.';
    file.Path = hasOwnEnding ? name : name + "." + kind;
  } else {
    file.Path = name;
    file.Length = source.Length;
  }
}

// "Audio for " before a file name marks audio taken from a video; the file
// itself is named without it.
std::string withoutAudioForPrefix(const std::string& path, std::string_view charset) {
  if (path.find(kAudioForPrefix) == std::string::npos) return path;
  const std::string_view trimmed = TrimBlanks(path);
  std::string folder = GetParentFolderName(trimmed, charset);
  if (AddBackslash(folder, charset) == "\\") folder.clear();
  std::string name = GetFileName(trimmed, charset);
  if (std::string_view(name).starts_with(kAudioForPrefix)) name.erase(0, kAudioForPrefix.size());
  return folder + name;
}

void buildFiles(SessionModel& model, std::string_view charset) {
  const std::string& v = model.SessionVersion;
  model.SessionFiles.clear();
  model.VideoFileListed = false;
  for (const SourceFileRecord& source : model.SourceFileList) {
    if (!isVideoKind(source.Kind.str())) continue;
    SessionFileRecord& file = model.SessionFiles.append();
    file.Path = WithoutZeroBytes(source.Name.str());
    file.Kind = 3;
    model.VideoFileListed = true;
    file.Id = raisesVideoFileIds(v) ? AddToId(source.Id, kFileIdOffset) : source.Id;
  }
  for (const SourceFileRecord& source : model.SourceFileList) {
    if (isVideoKind(source.Kind.str()) || source.Kind == "midi") continue;
    SessionFileRecord& file = model.SessionFiles.append();
    setAudioPath(file, source);
    file.Kind = 1;
    file.Path = WithoutZeroBytes(withoutAudioForPrefix(file.Path.str(), charset));
    file.Id = raisesAudioFileIds(v) ? AddToId(source.Id, kFileIdOffset) : source.Id;
  }
}

void buildTracks(SessionModel& model) {
  const std::string& v = model.SessionVersion;
  model.SessionTracks.clear();
  int32_t videoOffset = 0;
  const bool firstRowIsMaster =
      !model.RawTrackList.empty() && model.RawTrackList[1].Id == kMasterTrackId;
  for (std::size_t w = 1; w <= model.RawTrackList.count(); ++w) {
    TrackRecord& raw = model.RawTrackList[w];
    SessionTrackRecord& t = model.SessionTracks.append();
    t.Id = raw.Id;
    if (raw.Id != kVideoTrackId && RaisesTrackIds(v)) t.Id = AddToId(raw.Id, kTrackIdOffset);

    const auto row = static_cast<int32_t>(w);
    if (raw.Id == kVideoTrackId || t.Id == kVideoTrackId) {
      t.TrackNumber = 1;
      videoOffset = 1;
    } else if (raw.Id == kMasterTrackId || numbersTracksByRow(v)) {
      t.TrackNumber = row + videoOffset;
    } else {
      t.TrackNumber = firstRowIsMaster ? row : row + videoOffset;
    }

    t.Name = raw.Name;
    if (raw.Height == 0) raw.Height = kDefaultTrackHeight;
    t.TrackHeight = raw.Height;
    t.GainA = raw.GainA;
    t.Pan = raw.Pan;
    t.BusNumber = raw.BusNumber;
    t.OutputBus = raw.OutputBus;
    t.PhaseInverted = raw.PhaseInverted;
    t.PostFader = raw.PostFader;
    t.AutomationMode = raw.AutomationMode;

    if (raw.SoloDigit == 1) t.Solo = 1;
    // The mode is bits: 1 muted, 2 soloed; others (4, armed for recording)
    // leave both as they are.
    if ((raw.Mode & 1) != 0) t.Mute = 1;
    if ((raw.Mode & 2) != 0) t.Solo = 1;
  }
}

// A bus is the track row 10000 plus its row, unless a row before it already
// holds that id: then the next id no row holds. Two rows with one id would
// put the track's clips, effects and output on the bus as well.
void buildBusses(SessionModel& model) {
  std::unordered_set<int32_t> used;
  for (const SessionTrackRecord& t : model.SessionTracks) used.insert(t.Id);
  std::optional<int32_t> previous;
  for (const TrackRecord& bus : model.RawBusList) {
    SessionTrackRecord& t = model.SessionTracks.append();
    const auto r = static_cast<int32_t>(model.SessionTracks.count());
    int32_t id = AddToId(r, kTrackIdOffset);
    // Every id from this row's own up to the previous bus's is taken (that
    // bus went past them), so the search goes on from there: linear in all.
    if (previous && *previous >= id) id = AddToId(*previous, 1);
    while (used.contains(id)) id = AddToId(id, 1);
    previous = id;
    used.insert(id);
    t.Id = id;
    t.TrackNumber = r;
    t.BusNumber = bus.BusNumber;
    t.Name = bus.Name;
    t.GainA = bus.GainA;
  }
}

}  // namespace

void BuildFileMarkerTrackTables(SessionModel& model, const Options& options) {
  buildMarkers(model);
  buildFiles(model, TextCharset(options));
  buildTracks(model);
  buildBusses(model);
}

}  // namespace karvel
