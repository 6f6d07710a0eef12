// Rows held in blocks: appends, copies and moves.
#include "reader/block_rows.h"

#include <gtest/gtest.h>

#include <utility>

namespace karvel {
namespace {

using Rows = BlockRows<int, 4>;

Rows Counted(int n) {
  Rows rows(0);
  for (int i = 0; i < n; ++i) rows.emplace_back(i);
  return rows;
}

TEST(BlockRows, AMovedFromTableIsEmptyAndGrowsAgain) {
  // Within the first block, exactly one block, and over several.
  for (const int n : {3, 4, 9}) {
    SCOPED_TRACE(n);
    Rows from = Counted(n);
    Rows built(std::move(from));
    EXPECT_EQ(built.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(built[static_cast<std::size_t>(n - 1)], n - 1);
    EXPECT_EQ(from.size(), 0u);  // NOLINT(bugprone-use-after-move): what a move leaves
    EXPECT_TRUE(from.begin() == from.end());
    from.emplace_back(7);
    ASSERT_EQ(from.size(), 1u);
    EXPECT_EQ(from[0], 7);

    Rows assigned = Counted(2);
    assigned = std::move(built);
    EXPECT_EQ(assigned.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(built.size(), 0u);  // NOLINT(bugprone-use-after-move)
    for (int i = 0; i < 6; ++i) built.emplace_back(i);
    EXPECT_EQ(built.size(), 6u);
    EXPECT_EQ(built[5], 5);
    EXPECT_EQ(assigned[0], 0);  // the rows moved to it are its own
  }
}

TEST(BlockRows, ACopyHoldsRowsOfItsOwn) {
  Rows rows = Counted(6);
  Rows copy(rows);
  copy[0] = 42;
  copy.emplace_back(6);
  EXPECT_EQ(rows[0], 0);
  EXPECT_EQ(rows.size(), 6u);
  EXPECT_EQ(copy.size(), 7u);
}

}  // namespace
}  // namespace karvel
