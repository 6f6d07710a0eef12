#pragma once
// A model table: rows are numbered from 1 and element 0 always exists and
// stays empty. Tables grow as needed; there is no row limit.

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "reader/block_rows.h"

namespace karvel {

template <class Row, class Rows>
class BasicTable {
 public:
  BasicTable() : rows_(1) {}

  // Number of rows (the highest index).
  std::size_t count() const { return rows_.size() - 1; }
  bool empty() const { return rows_.size() == 1; }

  Row& operator[](std::size_t index) { return rows_.at(index); }
  const Row& operator[](std::size_t index) const { return rows_.at(index); }

  // Appends a zeroed row and returns it.
  Row& append() { return rows_.emplace_back(); }
  Row& append(const Row& row) { return rows_.emplace_back(row); }

  // Leaves element 0 alone (and empty) and releases the rows' memory.
  void clear() {
    rows_.assign(1, Row{});
    rows_.shrink_to_fit();
  }
  // Room for n rows, for a count already checked against the bytes that
  // hold them (tables of plain vectors only).
  void reserve(std::size_t n) { rows_.reserve(n + 1); }
  // Sizes the table to n rows; new rows start zeroed.
  void resize(std::size_t n) { rows_.resize(n + 1); }

  Row& back() { return rows_.back(); }

  // Rows 1..count().
  auto begin() { return rows_.begin() + 1; }
  auto end() { return rows_.end(); }
  auto begin() const { return rows_.begin() + 1; }
  auto end() const { return rows_.end(); }

  // Every element, element 0 included (the writer's clip sort sees it).
  Rows& elements() { return rows_; }
  const Rows& elements() const { return rows_; }

 private:
  Rows rows_;
};

template <class Row>
using Table = BasicTable<Row, std::vector<Row>>;

// A table grown in blocks (reader/block_rows.h): an append never moves the
// rows already held, so a table of millions of rows never holds a second copy
// of them while it grows.
template <class Row>
using BlockTable = BasicTable<Row, BlockRows<Row>>;

}  // namespace karvel
