#pragma once
// The 8-bit code page of session texts: windows-1252.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace karvel {

class KeptConversion;

// Each byte as its windows-1252 character, encoded as UTF-8. The five bytes
// that code page leaves undefined become U+FFFD.
std::string Cp1252ToUtf8(std::string_view bytes);
// The same appended to out; runs of ASCII are copied as they stand.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes);
// The length of the leading run of ASCII bytes.
std::size_t AsciiPrefixLength(std::string_view bytes);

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
// uses: the code pages the Windows systems of those languages write, where
// glibc names them apart. "X-EUC" is EUC-JP, "SHIFT-JIS" CP932 (which keeps
// "\"), "GB2312" CP936 (GBK), "EUC-KR" and "ks_c_5601-1987" CP949 (UHC);
// other names stand as they are. Every conversion below reads CP949's one
// unused code that EUC-KR gives a character, A2 E8, as EUC-KR does (㉾).
std::string IconvCharsetName(std::string_view charset);

// Whether a conversion from UTF-16 leaves the zero units out, or keeps each
// one as a zero byte and converts the pieces between them as texts of their
// own (a surrogate pair split by a zero unit is two broken halves).
enum class ZeroUnits { LeftOut, Kept };

// UTF-16 code units (little-endian byte pairs) to the bytes of a character
// set; empty or "windows-1252" is the 8-bit code page. A character the set
// lacks becomes "?"; an odd last byte is left out. A set iconv does not know
// falls back to windows-1252.
std::string Utf16leToCharset(std::string_view bytePairs, std::string_view charset,
                             ZeroUnits zeros = ZeroUnits::LeftOut);

// A UTF-8 text as the bytes of a character set (empty or "windows-1252": the
// 8-bit code page; a set iconv does not know falls back to it, as
// Utf16leToCharset does). Nothing stands in for a character that cannot be
// converted: the conversion stops at the first byte that is not part of valid
// UTF-8, or at the first character the set lacks, and says where.
struct Utf8Conversion {
  std::string bytes;  // the whole text in the set, when converted
  bool converted = false;
  std::size_t failedAt = 0;  // otherwise: the offset of the character that stopped it
  bool invalid = false;      // that byte is not part of valid UTF-8
};
Utf8Conversion Utf8ToCharset(std::string_view utf8, std::string_view charset);

// Whether the text is valid UTF-8 and holds a byte above 127: how a file saved
// as UTF-8 without its byte-order mark is told from 8-bit text (text in a
// Windows code page is almost never valid UTF-8).
bool IsUtf8BeyondAscii(std::string_view text);

// Whether a text without the byte-order mark is UTF-8 rather than 8-bit text
// in the character set (the language table's name; empty is windows-1252).
// In a set of one byte per character, IsUtf8BeyondAscii. In a double-byte
// set many names are valid UTF-8 by chance ("强效" in GBK is C7 BF D0 A7, "ǿЧ"),
// so there the text must also hold only characters of that set, and one
// whose characters beyond ASCII all take two bytes in UTF-8 must not be whole
// 8-bit text of the set too ("징 Pro" in CP949 is "¡ Pro" in UTF-8).
bool IsUnmarkedUtf8(std::string_view text, std::string_view charset);

// The code point of the valid UTF-8 sequence at text[at] and its length;
// length 0 when the bytes there are not valid UTF-8.
struct Utf8Character {
  char32_t codePoint = 0;
  std::size_t length = 0;
};
Utf8Character Utf8CharacterAt(std::string_view text, std::size_t at);

// How the bytes of a character set group into characters. In the double-byte
// sets a lead byte and the byte after it are one character, and that second
// byte may be any byte from 0x40 up, "\\" (0x5C) among them.
enum class ByteGrouping {
  Single,    // one byte per character: windows-1252 and the other 8-bit sets
  ShiftJis,  // CP932: leads 0x81-0x9F and 0xE0-0xFC
  EucJp,     // leads 0x8E and 0xA1-0xFE; 0x8F begins a three-byte character
  LeadHigh,  // BIG5, GBK (CP936), UHC (CP949): leads 0x81-0xFE
};

// The grouping of a character set named as the language table names it
// (through IconvCharsetName); empty is windows-1252.
ByteGrouping ByteGroupingOf(std::string_view charset);

// The byte length of the character that begins at text[at] (at below the
// text's size): a lead byte takes the bytes of its character that the text
// holds, as the system's own text functions step over them.
std::size_t CharacterSize(std::string_view text, std::size_t at, ByteGrouping grouping);

// The byte length of the first n characters of text (all of it when it holds
// fewer); never ends inside a character.
std::size_t CharacterPrefixSize(std::string_view text, std::size_t n, std::string_view charset);

// The number of characters of text.
std::size_t CharacterCount(std::string_view text, std::string_view charset);

// The offset of the first c (an ASCII character) at or after from (where a
// character begins) that is a character of its own in the character set,
// never the second byte of a double-byte character ("\\" in CP932's "\x83\x5C");
// npos when there is none. In a set of one byte per character this is a
// plain search.
std::size_t FindCharacter(std::string_view text, char c, std::string_view charset,
                          std::size_t from = 0);

// ASCII letters in lower case where they are characters of their own in the
// character set; the bytes of double-byte characters stay as they are.
std::string AsciiLowerCase(std::string_view text, std::string_view charset);
// Decodes text in a character set into UTF-8, piece by piece, so that a
// document can be converted as it is written: a character whose bytes are
// split between two pieces is joined, a byte the set cannot decode becomes
// U+FFFD (nothing is cut), and no byte-order mark is written. The set's name
// goes through IconvCharsetName; empty means windows-1252. The conversion is
// kept for the next decoder of the set (KeptConversion).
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
  std::string set_;  // as iconv names it
  std::unique_ptr<KeptConversion> conversion_;
  std::string held_;  // bytes waiting for the rest of their character
};

// A whole text in a character set as UTF-8 (one CharsetDecoder run).
std::string CharsetToUtf8(std::string_view bytes, std::string_view charset);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace karvel
