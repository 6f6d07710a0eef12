/*
 * Reads little-endian values from a file through one buffer window that is refilled with pread,
 * and reports every failure as ReadError. Positions passed to the reader are 1-based, and
 * readOutsideWindow subtracts 1 from them. Head scope reads only a first window and learns the
 * size only if the file ends inside it, while Whole scope stats the file at once. Cursor confines
 * reads to one chunk of a BinaryReader and checks lengths before any read, and take() cuts a
 * sub-cursor for a nested record.
 */
#include "platform/binary_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace karvel {

namespace {

// The bytes are copied as they lie, so the value is right only on a little-endian host, which the
// static_assert demands. memcpy also avoids a misaligned load.
template <class T>
T fromLittleEndian(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  static_assert(std::endian::native == std::endian::little, "little-endian host expected");
  return value;
}
}  // namespace

// A constructor that throws runs no destructor, so the catch closes the descriptor itself and
// marks it -1 before rethrowing.
BinaryReader::BinaryReader(const std::string& path, Scope scope)
    : capacity_(scope == Scope::Head ? kHeadWindow : kWholeWindow) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw ReadError("cannot open the file: " + std::string(std::strerror(errno)));
  try {
    if (scope == Scope::Whole) {
      learnSize();
    } else {
      // Head scope reads the first window now; a file shorter than the window also gets its size
      // from this read.
      fill(0);
    }
  } catch (const ReadError&) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
}

BinaryReader::~BinaryReader() {
  if (fd_ >= 0) ::close(fd_);
}

void BinaryReader::learnSize() const {
  struct stat st {};
  // Only regular files pass; a directory or a device throws.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) throw ReadError("not a readable file");
  size_ = st.st_size;
}

// The size is found lazily with fstat when it is still unknown, for example in Head scope after a
// full first window.
int64_t BinaryReader::size() const {
  if (size_ < 0) learnSize();
  return size_;
}

void BinaryReader::fill(int64_t offset) {
  if (!window_) window_.reset(new uint8_t[capacity_]);
  // No more than the file holds from offset on, where that is known.
  const std::size_t want = size_ < 0 ? capacity_
                                     : static_cast<std::size_t>(std::min<int64_t>(
                                           static_cast<int64_t>(capacity_), size_ - offset));
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = ::pread(fd_, window_.get() + got, want - got, offset + got);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EISDIR) throw ReadError("not a readable file");
      throw ReadError("the file cannot be read: " + std::string(std::strerror(errno)));
    }
    got += static_cast<std::size_t>(n);
    // A file read from its start that gives less than asked has ended.
    const bool ended = n == 0 || got < want;
    if (ended && size_ < 0 && offset == 0) size_ = static_cast<int64_t>(got);
    if (n == 0 || size_ == static_cast<int64_t>(got)) break;
  }
  windowOffset_ = offset;
  windowSize_ = got;
  seenEnd_ = std::max(seenEnd_, offset + static_cast<int64_t>(got));
}

// The loop copies n bytes starting at the 1-based pos, refilling whenever the offset falls outside
// the window, so a read that crosses a window edge takes its parts from successive fills. An empty
// fill throws rather than spinning.
void BinaryReader::readOutsideWindow(int64_t pos, void* dst, std::size_t n) {
  if (!canRead(pos, static_cast<int64_t>(n))) throw ReadError("read past the end of the file");
  auto* out = static_cast<uint8_t*>(dst);
  int64_t offset = pos - 1;
  while (n > 0) {
    if (offset < windowOffset_ || offset >= windowOffset_ + static_cast<int64_t>(windowSize_)) {
      fill(offset);
      if (windowSize_ == 0) throw ReadError("the file ended early");
    }
    const std::size_t at = static_cast<std::size_t>(offset - windowOffset_);
    const std::size_t part = std::min(n, windowSize_ - at);
    std::memcpy(out, window_.get() + at, part);
    out += part;
    offset += static_cast<int64_t>(part);
    n -= part;
  }
}

uint8_t BinaryReader::u8(int64_t pos) {
  uint8_t b;
  read(pos, &b, 1);
  return b;
}
int16_t BinaryReader::i16(int64_t pos) {
  uint8_t b[2];
  read(pos, b, 2);
  return fromLittleEndian<int16_t>(b);
}
int32_t BinaryReader::i32(int64_t pos) {
  uint8_t b[4];
  read(pos, b, 4);
  return fromLittleEndian<int32_t>(b);
}
double BinaryReader::f64(int64_t pos) {
  uint8_t b[8];
  read(pos, b, 8);
  return fromLittleEndian<double>(b);
}
std::string BinaryReader::bytes(int64_t pos, std::size_t n) {
  if (!canRead(pos, static_cast<int64_t>(n))) throw ReadError("read past the end of the file");
  std::string s(n, '\0');
  if (n > 0) read(pos, s.data(), n);
  return s;
}

// end is clamped to at least pos, so a reversed range gives an empty cursor instead of a negative
// remaining().
Cursor::Cursor(BinaryReader& file, int64_t pos, int64_t end)
    : file_(file), start_(pos), pos_(pos), end_(std::max(pos, end)) {}

void Cursor::require(int64_t n) {
  if (n < 0 || n > remaining()) throw ReadError("a record runs past the end of its chunk");
}
// end_ itself is allowed, which is the position just past the last byte.
void Cursor::seek(int64_t pos) {
  if (pos < start_ || pos > end_) throw ReadError("a position lies outside its chunk");
  pos_ = pos;
}
void Cursor::skip(int64_t n) {
  require(n);
  pos_ += n;
}
uint8_t Cursor::u8() {
  require(1);
  return file_.u8(pos_++);
}
int16_t Cursor::i16() {
  require(2);
  const int16_t v = file_.i16(pos_);
  pos_ += 2;
  return v;
}
int32_t Cursor::i32() {
  require(4);
  const int32_t v = file_.i32(pos_);
  pos_ += 4;
  return v;
}
double Cursor::f64() {
  require(8);
  const double v = file_.f64(pos_);
  pos_ += 8;
  return v;
}
std::string Cursor::bytes(int64_t n) {
  require(n);
  std::string s = file_.bytes(pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return s;
}
// Stops after consuming the zero byte, which is not returned, or at the chunk's end when no zero
// byte comes.
std::string Cursor::zeroEnded() {
  std::string s;
  while (pos_ < end_) {
    const uint8_t b = file_.u8(pos_++);
    if (b == 0) break;
    s.push_back(static_cast<char>(b));
  }
  return s;
}
// Dividing instead of multiplying avoids overflow: 3 records of 8 bytes with 20 remaining gives
// 20/8 = 2, and 3 > 2 throws. A recordSize of zero or less checks only the count's sign.
void Cursor::requireRecords(int64_t count, int64_t recordSize, const char* what) {
  if (count < 0 || (recordSize > 0 && count > remaining() / recordSize)) {
    throw ReadError(std::string("the count of ") + what + " does not fit in its chunk");
  }
}
// The sub-cursor spans the next n bytes, and the parent moves past them whether or not the
// sub-cursor reads them all.
Cursor Cursor::take(int64_t n) {
  require(n);
  Cursor sub(file_, pos_, pos_ + n);
  pos_ += n;
  return sub;
}

}  // namespace karvel
