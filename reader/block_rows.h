#pragma once
// Rows held in blocks of a fixed number of rows: an append never moves a row
// and never copies the rows already held, so a table of millions of rows
// never holds a second generation of them while it grows, and it costs one
// allocation per block instead of one per few rows.

#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace karvel {

template <class Row, std::size_t kBlockRows = 1024>
class BlockRows {
 public:
  template <class Owner, class Value>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    Iterator() = default;
    Iterator(Owner* rows, std::size_t index) : rows_(rows), index_(index) {}
    reference operator*() const { return (*rows_)[index_]; }
    pointer operator->() const { return &(*rows_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    Iterator operator+(difference_type n) const {
      return Iterator(rows_, index_ + static_cast<std::size_t>(n));
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    Owner* rows_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = Iterator<BlockRows, Row>;
  using const_iterator = Iterator<const BlockRows, const Row>;

  explicit BlockRows(std::size_t n) { resize(n); }
  BlockRows(const BlockRows& other) { *this = other; }
  BlockRows& operator=(const BlockRows& other) {
    if (this == &other) return *this;
    resize(0);
    for (std::size_t i = 0; i < other.size(); ++i) emplace_back(other[i]);
    return *this;
  }
  // A moved-from table is empty and holds no block, so it can grow again.
  BlockRows(BlockRows&& other) noexcept
      : blocks_(std::exchange(other.blocks_, {})), size_(std::exchange(other.size_, 0)) {}
  BlockRows& operator=(BlockRows&& other) noexcept {
    if (this == &other) return *this;
    blocks_ = std::exchange(other.blocks_, {});
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }

  Row& operator[](std::size_t i) { return blocks_[i / kBlockRows][i % kBlockRows]; }
  const Row& operator[](std::size_t i) const { return blocks_[i / kBlockRows][i % kBlockRows]; }
  Row& at(std::size_t i) {
    if (i >= size_) throw std::out_of_range("a table row past its end");
    return (*this)[i];
  }
  const Row& at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("a table row past its end");
    return (*this)[i];
  }
  Row& back() { return (*this)[size_ - 1]; }

  Row& emplace_back() { return emplace_back(Row{}); }
  Row& emplace_back(const Row& row) {
    if (size_ == blocks_.size() * kBlockRows)
      blocks_.push_back(std::make_unique<Row[]>(kBlockRows));
    Row& slot = (*this)[size_];
    slot = row;
    ++size_;
    return slot;
  }

  // n rows; new rows start as Row{}, rows let go of are reset so they hold
  // nothing.
  void resize(std::size_t n) {
    while (size_ > n) (*this)[--size_] = Row{};
    while (size_ < n) emplace_back();
  }
  void assign(std::size_t n, const Row& row) {
    resize(0);
    for (std::size_t i = 0; i < n; ++i) emplace_back(row);
  }
  // Gives back the blocks that hold no row.
  void shrink_to_fit() {
    blocks_.resize((size_ + kBlockRows - 1) / kBlockRows);
    blocks_.shrink_to_fit();
  }

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size_); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size_); }

 private:
  std::vector<std::unique_ptr<Row[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace karvel
