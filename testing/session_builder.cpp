/*
 * Collects chunk bytes in body_, while the magic, the size override and the patches wait until
 * bytes() puts them together: it writes the magic, then the container size, then the body, and
 * applies the patches in the order they were added. sizedForm acts only on chunks added after it,
 * because chunk reads the flag at once; it also decides the default S when bytes() runs.
 */
#include "testing/session_builder.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace karvel::testing {

int32_t SavedFileListSize() {
  int32_t size = 0;
  // The four characters are read as the int32 a reader finds in the size field, on a little-endian
  // host.
  std::memcpy(&size, "FILE", 4);  // little-endian, as the file stores it
  return size;
}

SessionBuilder& SessionBuilder::chunk(const std::string& id, const std::string& data) {
  // An empty list keeps its size of 0: there is no length to read after it.
  const bool savedList = id == "LIST" && !data.empty() && !sized_;
  return chunkWithSize(id, savedList ? SavedFileListSize() : static_cast<int32_t>(data.size()),
                       data);
}

SessionBuilder& SessionBuilder::chunkWithSize(const std::string& id, int32_t size,
                                              const std::string& data) {
  if (id.size() != 4) throw std::invalid_argument("chunk ids have four characters");
  body_ += Bytes().text(id).i32(size).text(data).str();
  return *this;
}

SessionBuilder& SessionBuilder::raw(const std::string& bytes) {
  body_ += bytes;
  return *this;
}

std::string HeaderChunkData(int32_t sampleRate, double masterVolume, int32_t cti) {
  return Bytes().i32(sampleRate).zeros(12).f64(masterVolume).zeros(8).i32(cti).str();
}

SessionBuilder& SessionBuilder::header(int32_t sampleRate, double masterVolume, int32_t cti) {
  return chunk("hdr ", HeaderChunkData(sampleRate, masterVolume, cti));
}

SessionBuilder& SessionBuilder::version(const std::string& versionText) {
  return chunk("vers", Bytes().text(versionText).zeros(2).str());
}

SessionBuilder& SessionBuilder::magic(const std::string& m) {
  magic_ = m;
  return *this;
}

SessionBuilder& SessionBuilder::containerSize(int32_t s) {
  containerSize_ = s;
  return *this;
}

SessionBuilder& SessionBuilder::sizedForm(bool sized) {
  sized_ = sized;
  return *this;
}

SessionBuilder& SessionBuilder::patch(int64_t offset, const std::string& bytes) {
  patches_.emplace_back(offset, bytes);
  return *this;
}

std::string SessionBuilder::bytes() const {
  std::string out = magic_;
  // total is the whole file length, counting the magic, the 4-byte S and the body: an 8-byte magic
  // and a 100-byte body give 112, so the saved S is 100.
  const auto total = static_cast<int32_t>(magic_.size() + 4 + body_.size());
  // As saved, S counts the bytes after the magic and S itself.
  out += Bytes().i32(containerSize_.value_or(sized_ ? total : total - 12)).str();
  out += body_;
  for (const auto& [offset, data] : patches_) {
    const auto at = static_cast<std::size_t>(offset);
    // A patch that reaches past the end pads the file with zero bytes; where patches overlap, the
    // later one wins.
    if (out.size() < at + data.size()) out.resize(at + data.size(), '\0');
    out.replace(at, data.size(), data);
  }
  return out;
}

std::string SessionBuilder::writeTo(const std::string& path) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  const std::string b = bytes();
  f.write(b.data(), static_cast<std::streamsize>(b.size()));
  // One check of the stream state covers both a failed open and a failed write.
  if (!f) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace karvel::testing
