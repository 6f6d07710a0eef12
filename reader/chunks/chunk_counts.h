#pragma once
// Counts and tags read from chunk data.

#include <cstdint>
#include <string_view>

#include "platform/binary_reader.h"

namespace karvel {

// A count from the file as a loop bound: 0 or less reads nothing; a count
// whose records (of at least minRecordSize bytes each) cannot fit in what is
// left of the span is a ReadError, before anything is read or allocated.
inline int32_t RecordCount(Cursor& data, int32_t count, int64_t minRecordSize, const char* what) {
  if (count <= 0) return 0;
  data.requireRecords(count, minRecordSize, what);
  return count;
}

// A count from the file, limited to the records of recordSize bytes that fit
// in what is left of the span; 0 or less reads nothing.
inline int32_t WholeRecordsUpTo(const Cursor& data, int32_t count, int64_t recordSize) {
  if (count <= 0) return 0;
  const int64_t fit = data.remaining() / recordSize;
  return count < fit ? count : static_cast<int32_t>(fit);
}

// Four characters as the little-endian 32-bit value the file stores them as.
constexpr int32_t FourCharCode(std::string_view tag) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) |
                              static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 8 |
                              static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(tag[3])) << 24);
}

}  // namespace karvel
