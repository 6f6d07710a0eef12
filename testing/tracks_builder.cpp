/*
 * Builds the byte images of track-list chunk data for tests and runs the track chunk reader over
 * them. Most sections of a track object are serialised as a counted UTF-16 name, an int32 size and
 * a body; TrackObjectBytes joins the phase, equaliser, volume, mute, pan, rack mix and send
 * sections in a fixed order behind a kind-and-size head. TrksRecordBytes writes fixed-size records
 * whose stride is chosen from the version text. ReadTracksData writes the data to a temporary
 * file, calls ReadTracksChunkWith on it and returns the position the reader stopped at.
 */
#include "testing/tracks_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/binary_reader.h"
#include "platform/options.h"
#include "reader/chunk_readers.h"
#include "reader/chunks/track_objects.h"
#include "testing/test_files.h"

namespace karvel::testing {

namespace {

// From an entry's second name to its keyframe count.
constexpr std::size_t kKeyframeCountAt = 300;

// The size fields in these layouts are 32-bit, so every length is narrowed to int32_t.
int32_t SizeOf(const Bytes& b) {
  return static_cast<int32_t>(b.size());
}

Bytes Keyframes(const std::vector<KeyframeLayout>& keyframes) {
  Bytes b;
  // Each keyframe takes 16 bytes: the int32 offset, an int32 zero and the double value.
  for (const KeyframeLayout& k : keyframes) b.i32(k.offset).i32(0).f64(k.value);
  return b;
}

template <class T>
void Put(std::string& buffer, std::size_t at, T v) {
  // Grows the buffer with zero bytes when the write runs past its end, so a field can be placed at
  // any offset; bytes are copied in native order.
  if (buffer.size() < at + sizeof v) buffer.resize(at + sizeof v, '\0');
  std::memcpy(buffer.data() + at, &v, sizeof v);
}

// A section: its counted name, its size, then the body.
Bytes Section(std::string_view name, const Bytes& body) {
  return Bytes().countedUtf16(name).i32(SizeOf(body)).append(body);
}

// The phase and equaliser sections share their head.
Bytes SettingsSection(std::string_view name, const std::vector<ParamEntryLayout>& entries) {
  Bytes body;
  // The shared head: 32 zero bytes, an empty counted name and 4 zero bytes, then the entry count.
  body.zeros(4).zeros(28).countedUtf16("").zeros(4).i32(static_cast<int32_t>(entries.size()));
  for (const ParamEntryLayout& e : entries) body.append(ParamEntryBytes(e));
  return Section(name, body);
}

Bytes VolumeSection(const std::vector<KeyframeLayout>& keyframes) {
  Bytes body;
  // The keyframe count sits 412 bytes after the size field, which is 408 bytes into the body.
  body.zeros(412 - 4).i32(static_cast<int32_t>(keyframes.size())).append(Keyframes(keyframes));
  return Section("Volume", body);
}

Bytes MuteSection(const MuteLayout& mute) {
  // Offsets from the size field; the body starts 4 bytes after it.
  std::string body(786, '\0');
  Put(body, 770 - 4, mute.count);
  Put(body, 786 - 4, mute.shiftedCount);
  // Keyframes start at 774 from the size field, or at 790 when shifted, and each one takes 16
  // bytes.
  std::size_t at = (mute.shifted ? 790 : 774) - 4;
  for (const KeyframeLayout& k : mute.keyframes) {
    Put(body, at, k.offset);
    Put(body, at + 4, int32_t{0});
    Put(body, at + 8, k.value);
    at += 16;
  }
  return Section("Mute", Bytes(body));
}

Bytes PanComponent(const std::vector<ParamEntryLayout>& entries) {
  Bytes rest;
  rest.zeros(4).zeros(8).zeros(12).zeros(4).countedUtf16("").zeros(4);
  rest.i32(static_cast<int32_t>(entries.size()));
  for (const ParamEntryLayout& e : entries) rest.append(ParamEntryBytes(e));
  return Bytes().countedUtf16("Pan").i32(SizeOf(rest)).append(rest);
}

Bytes RackMix(const std::vector<ParamEntryLayout>& entries, const std::string& tail) {
  Bytes body;
  body.zeros(4).zeros(8).zeros(12).zeros(8).countedUtf16("").zeros(4);
  body.i32(static_cast<int32_t>(entries.size()));
  for (const ParamEntryLayout& e : entries) body.append(ParamEntryBytes(e));
  body.append(tail);
  return Bytes().zeros(16).countedUtf16("Mix").i32(SizeOf(body)).append(body);
}

Bytes SendList(const std::vector<SendLayout>& sends) {
  Bytes b;
  b.i32(static_cast<int32_t>(sends.size()));
  for (const SendLayout& s : sends) {
    Bytes list;
    list.i32(static_cast<int32_t>(s.params.size()));
    for (const ParamEntryLayout& e : s.params) list.append(ParamEntryBytes(e));
    list.f64(s.level);
    b.countedUtf16("Send").zeros(32).countedUtf16("").i32(SizeOf(list)).append(list);
    b.zeros(12).i32(s.destination).i32(s.preFader);
  }
  return b;
}

}  // namespace

Bytes ParamEntryBytes(const ParamEntryLayout& entry) {
  // From the second name up to the keyframe count: the second name, the rest
  // size, an unused integer and the parameter name, padded.
  const Bytes secondName = Bytes().countedUtf16("");
  Bytes beforeCount;
  beforeCount.zeros(4).utf16(entry.name).zeros(2);
  // The area is sized so that the keyframe count lands exactly kKeyframeCountAt bytes after the
  // second name begins: the second name, the 4-byte rest size, then nameArea bytes. A name that
  // does not fit throws.
  const std::size_t nameArea = kKeyframeCountAt - secondName.size() - 4;
  if (beforeCount.size() > nameArea) throw std::length_error("parameter name too long");
  beforeCount.padTo(nameArea);

  Bytes rest = beforeCount;  // everything after the rest size
  // storedKeyframeCount lets a test store a count that differs from the number of keyframes
  // actually written.
  rest.i32(entry.storedKeyframeCount.value_or(static_cast<int32_t>(entry.keyframes.size())));
  rest.append(Keyframes(entry.keyframes));
  // After the keyframes come the phase value, 8 zero bytes and the value.
  rest.f64(entry.phaseValue).zeros(8).f64(entry.value);

  Bytes afterSize;  // everything after the entry size
  afterSize.zeros(6).append(secondName).i32(SizeOf(rest)).append(rest);
  return Bytes().countedUtf16("Param").i32(SizeOf(afterSize)).append(afterSize);
}

Bytes TrackObjectBytes(const TrackObjectLayout& layout) {
  Bytes body;  // from the id to the object's end
  body.i32(layout.id).countedUtf16(layout.name);
  for (const uint8_t p : layout.properties) body.u8(p);
  for (const int32_t l : layout.integers) body.i32(l);
  body.countedUtf16("T1").i32(0).countedUtf16("T2").countedUtf16("T3");
  body.i32(layout.outputBus).countedUtf16("T4");
  for (const int32_t f : layout.fiveIntegers) body.i32(f);
  body.append(SettingsSection("Phase", layout.phase));
  body.append(SettingsSection("EQ", layout.equaliser));
  body.append(VolumeSection(layout.volume));
  body.append(MuteSection(layout.mute));
  body.append(PanComponent(layout.pan));
  body.append(RackMix(layout.rackMix, layout.rackMixTail));
  body.append(SendList(layout.sends));
  body.append(layout.effectRack).append(layout.tail);
  // The head is an int32 zero, the kind, 22 zero bytes and the body size; the body starts with the
  // id.
  return Bytes().i32(0).i32(layout.kind).zeros(22).i32(SizeOf(body)).append(body);
}

Bytes ShortObjectBytes(int32_t kind, std::string_view name) {
  // Short objects carry no size field: a zero, the kind, the name and 12 zero bytes.
  return Bytes().i32(0).i32(kind).countedUtf16(name).zeros(12);
}

Bytes TracksChunkData(int32_t count, const std::vector<Bytes>& objects, bool secondCountWord) {
  Bytes b;
  b.i32(count);
  if (secondCountWord) b.i32(0);
  for (const Bytes& o : objects) b.append(o);
  return b;
}

int64_t TrksRecordStride(std::string_view v) {
  // The stride is chosen by version prefix; for example "Cool Edit Pro 2.00..." gives 96, and any
  // text not matched gives 152.
  if (v.starts_with("Cool Edit 2000 1.0") || v.starts_with("Cool Edit Pro 1.2")) return 72;
  if (v.starts_with("Cool Edit Pro 2.00")) return 96;
  if (v.starts_with("Cool Edit Pro 2.1") || v.starts_with("Audition 1.0")) return 104;
  return 152;
}

Bytes TrksRecordBytes(const TrksRecordLayout& layout, std::string_view version) {
  const std::size_t stride = static_cast<std::size_t>(TrksRecordStride(version));
  std::string r(stride, '\0');
  Put(r, 0, layout.left);
  Put(r, 8, layout.right);
  Put(r, 16, layout.mode);
  const std::size_t s = 20;
  // The name is copied to offset 20 and cut to stride - 20 bytes, so 52 in a 72-byte record; the
  // rest stays zero.
  r.replace(s, std::min(layout.name.size(), stride - s), layout.name, 0, stride - s);
  // The output byte at 93 and the stored id at 96 exist only in records of 104 bytes or more, and
  // checkId at 56 only in 152-byte ones.
  if (stride >= 104) {
    r[s + 73] = static_cast<char>(layout.outputByte);
    Put(r, s + 76, layout.storedId);
  }
  if (stride == 152) Put(r, s + 36, layout.checkId);
  return Bytes(r);
}

Bytes TrksChunkData(std::string_view version, const std::vector<TrksRecordLayout>& records) {
  Bytes b;
  b.i32(static_cast<int32_t>(records.size()));
  // The 152-byte layouts store an extra zero word after the count, except for versions starting
  // "Audition 1.5".
  if (TrksRecordStride(version) == 152 && !version.starts_with("Audition 1.5")) b.i32(0);
  for (const TrksRecordLayout& r : records) b.append(TrksRecordBytes(r, version));
  return b;
}

namespace {
int64_t readTracks(SessionModel& model, Options& options, const std::string& id,
                   const std::string& data, const std::string& trailing, bool skipFailures) {
  // The temporary folder and the file in it are removed when this function returns.
  TempDir dir;
  const std::string path = dir.file("tracks.bin");
  // Trailing bytes are written after the data but lie outside size, so a test can check that the
  // reader stops at the chunk's end.
  WriteWholeFile(path, data + trailing);
  BinaryReader file(path);
  ChunkContext ctx{file, model, options, id};
  TrackListState state;
  state.skipFailures = skipFailures;
  int64_t pos = 1;
  int32_t size = static_cast<int32_t>(data.size());
  // The reader advances pos in place; its final value is the result.
  ReadTracksChunkWith(ctx, pos, size, state);
  return pos;
}
}  // namespace

int64_t ReadTracksData(SessionModel& model, const std::string& id, const std::string& data,
                       const std::string& trailing, bool skipFailures) {
  Options options;
  // Default options are used here; the other overload takes the caller's options so a test can
  // inspect them after the read.
  return readTracks(model, options, id, data, trailing, skipFailures);
}

int64_t ReadTracksData(SessionModel& model, Options& options, const std::string& id,
                       const std::string& data) {
  return readTracks(model, options, id, data, "", false);
}

}  // namespace karvel::testing
