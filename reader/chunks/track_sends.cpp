// The automation parameter entry, the rack-mix component and the send list of
// an ordinary track object.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/number_format.h"
#include "reader/chunks/track_objects.h"

namespace karvel {

namespace {

// From the second name: the name, the rest size and an unused integer come
// before the parameter name; K stands 300 bytes after the second name.
constexpr int64_t kKeyframeCountAt = 300;
constexpr int64_t kKeyframeBytes = 16;

// The smallest send entry: two empty counted names, the fields between them,
// the parameter list's size and the 20 bytes after the list.
constexpr int64_t kMinSendBytes = 64;

}  // namespace

ParamEntry ReadParamEntryBySize(BinaryReader& file, int64_t pos, int64_t spanEnd) {
  Cursor c(file, pos, spanEnd);
  SkipCountedText(c);
  const int32_t size = c.i32();
  const int64_t secondName = c.pos() + 6;  // an unused integer and two unused bytes
  const int64_t end = SkipSized(c, size, "a parameter entry");
  return {pos, secondName, end};
}

ParamEntry ReadParamEntryByRestSize(BinaryReader& file, int64_t pos, int64_t spanEnd) {
  Cursor c(file, pos, spanEnd);
  SkipCountedText(c);
  c.skip(10);  // the entry size (not what this reader steps by) and unused bytes
  const int64_t secondName = c.pos();
  SkipCountedText(c);
  const int32_t rest = c.i32();
  const int64_t end = SkipSized(c, rest, "a parameter entry");
  return {pos, secondName, end};
}

std::vector<StoredKeyframe> ReadEntryKeyframes(BinaryReader& file, const ParamEntry& entry,
                                               int32_t fewest) {
  Cursor c(file, entry.start, entry.end);
  c.seek(entry.secondName + kKeyframeCountAt);
  const int32_t count = c.i32();
  std::vector<StoredKeyframe> keyframes;
  if (count < fewest) return keyframes;
  ReadStoredKeyframes(c, RecordCount(c, count, kKeyframeBytes, "keyframes"), keyframes);
  return keyframes;
}

void ReadNameUpToZeroPair(Cursor& c, std::string& name) {
  name.clear();
  // The bytes are read a piece at a time, then scanned: a name costs a read
  // or two, not one per byte.
  constexpr int64_t kPiece = 128;
  char piece[kPiece];
  int zeros = 0;
  while (zeros < 2 && c.remaining() > 0) {
    int64_t n = std::min(c.remaining(), kPiece);
    // Near the file's end, byte by byte: the read fails where a byte is missing.
    if (!c.file().canRead(c.pos(), n)) n = 1;
    c.file().read(c.pos(), piece, static_cast<std::size_t>(n));
    char kept[kPiece];
    int64_t used = 0;
    std::size_t k = 0;
    while (used < n && zeros < 2) {
      const char b = piece[used++];
      kept[k] = b;
      k += b != 0;
      zeros = b == 0 ? zeros + 1 : 0;
    }
    name.append(kept, k);
    c.skip(used);
  }
}

void ReadStoredKeyframes(Cursor& c, int32_t count, std::vector<StoredKeyframe>& keyframes) {
  constexpr int64_t kBytes = 16;
  constexpr int32_t kPiece = 64;  // keyframes per read
  uint8_t piece[kPiece * kBytes];
  keyframes.resize(static_cast<std::size_t>(count));
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(kPiece, count - done);
    const int64_t at = c.pos();
    c.skip(n * kBytes);
    c.file().read(at, piece, static_cast<std::size_t>(n * kBytes));
    for (int32_t i = 0; i < n; ++i) {
      StoredKeyframe& k = keyframes[static_cast<std::size_t>(done + i)];
      std::memcpy(&k.offset, piece + i * kBytes, sizeof k.offset);
      std::memcpy(&k.value, piece + i * kBytes + 8, sizeof k.value);
    }
    done += n;
  }
}

std::string ReadParamName(BinaryReader& file, const ParamEntry& entry) {
  Cursor c(file, entry.start, entry.end);
  c.seek(entry.secondName);
  SkipCountedText(c);
  c.skip(8);  // the rest size and an unused integer
  return ReadNameUpToZeroPair(c);
}

double ReadEntryValue(BinaryReader& file, const ParamEntry& entry, int64_t back) {
  Cursor c(file, entry.start, entry.end);
  c.seek(entry.end - back);
  return c.f64();
}

void AddParamKeyframes(std::vector<ParamKeyframe>& rows, int32_t trackId, int32_t entryIndex,
                       const std::string& name, const std::vector<StoredKeyframe>& keyframes) {
  const bool isPan = name == "Pan";
  // Made once: every row shares the name's bytes.
  const WholeText shortName =
      keyframes.empty() ? WholeText() : WholeText(std::string_view(name).substr(0, kShortParamNameWidth));
  for (const StoredKeyframe& k : keyframes) {
    ParamKeyframe& row = rows.emplace_back();
    row.TrackId = trackId;
    row.Offset = k.offset;
    row.EntryIndex = entryIndex;
    row.ParamName = shortName;
    // Non-finite values stay as they are (RoundToDecimals keeps them).
    const double v = RoundToDecimals(k.value, 12);
    row.Value = isPan ? 0.5 - v / 200 : v;
  }
}

RackMixSpan ReadRackMixHead(const TrackObject& object, int64_t pos) {
  Cursor c = ObjectCursor(object, pos);
  c.skip(16);
  SkipCountedText(c);
  const int32_t size = c.i32();
  const int64_t body = c.pos();
  return {body, SkipSized(c, size, "the rack-mix component")};
}

void ReadRackMixEntries(TrackObject& object, const RackMixSpan& mix) {
  Cursor c(object.file, mix.body, mix.end);
  c.skip(32);  // an integer, a double, three integers and eight bytes, none used
  SkipCountedText(c);
  c.skip(4);
  const int32_t count = RecordCount(c, c.i32(), kMinParamEntryBytes, "rack-mix parameters");
  std::vector<ParamKeyframe> rows;
  int64_t at = c.pos();
  for (int32_t r = 1; r <= count; ++r) {
    const ParamEntry entry = ReadParamEntryByRestSize(object.file, at, mix.end);
    const std::string name = ReadParamName(object.file, entry);
    AddParamKeyframes(rows, object.id, 0, name, ReadEntryKeyframes(object.file, entry, 2));
    at = entry.end;
  }
  for (const ParamKeyframe& row : rows) object.model.RackMixPoints.append(row);
}

SendListHead ReadSendListHead(TrackObject& object, int64_t pos) {
  Cursor c = ObjectCursor(object, pos);
  SendListHead head;
  head.count = c.i32();
  head.first = c.pos();
  // The row exists for every track object, also without sends.
  object.model.TrackSends.append().TrackId = object.id;
  head.row = object.model.TrackSends.count();
  return head;
}

int64_t ReadSends(TrackObject& object, const SendListHead& head) {
  Cursor list = ObjectCursor(object, head.first);
  const int32_t count = RecordCount(list, head.count, kMinSendBytes, "sends");
  SendsRecord sends = object.model.TrackSends[head.row];
  std::vector<ParamKeyframe> rows;
  for (int32_t k = 1; k <= count; ++k) {
    Cursor c = ObjectCursor(object, list.pos());
    SkipCountedText(c);
    c.skip(32);  // two integers, eight bytes, three integers and four bytes, none used
    SkipCountedText(c);
    const int32_t listSize = c.i32();
    const int64_t paramsStart = c.pos();
    const int64_t z = SkipSized(c, listSize, "a send's parameter list");

    Cursor params(object.file, paramsStart, z);
    const int32_t paramCount =
        RecordCount(params, params.i32(), kMinParamEntryBytes, "send parameters");
    double pan = 0;
    int64_t at = params.pos();
    for (int32_t e = 1; e <= paramCount; ++e) {
      const ParamEntry entry = ReadParamEntryBySize(object.file, at, z);
      const std::string name = ReadParamName(object.file, entry);
      AddParamKeyframes(rows, object.id, k - 1, name, ReadEntryKeyframes(object.file, entry, 2));
      if (name == "Pan") pan = ReadEntryValue(object.file, entry, 8);
      at = entry.end;
    }
    params.seek(z - 8);
    const double level = params.f64();

    c.skip(12);
    const int32_t destination = c.i32();
    const int32_t preFader = c.i32();
    list.seek(c.pos());
    // Sends after the sixteenth keep only their keyframes.
    if (k <= kSendSlotCount) {
      sends.Slots[static_cast<std::size_t>(k - 1)] = {destination, level, pan, preFader};
    }
  }
  object.model.TrackSends[head.row] = sends;
  for (const ParamKeyframe& row : rows) object.model.SendParamPoints.append(row);
  return list.pos();
}

}  // namespace karvel
