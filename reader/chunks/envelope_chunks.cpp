// Clip volume and pan envelope points: "ep20" and the older "envp". Points of
// several chunks accumulate in EnvelopePointList.

#include <cstdint>

#include "platform/number_format.h"
#include "reader/chunk_readers.h"
#include "reader/chunks/chunk_counts.h"

namespace karvel {

namespace {

constexpr int32_t kVolume = 1;
constexpr int32_t kPan = 2;

// "ep20": an envelope's head (two unused values, owner, list count), a point
// list's head (count, kind, unused value) and a point (position, value).
constexpr int64_t kEnvelope20HeadSize = 16;
constexpr int64_t kPointListHeadSize = 12;
constexpr int64_t kPoint20Size = 12;
// "envp": an envelope's head (unused value, owner, two counts) and a point.
constexpr int64_t kEnvelopeHeadSize = 16;
constexpr int64_t kPointSize = 24;

void appendPoint(SessionModel& model, int32_t owner, int32_t kind, int32_t position, double value) {
  EnvelopePointRecord& point = model.EnvelopePointList.append();
  point.OwnerId = owner;
  point.Kind = kind;
  point.Position = position;
  point.Value = value;
}

}  // namespace

void ReadEnvelope20Chunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  if (size <= 0) return;
  SessionModel& model = ctx.model;
  Cursor data = ChunkData(ctx, pos, size);
  // Room for as many points as the chunk's bytes can hold, so that the table
  // does not grow point by point (once: more chunks grow it as they come).
  if (model.EnvelopePointList.empty()) {
    model.EnvelopePointList.reserve(static_cast<std::size_t>(size) / kPoint20Size);
  }
  const int32_t envelopes = RecordCount(data, data.i32(), kEnvelope20HeadSize, "envelopes");
  for (int32_t e = 0; e < envelopes; ++e) {
    data.skip(8);
    const int32_t owner = data.i32();
    const int32_t lists = RecordCount(data, data.i32(), kPointListHeadSize, "point lists");
    for (int32_t l = 0; l < lists; ++l) {
      const int32_t points = RecordCount(data, data.i32(), 0, "envelope points");
      const int32_t kind = data.i32();
      data.skip(4);
      data.requireRecords(points, kPoint20Size, "envelope points");
      for (int32_t p = 0; p < points; ++p) {
        const int32_t position = data.i32();
        const double value = data.f64();
        // Lists of other kinds are read past so that the next list is found.
        if (kind == kVolume)
          appendPoint(model, owner, kind, position, value * model.VolumeEnvelopeScale);
        if (kind == kPan) appendPoint(model, owner, kind, position, value);
      }
    }
  }
  pos += size;
}

void ReadEnvelopeChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  if (size <= 0) return;
  SessionModel& model = ctx.model;
  Cursor data = ChunkData(ctx, pos, size);
  const int32_t envelopes = RecordCount(data, data.i32(), kEnvelopeHeadSize, "envelopes");
  for (int32_t e = 0; e < envelopes; ++e) {
    data.skip(4);
    const int32_t owner = data.i32();
    const int32_t volumePoints = RecordCount(data, data.i32(), 0, "volume points");
    const int32_t panPoints = RecordCount(data, data.i32(), 0, "pan points");
    data.requireRecords(int64_t{volumePoints} + panPoints, kPointSize, "envelope points");
    for (int32_t p = 0; p < volumePoints; ++p) {
      const int32_t position = data.i32();
      data.skip(4);
      // The older chunk keeps volumes to 12 decimals.
      const double value = RoundToDecimals(data.f64(), 12);
      data.skip(8);
      appendPoint(model, owner, kVolume, position, value * model.VolumeEnvelopeScale);
    }
    for (int32_t p = 0; p < panPoints; ++p) {
      const int32_t position = data.i32();
      data.skip(4);
      const double value = data.f64();
      data.skip(8);
      appendPoint(model, owner, kPan, position, value);
    }
  }
  pos += size;
}

}  // namespace karvel
