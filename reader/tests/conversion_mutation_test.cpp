// Damaged sessions: a realistic session of each version, changed in a few
// hundred reproducible ways (bytes overwritten, the file cut short, sizes and
// counts made huge, negative or a little off, chunks left out, repeated or
// moved). A full read of each must end
// either normally or with a ReadError, never with a crash or another
// exception; when it writes a document, that document must be well-formed and
// name only listed files, and when it fails, it must leave no document.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/options.h"
#include "platform/read_error.h"
#include "reader/import_ses.h"
#include "reader/model.h"
#include "testing/session_fixtures.h"
#include "testing/test_files.h"
#include "testing/xml_check.h"

namespace karvel {
namespace {

constexpr int kMutationsPerVersion = 300;

struct Mutation {
  std::string description;
  std::string bytes;
};

int32_t readInt(const std::string& s, std::size_t at) {
  int32_t v = 0;
  std::memcpy(&v, s.data() + at, sizeof v);
  return v;
}

void writeInt(std::string& s, std::size_t at, int32_t v) {
  std::memcpy(s.data() + at, &v, sizeof v);
}

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// Makes the mutations of one session from a fixed seed, so that a failing one
// can be made again from its number alone.
class Mutator {
 public:
  Mutator(std::string original, uint32_t seed) : original_(std::move(original)), rng_(seed) {
    // Small positive 32-bit values at any offset are what sizes, counts,
    // lengths and ids look like; the chunk sizes are among them.
    for (std::size_t at = 8; at + 4 <= original_.size(); ++at) {
      const int32_t v = readInt(original_, at);
      if (v >= 1 && v <= 100000) fields_.push_back(at);
    }
    for (std::size_t at = 12; at + 8 <= original_.size();) {
      const auto length = static_cast<std::size_t>(readInt(original_, at + 4)) + 8;
      chunks_.push_back(original_.substr(at, length));
      at += length;
    }
  }

  Mutation next() {
    const int kind = pick(100);
    if (kind < 25) return overwriteBytes();
    if (kind < 40) return truncate();
    if (kind < 75) return hostileField(1);
    if (kind < 85) return hostileField(2);
    if (kind < 90) return containerSize();
    return rearrangeChunks();
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::size_t pickOffset(std::size_t from, std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(from, size - 1)(rng_);
  }

  Mutation overwriteBytes() {
    Mutation m{"overwrite", original_};
    const int n = 1 + pick(8);
    for (int i = 0; i < n; ++i) {
      const std::size_t at = pickOffset(12, m.bytes.size());
      static const uint8_t kValues[] = {0x00, 0xFF, 0x7F, 0x80};
      const int which = pick(5);
      const auto value = static_cast<uint8_t>(which < 4 ? kValues[which] : pick(256));
      m.bytes[at] = static_cast<char>(value);
      m.description += " [" + std::to_string(at) + "]=" + std::to_string(value);
    }
    return m;
  }

  Mutation truncate() {
    const std::size_t length = pickOffset(0, original_.size());
    Mutation m{"cut to " + std::to_string(length) + " bytes", original_.substr(0, length)};
    // Half of them also say so in the container size, so the walk stops
    // within the file and a chunk runs past its end instead.
    if (pick(2) == 0 && length >= 12) {
      writeInt(m.bytes, 8, static_cast<int32_t>(length));
      m.description += ", container size too";
    }
    return m;
  }

  int32_t hostileValue(int32_t was) {
    const int32_t kValues[] = {INT32_MAX,  INT32_MIN, -1,    -8,    0x40000000,
                               0x00FFFFFF, 32767,     32768, 65536, 0};
    const int which = pick(14);
    if (which < 10) return kValues[which];
    // Near misses, wrapping like the file's 32 bits would.
    const auto near = [was](int64_t delta, int64_t factor) {
      return static_cast<int32_t>(static_cast<uint32_t>(was * factor + delta));
    };
    if (which == 10) return near(1, 1);
    if (which == 11) return near(-1, 1);
    if (which == 12) return near(4, 1);
    return near(0, 2);
  }

  Mutation hostileField(int fields) {
    Mutation m{"set", original_};
    for (int i = 0; i < fields; ++i) {
      const std::size_t at = fields_[pickOffset(0, fields_.size())];
      const int32_t was = readInt(m.bytes, at);
      const int32_t value = hostileValue(was);
      writeInt(m.bytes, at, value);
      m.description += " int@" + std::to_string(at) + " " + std::to_string(was) + "->" +
                       std::to_string(value) + " (" + hex(static_cast<uint32_t>(value)) + ")";
    }
    return m;
  }

  Mutation containerSize() {
    Mutation m{"", original_};
    const int32_t was = readInt(m.bytes, 8);
    const int32_t value = hostileValue(was);
    writeInt(m.bytes, 8, value);
    m.description = "container size " + std::to_string(was) + "->" + std::to_string(value);
    return m;
  }

  // A chunk left out, repeated, or moved before another, with the container
  // size following: the readers then meet each other's tables in an order
  // the file did not have.
  Mutation rearrangeChunks() {
    std::vector<std::string> chunks = chunks_;
    const std::size_t a = pickOffset(0, chunks.size());
    const std::size_t b = pickOffset(0, chunks.size());
    const std::string id = chunks[a].substr(0, 4);
    Mutation m;
    switch (pick(3)) {
      case 0:
        m.description = "chunk " + std::to_string(a) + " \"" + id + "\" left out";
        chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(a));
        break;
      case 1:
        m.description = "chunk " + std::to_string(a) + " \"" + id + "\" repeated";
        chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(a), chunks[a]);
        break;
      default: {
        m.description = "chunk " + std::to_string(a) + " \"" + id + "\" moved before chunk " +
                        std::to_string(b);
        const std::string moved = chunks[a];
        chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(a));
        chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(std::min(b, chunks.size())),
                      moved);
      }
    }
    m.bytes = original_.substr(0, 12);
    for (const std::string& c : chunks) m.bytes += c;
    writeInt(m.bytes, 8, static_cast<int32_t>(m.bytes.size()));
    return m;
  }

  std::string original_;
  std::mt19937 rng_;
  std::vector<std::size_t> fields_;
  std::vector<std::string> chunks_;  // the original's chunks, header and data
};

struct Outcomes {
  int written = 0;
  int noDocument = 0;  // returned normally without a document (refused version, ...)
  int notASession = 0;
  int readError = 0;
  int otherException = 0;
};

class ConversionMutation : public ::testing::TestWithParam<std::string> {
 protected:
  // Reads one damaged file, checks what the read left, and counts its outcome.
  void read(const Mutation& m, Outcomes& outcomes) {
    SCOPED_TRACE(m.description);
    const std::string source = dir.file("damaged.ses");
    const std::string target = dir.file("damaged.sesx");
    testing::WriteWholeFile(source, m.bytes);
    std::filesystem::remove(target);
    SessionModel model;
    Options options;
    std::string versionText;
    try {
      if (ImportSESFileInto(model, options, source, versionText, target, 0) == -1) {
        ++outcomes.notASession;
        EXPECT_FALSE(std::filesystem::exists(target));
        return;
      }
    } catch (const ReadError&) {
      ++outcomes.readError;
      EXPECT_FALSE(std::filesystem::exists(target)) << "a failed read left a document";
      return;
    } catch (const std::exception& e) {
      ++outcomes.otherException;
      ADD_FAILURE() << "the read threw " << typeid(e).name() << ": " << e.what();
      return;
    }
    if (!options.LastDocumentWritten) {
      ++outcomes.noDocument;
      EXPECT_FALSE(std::filesystem::exists(target)) << "a failed write left a document";
      return;
    }
    ++outcomes.written;
    const testing::XmlDocument doc(testing::ReadWholeFile(target));
    if (!doc.ok()) {
      ADD_FAILURE() << "the document is not well-formed: " << doc.error();
      return;
    }
    const std::vector<std::string> ids = doc.values("/sesx/files/file/@id");
    for (const std::string& fileId : doc.values("//audioClip/@fileID")) {
      EXPECT_NE(std::find(ids.begin(), ids.end(), fileId), ids.end()) << "fileID " << fileId;
    }
  }

  testing::TempDir dir;
};

TEST_P(ConversionMutation, EveryDamagedFileIsReadOrRefused) {
  const std::string original = testing::RichSessionBytes(GetParam());
  // One seed per version, fixed, so every run makes the same files.
  uint32_t seed = 20240601;
  for (const char c : GetParam()) seed = seed * 31 + static_cast<unsigned char>(c);
  Mutator mutator(original, seed);

  Outcomes outcomes;
  for (int i = 0; i < kMutationsPerVersion; ++i) {
    Mutation m = mutator.next();
    m.description = "mutation " + std::to_string(i) + ": " + m.description;
    read(m, outcomes);
  }
  std::cout << "[ outcomes ] " << GetParam() << ": " << kMutationsPerVersion << " files, "
            << outcomes.written << " written, " << outcomes.noDocument << " without a document, "
            << outcomes.readError << " read errors, " << outcomes.notASession << " not a session, "
            << outcomes.otherException << " other exceptions\n";
}

INSTANTIATE_TEST_SUITE_P(Versions, ConversionMutation,
                         ::testing::ValuesIn(testing::SessionVersions()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (const char c : info.param) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace karvel
