#pragma once
// Identifier rules shared by the builds: ids from the file are brought into
// the ranges the rest of the model uses, and rows are found by id.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/read_error.h"
#include "reader/model.h"
#include "reader/version.h"

namespace karvel {

// id + offset; a sum outside 32 bits fails the read rather than wrapping.
inline int32_t AddToId(int32_t id, int32_t offset) {
  const int64_t sum = int64_t{id} + offset;
  if (sum < INT32_MIN || sum > INT32_MAX) {
    throw ReadError("the id " + std::to_string(id) + " leaves the range of ids");
  }
  return static_cast<int32_t>(sum);
}

// Every supported version but Audition 2.0 and 3.0 stores small track ids,
// which the model raises by kTrackIdOffset (the video track's id never).
inline bool RaisesTrackIds(std::string_view v) {
  return IsAudition15(v) || IsAudition10(v) || IsCoolEditPro12a(v) || IsCoolEditPro200(v) ||
         IsCoolEdit2000(v) || IsCoolEditPro21(v) || IsCoolEditPro12(v);
}

// The id a track stored with `stored` carries in the session's tracks. Rows
// read for a track outside the track build (its effects, sends, automation)
// take this id, since the writer finds them by the track's id.
inline int32_t SessionTrackId(int32_t stored, std::string_view version) {
  return stored != kVideoTrackId && RaisesTrackIds(version) ? AddToId(stored, kTrackIdOffset)
                                                            : stored;
}

// Clip and file ids of 99999 or less (0 and negative ones included) are
// raised into their ranges; larger ones are kept.
inline int32_t ClipIdRule(int32_t id) {
  return id <= 99999 ? id + kClipIdOffset : id;
}
inline int32_t FileIdRule(int32_t id) {
  return id <= 99999 ? id + kFileIdOffset : id;
}

// The first row (1-based) holding each id; later rows with the same id are
// never found, as a walk from row 1 would not find them.
class FirstRowById {
 public:
  template <class Row, class IdOf>
  FirstRowById(const Table<Row>& table, IdOf idOf) {
    rows_.reserve(table.count());
    for (std::size_t r = 1; r <= table.count(); ++r) rows_.emplace(idOf(table[r]), r);
  }
  // 0 when no row holds the id.
  std::size_t find(int64_t id) const {
    if (id < INT32_MIN || id > INT32_MAX) return 0;
    const auto it = rows_.find(static_cast<int32_t>(id));
    return it == rows_.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<int32_t, std::size_t> rows_;
};

}  // namespace karvel
