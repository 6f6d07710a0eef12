#include "reader/effects/template_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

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

}  // namespace

std::vector<std::string> SplitTemplateLines(std::string_view text) {
  // Editors save a UTF-8 byte-order mark before the first line; it would
  // become part of an effect's name.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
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

std::vector<std::string> ReadTemplateLines(const std::string& localPath) {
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
  return SplitTemplateLines(text);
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
