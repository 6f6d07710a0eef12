/*
 * Strips the reader's quoted-path prefix from a failure message, leaving only the reason.
 */
#include "frontend/services/failure_text.h"

#include "platform/read_error.h"

namespace karvel {

std::string FailureReason(std::string_view path, std::string_view message) {
  const std::string prefix = "\"" + std::string(path) + "\": ";
  // With path "/a.ses", the message "\"/a.ses\": bad" gives "bad"; other messages stay whole.
  if (message.substr(0, prefix.size()) == prefix) message.remove_prefix(prefix.size());
  return std::string(message);
}

std::string FailureReason(std::string_view path, const std::exception& error) {
  return FailureReason(path, MessageOf(error));
}

}  // namespace karvel
