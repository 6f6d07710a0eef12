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

// A failure of the program's own data files (the effect templates and their
// fallback list): missing or damaged. Unlike a damaged session, it is never
// passed over: every session that needs the data gets the same refusal.
class ProgramDataError : public ReadError {
 public:
  using ReadError::ReadError;
};

}  // namespace karvel
