#pragma once
// Builds binary session files for tests: the "COOLNESS" magic, the container
// size, and chunks whose sizes are computed (or given, to build broken files).
// By default a session is built as the editors save it: a file list ("LIST"
// with data) holds the bytes "FILE" where its size would stand, and the
// container size S is the file's length - 12. sizedForm() builds the form
// with the list's data size and S the file's length.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/bytes.h"

namespace karvel::testing {

class SessionBuilder {
 public:
  // A chunk whose Size is the length of data; "LIST" with data gets "FILE"
  // there unless the sized form is chosen.
  SessionBuilder& chunk(const std::string& id, const std::string& data);
  // A chunk with a stated Size that need not match data.
  SessionBuilder& chunkWithSize(const std::string& id, int32_t size, const std::string& data);
  // Bytes between chunks, as they stand.
  SessionBuilder& raw(const std::string& bytes);

  // The usual opening: a "hdr " chunk and a "vers" chunk.
  SessionBuilder& header(int32_t sampleRate = 44100, double masterVolume = 1.0, int32_t cti = 0);
  SessionBuilder& version(const std::string& versionText);

  // Overrides: the magic, the container size S (default: the file's length
  // - 12, or its length in the sized form).
  SessionBuilder& magic(const std::string& m);
  SessionBuilder& containerSize(int32_t s);
  // The sized form, for the chunks added after it and for S.
  SessionBuilder& sizedForm(bool sized = true);
  // Overwrites bytes at a 0-based file offset after assembly (growing the file).
  SessionBuilder& patch(int64_t offset, const std::string& bytes);

  std::string bytes() const;
  // Writes the file and returns its path.
  std::string writeTo(const std::string& path) const;

 private:
  std::string magic_ = "COOLNESS";
  bool sized_ = false;
  std::optional<int32_t> containerSize_;
  std::string body_;
  std::vector<std::pair<int64_t, std::string>> patches_;
};

// What a saved file list holds where a chunk's size would stand: "FILE".
int32_t SavedFileListSize();

// The data of a "hdr " chunk: sample rate, master volume, CTI position.
std::string HeaderChunkData(int32_t sampleRate, double masterVolume, int32_t cti);

}  // namespace karvel::testing
