#pragma once
// The text rules of the effect template files and of effect parameter texts:
// how a file falls into lines and how a number is read from a text. Nothing
// here looks at the process locale; the decimal point is always ".".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karvel {

// The lines of a template text: CR LF, CR or LF ends a line (the files ship
// with CR LF; an editor on Linux saves LF), a last line without an ending counts,
// every tab becomes a blank and each line loses its blanks at both ends. A
// UTF-8 byte-order mark at the very start is no part of the first line. An
// empty text has no line at all.
std::vector<std::string> SplitTemplateLines(std::string_view text);

// What becomes of a line of a UTF-8 file that holds a character the
// session's character set lacks.
enum class ForeignLines {
  Refuse,    // a template: its texts reach the document
  PassOver,  // the fallback list: such a line names no effect of a session
             // and reads as a blank line
};

// SplitTemplateLines of the file at the local path, in the character set of
// the session's texts (charset as TextCharset gives it; empty is
// windows-1252). A file that begins with the UTF-8 byte-order mark is UTF-8,
// and so is one without it whose bytes are all valid UTF-8 and hold one above
// 127, in a double-byte set only when every character of it is one of that
// set (IsUnmarkedUtf8); any other file is 8-bit text and keeps its bytes. The lines of UTF-8
// are converted into that set, and a line that is not valid UTF-8, or (with
// ForeignLines::Refuse) holds a character the set lacks, is a
// ProgramDataError naming the file and the line. A file saved as UTF-16 or
// UTF-32 (with its mark) is a ProgramDataError saying so. A file that cannot
// be opened or read, or is no regular file, is one naming the path and the
// system's reason.
std::vector<std::string> ReadTemplateLines(const std::string& localPath, std::string_view charset,
                                           ForeignLines foreign = ForeignLines::Refuse);

// Whether lines hold nothing but blanks: a file of them is empty.
bool AllBlank(const std::vector<std::string>& lines);

// Whether a text holds a control character (below 0x20, or 0x7F): no
// component id of a document and no template file name may.
bool HoldsControlCharacter(std::string_view text);

// The leading number of a text: blanks skipped, an optional sign, digits with
// at most one "." as the decimal point, an optional exponent ("E" or "e", an
// optional sign, digits); whatever follows is ignored, and a text that does not
// begin with a number reads as 0. A number too large for a double is a
// ReadError.
double LeadingNumber(std::string_view text);

// Whether LeadingNumber finds a number in the text rather than reading 0
// for want of one: after blanks and an optional sign, a digit, or a "." and
// a digit.
bool BeginsWithNumber(std::string_view text);

// LeadingNumber rounded to a whole number, halves to even; one outside the
// 32-bit range is a ReadError.
int32_t LeadingWholeNumber(std::string_view text);

}  // namespace karvel
