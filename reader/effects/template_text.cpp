#include "reader/effects/template_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/codepage.h"
#include "platform/number_format.h"
#include "platform/read_error.h"
#include "reader/fixed_text.h"
#include "reader/text_helpers.h"

namespace karvel {

namespace {

std::string cleanLine(std::string_view raw) {
  std::string line(raw);
  for (char& c : line) {
    if (c == '\t') c = ' ';
  }
  return std::string(TrimBlanks(line));
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A number text that from_chars finds out of range: whether it is too small
// (rather than too large) for a double.
bool isTooSmall(const std::string& number) {
  const std::size_t e = number.find('e');
  const std::string mantissa = number.substr(0, e);
  double m = 0;
  if (std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), m).ec == std::errc()) {
    return e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-';
  }
  // The mantissa alone is out of range: too large when its whole part holds a
  // digit other than zero.
  const std::size_t point = mantissa.find('.');
  return mantissa.substr(0, point).find_first_of("123456789") == std::string::npos;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The name of a byte-order mark that begins the text and that no line of
// 8-bit text or UTF-8 can begin with; empty when there is none.
std::string_view wideMark(std::string_view text) {
  if (text.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
      text.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    return "UTF-32";
  }
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return "UTF-16";
  return {};
}

std::string characterSetName(std::string_view charset) {
  return charset.empty() ? "windows-1252" : std::string(charset);
}

// Why a UTF-8 line cannot be one of the session's texts.
std::string unconvertible(std::string_view line, const Utf8Conversion& c,
                          std::string_view charset) {
  if (c.invalid) {
    return "the file begins with the UTF-8 byte-order mark, but the line is not valid UTF-8";
  }
  const Utf8Character u = Utf8CharacterAt(line, c.failedAt);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u.codePoint));
  return "\"" + std::string(line.substr(c.failedAt, u.length)) + "\" (" + code +
         ") is no character of the session's character set " + characterSetName(charset);
}

}  // namespace

std::vector<std::string> SplitTemplateLines(std::string_view text) {
  // Editors save a UTF-8 byte-order mark before the first line; it would
  // become part of an effect's name.
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(cleanLine(text.substr(start, i - start)));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(cleanLine(text.substr(start)));
  return lines;
}

std::vector<std::string> ReadTemplateLines(const std::string& localPath, std::string_view charset,
                                           ForeignLines foreign) {
  const auto fault = [&localPath](const char* what, int error) {
    return ProgramDataError(std::string(what) + " the effect template " + localPath + ": " +
                            std::generic_category().message(error));
  };
  // Not blocking, so that a named pipe in the folder cannot hold the read.
  const int fd = ::open(localPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw fault("cannot open", errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0) throw fault("cannot read", errno);
  if (!S_ISREG(status.st_mode)) {
    throw ProgramDataError(
        "the effect template " + localPath + " cannot be read: " +
        (S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file"));
  }
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fault("cannot read", errno);
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  // Read as 8-bit text, every other byte would be a zero: the user needs to
  // know how to save it instead.
  if (const std::string_view wide = wideMark(text); !wide.empty()) {
    throw ProgramDataError("the effect template " + localPath + " is saved as " +
                           std::string(wide) + ": save it as 8-bit text or as UTF-8");
  }
  // Marked, or without the mark UTF-8 as IsUnmarkedUtf8 tells it from 8-bit
  // text in the session's set.
  const bool utf8 = text.starts_with(kUtf8Mark) || IsUnmarkedUtf8(text, charset);
  std::vector<std::string> lines = SplitTemplateLines(text);
  if (!utf8) return lines;
  // Names are matched against the session's and written into the document in
  // the session's own character set.
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    std::string& line = lines[number - 1];
    if (AsciiPrefixLength(line) == line.size()) continue;
    Utf8Conversion converted = Utf8ToCharset(line, charset);
    if (converted.converted) {
      line = std::move(converted.bytes);
    } else if (!converted.invalid && foreign == ForeignLines::PassOver) {
      line.clear();
    } else {
      throw ProgramDataError("the effect template " + localPath + " is faulty at line " +
                             std::to_string(number) + ": " +
                             unconvertible(line, converted, charset));
    }
  }
  return lines;
}

bool AllBlank(const std::vector<std::string>& lines) {
  return std::all_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return line.empty(); });
}

bool HoldsControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number.push_back('-');
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) number.push_back(text[i++]), ++digits;
  if (i < text.size() && text[i] == '.') {
    number.push_back(text[i++]);
    while (i < text.size() && isDigit(text[i])) number.push_back(text[i++]), ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t p = i + 1;
    std::string exponent = "e";
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) exponent.push_back(text[p++]);
    const std::size_t exponentDigits = p;
    while (p < text.size() && isDigit(text[p])) exponent.push_back(text[p++]);
    if (p > exponentDigits) number += exponent;  // "1E" alone reads as 1
  }
  const std::size_t point = number.find('.');
  if (point != std::string::npos && (point == 0 || !isDigit(number[point - 1]))) {
    number.insert(point, "0");  // from_chars wants a digit before the point
  }
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (isTooSmall(number)) return 0;  // underflows to zero
    throw ReadError("the number " + VisibleBytes(text) + " is too large");
  }
  return value;
}

bool BeginsWithNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && isDigit(text[i]);
}

int32_t LeadingWholeNumber(std::string_view text) {
  const double value = RoundHalfEven(LeadingNumber(text));
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    throw ReadError("the number " + VisibleBytes(text) + " is too large");
  }
  return static_cast<int32_t>(value);
}

}  // namespace karvel
