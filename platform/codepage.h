#pragma once
// The 8-bit code page of session texts: windows-1252.

#include <string>
#include <string_view>

namespace karvel {

// Each byte as its windows-1252 character, encoded as UTF-8. The five bytes
// that code page leaves undefined become U+FFFD.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-16 code units (little-endian byte pairs) to windows-1252 bytes; a code
// unit the code page cannot hold becomes "?" and a zero unit is left out.
std::string Utf16leToCp1252(std::string_view bytePairs);

// A local (UTF-8) text as windows-1252 bytes. A character the code page lacks
// becomes "?" or, with numericReferences, an XML character reference
// ("&#x65E5;"). A byte that is not part of valid UTF-8 is taken as the
// windows-1252 character it would be, so names in that code page survive.
std::string Utf8ToCp1252(std::string_view utf8, bool numericReferences);

// A local (UTF-8) text in plain ASCII: every other character as an XML
// character reference, so the text reads the same in any character set.
std::string Utf8ToAsciiWithReferences(std::string_view utf8);

// The name iconv knows a character set by, for the names the language table
// uses: "X-EUC" is EUC-JP, "SHIFT-JIS" is CP932 (which keeps "\"), and
// "ks_c_5601-1987" is CP949; other names stand as they are.
std::string IconvCharsetName(std::string_view charset);

// UTF-16 code units (little-endian byte pairs) to the bytes of a character
// set; empty or "windows-1252" is the 8-bit code page. A character the set
// lacks becomes "?", a zero unit is left out. A set iconv does not know falls
// back to windows-1252.
std::string Utf16leToCharset(std::string_view bytePairs, std::string_view charset);

// Decodes text in a character set into UTF-8, piece by piece, so that a
// document can be converted as it is written: a character whose bytes are
// split between two pieces is joined, a byte the set cannot decode becomes
// U+FFFD (nothing is cut), and no byte-order mark is written. The set's name
// goes through IconvCharsetName; empty means windows-1252.
class CharsetDecoder {
 public:
  // Throws std::invalid_argument when iconv knows no such character set.
  explicit CharsetDecoder(std::string_view charset);
  ~CharsetDecoder();
  CharsetDecoder(const CharsetDecoder&) = delete;
  CharsetDecoder& operator=(const CharsetDecoder&) = delete;

  // Appends the UTF-8 of piece to out; an unfinished last character waits
  // for the next piece.
  void decode(std::string_view piece, std::string& out);
  // Appends what is still held: the bytes of an unfinished character become
  // U+FFFD each.
  void finish(std::string& out);

 private:
  void run(bool last, std::string& out);
  void* cd_;          // iconv_t
  std::string held_;  // bytes waiting for the rest of their character
};

// A whole text in a character set as UTF-8 (one CharsetDecoder run).
std::string CharsetToUtf8(std::string_view bytes, std::string_view charset);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace karvel
