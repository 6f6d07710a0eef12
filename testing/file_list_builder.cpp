/*
 * Assembles file list entries and chunk data as byte strings with Bytes: each entry holds a tag, a
 * stated size, an id and the name, and FileListData puts the entries' byte count in front of them.
 */
#include "testing/file_list_builder.h"

#include "testing/bytes.h"

namespace karvel::testing {

std::string OlderFileListEntry(const std::string& kind, int32_t id, const std::string& name) {
  const auto n = static_cast<int32_t>(name.size());
  // n + 9 counts the id, the unused value and the name with its zero byte: 4 + 4 + n + 1, so a
  // 5-byte name gives 14.
  return Bytes().text(kind).i32(n + 9).i32(id).i32(0).zText(name).str();
}

std::string NewerFileListEntry(const std::string& kind, int32_t id, const std::string& name,
                               int32_t length) {
  const auto n = static_cast<int32_t>(name.size());
  return Bytes().text(kind).i32(n + 17).i32(id).i32(0).zText(name).i32(0).i32(length).str();
}

std::string FileListEndMarker() {
  return "LISTFILE";
}

std::string FileListData(const std::string& entries) {
  return Bytes().i32(static_cast<int32_t>(entries.size())).text(entries).str();
}

std::string WideFileListEntry(const std::string& tag, int32_t id, const std::u16string& name) {
  Bytes b;
  // 16 covers the id and three unused values; each code unit adds 2, so a 3-unit name gives 22.
  b.text(tag).i32(static_cast<int32_t>(16 + 2 * name.size())).i32(id).i32(0).i32(0).i32(0);
  for (const char16_t unit : name) {
    // Low byte first, so the name is stored as UTF-16LE.
    b.u8(static_cast<uint8_t>(unit & 0xFF)).u8(static_cast<uint8_t>(unit >> 8));
  }
  return b.str();
}

}  // namespace karvel::testing
