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

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace karvel
