#pragma once
// Little-endian byte strings for test fixtures.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace karvel::testing {

class Bytes {
 public:
  Bytes() = default;
  explicit Bytes(std::string raw) : s_(std::move(raw)) {}

  Bytes& u8(uint8_t v) { return put(v); }
  Bytes& i16(int16_t v) { return put(v); }
  Bytes& i32(int32_t v) { return put(v); }
  Bytes& f64(double v) { return put(v); }
  Bytes& zeros(std::size_t n) {
    s_.append(n, '\0');
    return *this;
  }
  Bytes& text(std::string_view t) {
    s_.append(t);
    return *this;
  }
  // Text followed by a zero byte.
  Bytes& zText(std::string_view t) {
    s_.append(t);
    s_.push_back('\0');
    return *this;
  }
  // A 32-bit count of code units, then the text as UTF-16LE (ASCII/Latin-1 only).
  Bytes& countedUtf16(std::string_view t) {
    i32(static_cast<int32_t>(t.size()));
    return utf16(t);
  }
  Bytes& utf16(std::string_view t) {
    for (const char c : t) {
      s_.push_back(c);
      s_.push_back('\0');
    }
    return *this;
  }
  Bytes& append(const Bytes& other) {
    s_.append(other.s_);
    return *this;
  }
  Bytes& append(std::string_view raw) {
    s_.append(raw);
    return *this;
  }
  // Pads with zero bytes up to a total length of n.
  Bytes& padTo(std::size_t n) {
    if (s_.size() < n) s_.resize(n, '\0');
    return *this;
  }

  const std::string& str() const { return s_; }
  std::size_t size() const { return s_.size(); }
  operator const std::string&() const { return s_; }  // NOLINT

 private:
  template <class T>
  Bytes& put(T v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    s_.append(b, sizeof v);
    return *this;
  }
  std::string s_;
};

}  // namespace karvel::testing
