#pragma once
// How the window names a failure of one file.

#include <exception>
#include <string>
#include <string_view>

namespace karvel {

// The reason in a failure message about path, without the quoted path that
// the reader puts in front of it ("\"/a/b.ses\": the file ends inside a
// chunk header" gives "the file ends inside a chunk header").
std::string FailureReason(std::string_view path, std::string_view message);

// The same for an error, whose message is read whole (platform/read_error.h).
std::string FailureReason(std::string_view path, const std::exception& error);

}  // namespace karvel
