#pragma once
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace karvel {

// An error whose message is kept whole. what() is a C string, which ends at
// a zero byte; a message that reaches the user is read through message().
class MessageError : public std::runtime_error {
 public:
  explicit MessageError(const std::string& message)
      : std::runtime_error(message), message_(std::make_shared<const std::string>(message)) {}

  const std::string& message() const noexcept { return *message_; }

 private:
  std::shared_ptr<const std::string> message_;  // shared, so that copies cannot throw
};

// The message of any error: message() where it keeps one, else what().
inline std::string MessageOf(const std::exception& error) {
  if (const auto* whole = dynamic_cast<const MessageError*>(&error)) return whole->message();
  return error.what();
}

// The one error type of a failed read: a truncated or inconsistent file, a
// count that the bytes left cannot hold, a file that cannot be opened.
class ReadError : public MessageError {
 public:
  using MessageError::MessageError;
};

// A failure of the program's own data files (the effect templates and their
// fallback list): missing or damaged. Unlike a damaged session, it is never
// passed over: every session that needs the data gets the same refusal.
class ProgramDataError : public ReadError {
 public:
  using ReadError::ReadError;
};

}  // namespace karvel
