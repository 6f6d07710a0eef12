#pragma once
// A text field of a fixed width, as the session model stores names: a value
// keeps its first Width characters, and every use sees it with surrounding
// blanks trimmed. Storing the trimmed, cut value directly gives the same
// observable behaviour without carrying the padding around. A plain
// assignment counts a byte as a character (windows-1252); assign with the
// text's character set counts its characters and never splits one.
//
// The trimmed value is held as an immutable shared text, so copying a field
// (a record taken from a cached template, a keyframe row taking its
// parameter's name) shares the bytes instead of allocating them again. An
// empty value holds nothing.

#include <cstddef>
#include <memory>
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

  void assign(std::string_view value) { set(TrimBlanks(value.substr(0, Width))); }
  void assign(std::string_view value, std::string_view charset) {
    set(TrimBlanks(value.substr(0, CharacterPrefixSize(value, Width, charset))));
  }

  const std::string& str() const { return value_ ? *value_ : EmptyText(); }
  operator std::string_view() const { return str(); }  // NOLINT
  bool empty() const { return !value_; }
  bool operator==(std::string_view other) const { return std::string_view(str()) == other; }

 private:
  static const std::string& EmptyText() {
    static const std::string empty;
    return empty;
  }
  // The new text is made before the old one is let go: the value may be a
  // view of this field's own text.
  void set(std::string_view trimmed) {
    value_ = trimmed.empty() ? nullptr : std::make_shared<const std::string>(trimmed);
  }

  std::shared_ptr<const std::string> value_;
};

// A text kept whole, trimmed like the fixed fields: for the values that a cut
// would corrupt (a file path, a Base64 plug-in state, a template formula).
using WholeText = FixedText<static_cast<std::size_t>(-1)>;

}  // namespace karvel
