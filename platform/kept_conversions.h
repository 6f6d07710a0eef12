#pragma once
// iconv conversions opened once and kept for the next text. glibc loads a
// code page's module at iconv_open and unloads it at iconv_close, which for
// CP936 and CP949 costs far more than converting a name; the session's names
// are converted one at a time, thousands to a session.

#include <iconv.h>

#include <string>

namespace karvel {

// A conversion from one set to another, in its initial state, for the
// lifetime of the object: one this thread kept from an earlier use, or one
// opened now. It is kept again when the object goes (a few per thread, the
// ones used last); each thread has its own, as a conversion holds state.
class KeptConversion {
 public:
  KeptConversion(std::string to, std::string from);
  ~KeptConversion();
  KeptConversion(const KeptConversion&) = delete;
  KeptConversion& operator=(const KeptConversion&) = delete;

  // False when iconv knows no such pair of sets.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

  // Back to the initial state, output of a closing shift dropped.
  void reset();

 private:
  std::string to_;
  std::string from_;
  iconv_t cd_;
};

}  // namespace karvel
