#pragma once
// A text field of a fixed width, as the session model stores names: a value
// keeps its first Width characters, and every use sees it with surrounding
// blanks trimmed. Storing the trimmed, cut value directly gives the same
// observable behaviour without carrying the padding around. A plain
// assignment counts a byte as a character (windows-1252); assign with the
// text's character set counts its characters and never splits one.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace karvel {

// Blanks (the character 32 only) removed from both ends.
std::string_view TrimBlanks(std::string_view text);

template <std::size_t Width>
class FixedText {
 public:
  static constexpr std::size_t kWidth = Width;

  FixedText() = default;
  // Implicit on purpose: a field takes any text the way an assignment does.
  FixedText(std::string_view value) { assign(value); }    // NOLINT
  FixedText(const std::string& value) { assign(value); }  // NOLINT
  FixedText(const char* value) { assign(value); }         // NOLINT
  FixedText& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  FixedText& operator=(const std::string& value) { return *this = std::string_view(value); }
  FixedText& operator=(const char* value) { return *this = std::string_view(value); }

  void assign(std::string_view value) { value_ = TrimBlanks(value.substr(0, Width)); }
  void assign(std::string_view value, std::string_view charset) {
    value_ = TrimBlanks(value.substr(0, CharacterPrefixSize(value, Width, charset)));
  }

  const std::string& str() const { return value_; }
  operator std::string_view() const { return value_; }  // NOLINT
  bool empty() const { return value_.empty(); }
  bool operator==(std::string_view other) const { return value_ == other; }

 private:
  std::string value_;
};

// A text kept whole, trimmed like the fixed fields: for the values that a cut
// would corrupt (a file path, a Base64 plug-in state, a template formula).
using WholeText = FixedText<static_cast<std::size_t>(-1)>;

}  // namespace karvel
