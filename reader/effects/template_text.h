#pragma once
// The text rules of the effect template files and of effect parameter texts:
// how a file falls into lines and how a number is read from a text. Nothing
// here looks at the process locale; the decimal point is always ".".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karvel {

// The lines of a template text: only CR or CR LF ends a line (a lone LF is a
// character of its line), a last line without an ending counts, every tab
// becomes a blank and each line loses its blanks at both ends. An empty text
// has no line at all.
std::vector<std::string> SplitTemplateLines(std::string_view text);

// SplitTemplateLines of the file at the local path. A file that cannot be
// opened or read is a ReadError naming the path.
std::vector<std::string> ReadTemplateLines(const std::string& localPath);

// The leading number of a text: blanks skipped, an optional sign, digits with
// at most one "." as the decimal point, an optional exponent ("E" or "e", an
// optional sign, digits); whatever follows is ignored, and a text that does not
// begin with a number reads as 0. A number too large for a double is a
// ReadError.
double LeadingNumber(std::string_view text);

// LeadingNumber rounded to a whole number, halves to even; one outside the
// 32-bit range is a ReadError.
int32_t LeadingWholeNumber(std::string_view text);

}  // namespace karvel
