#pragma once
// Rows of a table in the order of an id, for joining two tables by id with
// one walk over both instead of a keyed lookup per row. Tables mostly come in
// id order already, which a linear check finds; only the others are sorted.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "reader/table.h"

namespace karvel {

// An id and a row (below 2^32) in one number that orders by id, then by row.
inline uint64_t IdAndRow(int32_t id, std::size_t row) {
  return (uint64_t{static_cast<uint32_t>(id) ^ 0x80000000u} << 32) | static_cast<uint32_t>(row);
}
inline int32_t IdOfKey(uint64_t key) {
  return static_cast<int32_t>(static_cast<uint32_t>(key >> 32) ^ 0x80000000u);
}
inline std::size_t RowOfKey(uint64_t key) {
  return static_cast<uint32_t>(key);
}

// Rows 1..count() as IdAndRow keys by ascending id, in table order among
// equal ids.
template <class Row, class IdOf>
std::vector<uint64_t> RowsInIdOrder(const Table<Row>& table, IdOf idOf) {
  std::vector<uint64_t> keys;
  keys.reserve(table.count());
  for (std::size_t r = 1; r <= table.count(); ++r) keys.push_back(IdAndRow(idOf(table[r]), r));
  if (!std::is_sorted(keys.begin(), keys.end())) std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace karvel
