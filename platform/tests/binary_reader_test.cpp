// Bounded reads of a whole file and of its head.
#include "platform/binary_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_files.h"

namespace karvel {
namespace {

using Scope = BinaryReader::Scope;

// Each file is read in both scopes, and every check must give the same answer: a Head reader
// reports the size, the bounds and the bytes of the whole file, even past kHeadWindow in the
// longer file.
TEST(BinaryReader, AHeadReadKnowsTheFileAsAWholeReadDoes) {
  testing::TempDir dir;
  const struct {
    const char* name;
    std::size_t size;
  } files[] = {{"empty", 0},
               {"short", 100},
               {"window", BinaryReader::kHeadWindow},
               {"longer", 3 * BinaryReader::kHeadWindow + 5}};
  for (const auto& f : files) {
    std::string bytes(f.size, '\0');
    // Byte i holds i % 251, so every position has a known value; the last byte, at 1-based
    // position n, is (n - 1) % 251.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    testing::WriteWholeFile(dir.file(f.name), bytes);
    for (const Scope scope : {Scope::Whole, Scope::Head}) {
      BinaryReader file(dir.file(f.name), scope);
      const auto n = static_cast<int64_t>(f.size);
      // Positions are 1-based: n bytes fit from position 1, one more does not, and nothing starts
      // at n + 1. For the empty file n is 0, so canRead(1, 0) holds and u8(1) throws.
      EXPECT_TRUE(file.canRead(1, n)) << f.name;
      EXPECT_FALSE(file.canRead(1, n + 1)) << f.name;
      EXPECT_FALSE(file.canRead(n + 1, 1)) << f.name;
      EXPECT_EQ(file.size(), n) << f.name;
      if (n > 0) {
        EXPECT_EQ(file.u8(n), static_cast<uint8_t>((n - 1) % 251)) << f.name;
        EXPECT_EQ(file.bytes(1, f.size), bytes) << f.name;
      }
      EXPECT_THROW(file.u8(n + 1), ReadError) << f.name;
    }
  }
}

// A folder path and a missing name both throw ReadError from the constructor, in either scope.
TEST(BinaryReader, AFolderOrAMissingFileIsRefused) {
  testing::TempDir dir;
  for (const Scope scope : {Scope::Whole, Scope::Head}) {
    EXPECT_THROW(BinaryReader(dir.path(), scope), ReadError);
    EXPECT_THROW(BinaryReader(dir.file("missing"), scope), ReadError);
  }
}

}  // namespace
}  // namespace karvel
