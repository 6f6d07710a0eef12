#pragma once
// Text and path helpers shared by the reader, the writer and the front end.
// Paths here are session-path text (see platform/file_system.h), except for
// GetPathAttributes, which looks at a local path.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/read_error.h"

namespace karvel {

// A helper called with arguments it cannot work with. It is a ReadError, so a
// reader that meets it ends the read like any other fault (or passes over the
// step, where a reader skips failed steps). code() tells which failure.
class HelperError : public ReadError {
 public:
  static constexpr int kInvalidArgument = 5;
  static constexpr int kOverflow = 6;
  static constexpr int kDivisionByZero = 11;

  HelperError(int code, const std::string& what) : ReadError(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Every occurrence of find in text replaced by replacement; the final text is
// stored back into text and returned. The search starts again from the front
// after each replacement, so an occurrence that a replacement forms with its
// surroundings is replaced too ("ab" out of "aabb" leaves ""). An empty find
// changes nothing; a replacement that holds find is applied in one pass from
// left to right (searching again would never end).
std::string ReplaceString(std::string_view find, std::string& text, std::string_view replacement);

// The same, where an occurrence counts only when it begins on a character of
// the text's character set: "\\" is never found in the second byte of a
// double-byte character.
std::string ReplaceString(std::string_view find, std::string& text, std::string_view replacement,
                          std::string_view charset);

// The path of the file toPath relative to the folder fromFolder, as Windows'
// relative-path function gives it (".\x.wav", "..\b\x.wav"), with "\" between
// components. Roots are "X:" and "\\server\share"; "/" counts as "\";
// components compare case-insensitively. "" when either has no root, the roots
// differ, or the result would not fit 259 characters. Separators and
// characters are those of the texts' character set (see ByteGrouping); in a
// set other than windows-1252 only ASCII letters compare case-insensitively.
std::string GetRelativePath(std::string_view fromFolder, std::string_view toPath,
                            std::string_view charset = {});

// Attribute bits of the file or folder at the local path: 16 folder, 1
// read-only (no write permission bit at all), 2 hidden (a name beginning with
// "."); -1 for an empty path or one that cannot be examined. Never throws.
int32_t GetPathAttributes(const std::string& localPath);

// text with a trailing "\" (unless its last character is one already); text
// is changed too.
std::string AddBackslash(std::string& text, std::string_view charset = {});

// The text with every zero byte left out: how the session's 8-bit and
// byte-wise read texts become characters.
std::string WithoutZeroBytes(std::string_view text);

// The fields of a text between its separators, the characters sep of the
// text's character set (FindCharacter: never a byte inside a double-byte
// character); at most maxFields, the last running to the text's end.
std::vector<std::string_view> SplitAtCharacter(
    std::string_view text, char sep, std::string_view charset,
    std::size_t maxFields = static_cast<std::size_t>(-1));

// Raw bytes as a message shows them: printable ASCII as it stands, every
// other byte as "\x" and two upper-case hex digits ("\0abc" gives
// "\x00abc"), so that nothing in the text is invisible or ends it early.
std::string VisibleBytes(std::string_view bytes);

// The part after the last "\" when there is one and it is not empty; else the
// last component as GetFileName gives it; "" for an empty path. Separators as
// for GetFileName.
std::string GetFileNameFromPath(std::string_view path, std::string_view charset = {});

// Whether bit (from 0) of value is set. A negative bit is never set; a bit
// above 31 is a HelperError (overflow).
bool IsBitSet(int32_t value, int32_t bit);

// A number formatted with exactly decimals digits after a one-character
// decimal separator, rebuilt with "." as that separator. A text shorter than
// decimals + 1, or negative decimals, is a HelperError (invalid argument).
std::string SetDecimalPoint(std::string_view text, int32_t decimals);

// (value - low) / (high - low). Equal ends, or a result that is not a finite
// double, are a HelperError (division by zero; overflow).
double GetRangeFraction(double low, double high, double value);

// low + (high - low) * fraction; a result that is not a finite double is a
// HelperError (overflow).
double GetRangeValue(double low, double high, double fraction);

}  // namespace karvel
