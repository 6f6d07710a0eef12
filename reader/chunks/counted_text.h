#pragma once
// Counted UTF-16 texts of the chunks: a 32-bit count n, then n code units.
// Every reader that keeps such a text decodes it here, so names arrive alike
// from every chunk.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/binary_reader.h"
#include "platform/codepage.h"
#include "platform/read_error.h"

namespace karvel {

// The 2n bytes of a counted text; a negative count is a ReadError.
inline std::string ReadCountedBytes(Cursor& c) {
  const int32_t n = c.i32();
  if (n < 0) throw ReadError("a text length is negative");
  return c.bytes(2 * static_cast<int64_t>(n));
}

inline void SkipCountedText(Cursor& c) {
  const int32_t n = c.i32();
  if (n < 0) throw ReadError("a text length is negative");
  c.skip(2 * static_cast<int64_t>(n));
}

// UTF-16 code units as a text of the document's character set (TextCharset):
// zero units left out, a character the set lacks as "?". ASCII comes through
// as it is.
inline std::string DecodeWideText(std::string_view bytePairs, std::string_view charset) {
  return Utf16leToCharset(bytePairs, charset);
}

// A counted text, decoded.
inline std::string ReadCountedText(Cursor& c, std::string_view charset) {
  return DecodeWideText(ReadCountedBytes(c), charset);
}

}  // namespace karvel
