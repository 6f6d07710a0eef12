#pragma once
// Bounded binary reading of one open file. Positions are 1-based (offset + 1)
// and 64-bit; every read past the end of the file is a ReadError. Numbers are
// little-endian.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/read_error.h"

namespace karvel {

class BinaryReader {
 public:
  // What a walk expects to read. A whole read asks the system for the file's
  // kind and size at once and reads 64 KiB at a time. A head read (finding
  // the version) reads a first window of 4 KiB and asks for the size only
  // when a read or a check goes past what it has seen: a file that ends
  // within that window is known from it alone.
  enum class Scope { Whole, Head };
  static constexpr std::size_t kWholeWindow = 64 * 1024;
  static constexpr std::size_t kHeadWindow = 4 * 1024;

  // Opens path for reading; throws ReadError when it cannot.
  explicit BinaryReader(const std::string& path, Scope scope = Scope::Whole);
  ~BinaryReader();
  BinaryReader(const BinaryReader&) = delete;
  BinaryReader& operator=(const BinaryReader&) = delete;

  int64_t size() const;
  // Copies n bytes starting at the 1-based position pos.
  void read(int64_t pos, void* dst, std::size_t n) {
    // Bytes the window holds are copied here; the rest take the long way.
    const int64_t at = pos - 1 - windowOffset_;
    if (n > 0 && pos >= 1 && at >= 0 && static_cast<std::size_t>(at) < windowSize_ &&
        n <= windowSize_ - static_cast<std::size_t>(at)) {
      std::memcpy(dst, window_.get() + at, n);
      return;
    }
    readOutsideWindow(pos, dst, n);
  }
  bool canRead(int64_t pos, int64_t n) const {
    if (pos < 1 || n < 0) return false;
    return pos - 1 <= seenEnd_ - n || pos - 1 <= size() - n;
  }

  uint8_t u8(int64_t pos);
  int16_t i16(int64_t pos);
  int32_t i32(int64_t pos);
  double f64(int64_t pos);
  std::string bytes(int64_t pos, std::size_t n);

 private:
  void readOutsideWindow(int64_t pos, void* dst, std::size_t n);
  void fill(int64_t offset);
  void learnSize() const;  // from the system; throws ReadError for what is not a file

  int fd_ = -1;
  mutable int64_t size_ = -1;  // -1 until known
  int64_t seenEnd_ = 0;        // bytes from the start known to exist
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
