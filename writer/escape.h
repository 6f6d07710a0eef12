#pragma once
// Making texts safe for the document. Texts are 8-bit (the session's code
// page); escaping works on their bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/fixed_text.h"

namespace karvel {

// "&", "<", ">" and the double quote as entities; C0 controls other than tab,
// line feed and carriage return (which XML cannot hold) are dropped.
std::string XmlEscaped(std::string_view text);

// XmlEscaped for an attribute value: tab, line feed and carriage return also
// as character references, since a parser reads each of them raw in an
// attribute as a blank.
std::string XmlAttributeEscaped(std::string_view text);

// XmlEscaped, also stored back into text.
std::string EscapeXMLText(std::string& text);

// An escaped text cut to width characters of its character set, but never
// inside an entity or a character.
std::string CutOutsideEntity(const std::string& escaped, std::size_t width,
                             std::string_view charset = {});

// Stores an escaped text back into a fixed-width field of the model: the
// document gets the whole text, the field what it can hold without half an
// entity.
template <std::size_t Width>
void StoreEscaped(FixedText<Width>& field, const std::string& escaped,
                  std::string_view charset = {}) {
  field.assign(CutOutsideEntity(escaped, Width, charset), charset);
}

// A text that can stand inside a CDATA section: every "]]>" ends the section
// and opens a new one between "]]" and ">", and C0 controls other than tab,
// line feed and carriage return are dropped.
std::string CdataSafeText(std::string_view text);

// XmlEscaped, with every "--" broken up so the text can stand in a comment.
std::string CommentSafeText(std::string_view text);

// With the re-encoding option on, every character outside plain ASCII (and a
// few ASCII ones) is written as "%" and a hexadecimal code; off, unchanged.
std::string EncodeNonEnglishName(std::string_view text, bool nonEnglish);

// The two comment lines that end the document, each with its line feed.
// kind 1 names the source and its version, any other kind the converter.
std::string GetConversionComment(int32_t kind, std::string_view text,
                                 std::string_view lastSessionVersion);

}  // namespace karvel
