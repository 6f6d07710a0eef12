// Sections 1 to 4 of an ordinary track object (phase, equaliser, volume,
// mute) and its pan component.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/number_format.h"
#include "reader/chunks/track_objects.h"

namespace karvel {

namespace {

constexpr int64_t kKeyframeBytes = 16;

// Volume section, from its size field.
constexpr int64_t kVolumeCountAt = 412;
// Mute section, from its size field: two counts, each followed by where its
// keyframes would begin.
constexpr int64_t kMuteCountAt = 770;
constexpr int64_t kMuteShiftedCountAt = 786;
// A count above this with a smaller second count means the shifted layout.
constexpr int32_t kMuteShiftThreshold = 250;

// The equaliser entries that carry a field end at the eleventh.
constexpr int32_t kLastEqualiserEntry = 11;
// The pan automation is the fourth entry of the pan component.
constexpr int32_t kPanEntry = 4;

// Half to even, as a 32-bit integer; a value outside that range (or NaN) is a
// failed step, which leaves the field as it was.
int32_t RoundToInt32(double v, const char* what) {
  const double r = RoundHalfEven(v);
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) {
    throw ReadError(std::string(what) + " does not fit a 32-bit integer");
  }
  return static_cast<int32_t>(r);
}

// The head of the phase and equaliser sections, up to and including the entry
// count; c starts at the size field.
int32_t ReadSettingsHead(Cursor& c) {
  c.skip(36);  // size, an unused integer and 28 unused bytes
  SkipCountedText(c);
  c.skip(4);
  return c.i32();
}

std::vector<KeyPoint> ReadKeyPoints(Cursor& c, int32_t count, int32_t trackId) {
  std::vector<KeyPoint> points(
      static_cast<std::size_t>(RecordCount(c, count, kKeyframeBytes, "keyframes")));
  for (KeyPoint& p : points) {
    p.TrackId = trackId;
    p.Offset = c.i32();
    c.skip(4);
    p.Value = c.f64();
  }
  return points;
}

// A mute value other than exactly 0 or 1 is rounded to 12 decimals; NaN and
// infinities stay as they are.
double MuteValue(double v) {
  if (v == 0 || v == 1 || !std::isfinite(v)) return v;
  return RoundToDecimals(v, 12);
}

// Pan points are stored as 0.5 - v/200 (-100 gives 1, 100 gives 0); NaN gives
// the centre.
double PanPointValue(double v) {
  return std::isnan(v) ? 0.5 : 0.5 - v / 200;
}

}  // namespace

SectionSpan ReadSectionHead(const TrackObject& object, int64_t pos) {
  Cursor c = ObjectCursor(object, pos);
  SkipCountedText(c);
  const int64_t sizeField = c.pos();
  const int32_t size = c.i32();
  return {sizeField, SkipSized(c, size, "a track section")};
}

int32_t ReadPhaseSection(const TrackObject& object, const SectionSpan& section) {
  Cursor c(object.file, section.sizeField, section.end);
  const int32_t count = ReadSettingsHead(c);
  // Only the second entry's value is used, and the walk goes on at the
  // section's end, so the entries after it are not read.
  double phase = 0;
  int64_t at = c.pos();
  for (int32_t r = 1; r <= std::min(count, 2); ++r) {
    const ParamEntry entry = ReadParamEntryBySize(object.file, at, section.end);
    if (r == 2) phase = ReadEntryValue(object.file, entry, 24);
    at = entry.end;
  }
  return RoundToInt32(phase, "the phase value");
}

TrackEQRecord ReadEqualiserSection(const TrackObject& object, const SectionSpan& section) {
  TrackEQRecord eq;
  eq.TrackId = object.id;
  Cursor c(object.file, section.sizeField, section.end);
  const int32_t count = std::min(ReadSettingsHead(c), kLastEqualiserEntry);
  int64_t at = c.pos();
  for (int32_t r = 1; r <= count; ++r) {
    const ParamEntry entry = ReadParamEntryBySize(object.file, at, section.end);
    at = entry.end;
    if (r == 5) continue;  // carries no field
    const double v = ReadEntryValue(object.file, entry, 8);
    switch (r) {
      case 1:
        eq.Enabled = RoundToInt32(v, "the equaliser switch");
        break;
      case 2:
        eq.Band1Frequency = v;
        break;
      case 3:
        eq.Band1Gain = v;
        break;
      case 4:
        eq.Band1Q = v;
        break;
      case 6:
        eq.Band3Frequency = v;
        break;
      case 7:
        eq.Band3Gain = v;
        break;
      case 8:
        eq.Band3Q = v;
        break;
      case 9:
        eq.Band5Frequency = v;
        break;
      case 10:
        eq.Band5Gain = v;
        break;
      case 11:
        eq.Band5Q = v;
        break;
    }
  }
  return eq;
}

double ReadVolumeSection(TrackObject& object, const SectionSpan& section) {
  Cursor c(object.file, section.sizeField, section.end);
  c.seek(section.sizeField + kVolumeCountAt);
  const std::vector<KeyPoint> points = ReadKeyPoints(c, c.i32(), object.id);
  for (const KeyPoint& p : points) object.model.TrackVolumePoints.append(p);
  if (points.empty()) return 1.0;
  if (object.id == kMasterTrackId) object.model.SessionHeader.MasterVolume = points.front().Value;
  return points.front().Value;
}

void ReadMuteSection(TrackObject& object, const SectionSpan& section) {
  Cursor c(object.file, section.sizeField, section.end);
  const int64_t z = section.sizeField;
  c.seek(z + kMuteCountAt);
  const int32_t first = c.i32();
  c.seek(z + kMuteShiftedCountAt);
  const int32_t second = c.i32();
  int32_t count = first;
  int64_t keyframes = z + kMuteCountAt + 4;
  if (second < first && first > kMuteShiftThreshold) {
    count = second;
    keyframes = z + kMuteShiftedCountAt + 4;
  }
  c.seek(keyframes);
  std::vector<KeyPoint> points = ReadKeyPoints(c, count, object.id);
  for (KeyPoint& p : points) {
    p.Value = MuteValue(p.Value);
    object.model.TrackMutePoints.append(p);
  }
}

PanComponent ReadPanComponent(TrackObject& object, int64_t pos) {
  Cursor c = ObjectCursor(object, pos);
  SkipCountedText(c);
  // A size-like integer (not stepped by), four bytes, a double, three
  // integers and four bytes.
  c.skip(32);
  SkipCountedText(c);
  c.skip(4);
  const int32_t count = RecordCount(c, c.i32(), kMinParamEntryBytes, "pan parameters");
  PanComponent pan;
  std::vector<KeyPoint> points;
  int64_t at = c.pos();
  for (int32_t r = 1; r <= count; ++r) {
    const ParamEntry entry = ReadParamEntryBySize(object.file, at, object.end);
    if (r == kPanEntry) {
      // Every keyframe counts here, a single one too.
      for (const StoredKeyframe& k : ReadEntryKeyframes(object.file, entry, 1)) {
        if (points.empty()) pan.firstPan = k.value;
        points.push_back({object.id, k.offset, PanPointValue(k.value)});
      }
    }
    at = entry.end;
  }
  pan.next = at;
  for (const KeyPoint& p : points) object.model.TrackPanPoints.append(p);
  return pan;
}

}  // namespace karvel
