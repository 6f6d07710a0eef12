#pragma once
// Bounded binary reading of one open file. Positions are 1-based (offset + 1)
// and 64-bit; every read past the end of the file is a ReadError. Numbers are
// little-endian.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/read_error.h"

namespace karvel {

class BinaryReader {
 public:
  // The bytes one read from the file brings in, unless the reader is made
  // with a smaller window (a walk that needs only the first few chunks).
  static constexpr std::size_t kDefaultWindow = 64 * 1024;

  // Opens path for reading; throws ReadError when it cannot.
  explicit BinaryReader(const std::string& path, std::size_t window = kDefaultWindow);
  ~BinaryReader();
  BinaryReader(const BinaryReader&) = delete;
  BinaryReader& operator=(const BinaryReader&) = delete;

  int64_t size() const { return size_; }
  // Copies n bytes starting at the 1-based position pos.
  void read(int64_t pos, void* dst, std::size_t n);
  bool canRead(int64_t pos, int64_t n) const { return pos >= 1 && n >= 0 && pos - 1 <= size_ - n; }

  uint8_t u8(int64_t pos);
  int16_t i16(int64_t pos);
  int32_t i32(int64_t pos);
  double f64(int64_t pos);
  std::string bytes(int64_t pos, std::size_t n);

 private:
  void fill(int64_t offset);

  int fd_ = -1;
  int64_t size_ = 0;
  std::size_t capacity_;
  std::unique_ptr<uint8_t[]> window_;  // filled by each read, never zeroed first
  int64_t windowOffset_ = 0;
  std::size_t windowSize_ = 0;
};

// A read position inside one bounded span of the file (a chunk, a record, an
// object): every read checks the span's end as well as the file's.
class Cursor {
 public:
  // Reads from pos up to, not including, the 1-based position end.
  Cursor(BinaryReader& file, int64_t pos, int64_t end);

  int64_t pos() const { return pos_; }
  int64_t end() const { return end_; }
  int64_t remaining() const { return end_ - pos_; }
  BinaryReader& file() { return file_; }

  void seek(int64_t pos);  // anywhere within [start .. end]
  void skip(int64_t n);

  uint8_t u8();
  int16_t i16();
  int32_t i32();
  double f64();
  std::string bytes(int64_t n);
  // Bytes up to a zero byte (which is consumed) or the span's end.
  std::string zeroEnded();

  // Fails unless count records of recordSize bytes fit in what remains.
  void requireRecords(int64_t count, int64_t recordSize, const char* what);
  // A sub-span of n bytes from here; this cursor moves past it.
  Cursor take(int64_t n);

 private:
  void require(int64_t n);

  BinaryReader& file_;
  int64_t start_;
  int64_t pos_;
  int64_t end_;
};

}  // namespace karvel
