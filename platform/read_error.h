#pragma once
#include <stdexcept>
#include <string>

namespace karvel {

// The one error type of a failed read: a truncated or inconsistent file, a
// count that the bytes left cannot hold, a file that cannot be opened.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace karvel
