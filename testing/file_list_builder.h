#pragma once
// The data of "LIST" and "WLST" file list chunks for tests.

#include <cstdint>
#include <string>

namespace karvel::testing {

// A "LIST" entry of Cool Edit 2000 and Cool Edit Pro 1.x: kind, n + 9, id,
// an unused value, the n name bytes and a zero byte.
std::string OlderFileListEntry(const std::string& kind, int32_t id, const std::string& name);

// A "LIST" entry of the later versions: kind, n + 17, id, an unused value, the
// name and its zero byte, an unused value and the length.
std::string NewerFileListEntry(const std::string& kind, int32_t id, const std::string& name,
                               int32_t length);

// The entry that ends a list: kind "LIST", then "FILE" where the length stands.
std::string FileListEndMarker();

// "LIST" chunk data: the entries' byte count, then the entries. As saved, the
// chunk is "LISTFILE" and then this data (SessionBuilder writes "FILE" in
// its size field).
std::string FileListData(const std::string& entries);

// A "WLST" entry: tag, 16 + 2 * code units, id, three unused values, the name
// as UTF-16LE.
std::string WideFileListEntry(const std::string& tag, int32_t id, const std::u16string& name);

}  // namespace karvel::testing
