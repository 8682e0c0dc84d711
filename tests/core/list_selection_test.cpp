/*
 * Checks that an index comes back unchanged from 0 to count - 1 and that anything else, the
 * extremes of int included, gives -1.
 */
#include "hayamiru/core/list_selection.h"

#include <gtest/gtest.h>

#include <limits>

namespace hayamiru::core {
namespace {

TEST(SelectionFor, OnlyIndexesOfItemsSelect) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  const struct {
    int index;
    int count;
    int expected;
  } cases[] = {
      {0, 4, 0},    {3, 4, 3},    {4, 4, -1},     {7, 4, -1},    {100, 4, -1},
      {-1, 4, -1},  {-7, 4, -1},  {kMin, 4, -1},  {kMax, 4, -1}, {28, 29, 28},
      {29, 29, -1}, {40, 29, -1}, {kMax, 29, -1}, {0, 0, -1},  // an empty list has nothing to
                                                               // select
  };
  for (const auto& c : cases) {
    // A failed comparison shows only the two results, so the trace adds the index and count they
    // came from.
    SCOPED_TRACE(testing::Message() << c.index << " of " << c.count);
    EXPECT_EQ(selectionFor(c.index, c.count), c.expected);
  }
}

}  // namespace
}  // namespace hayamiru::core
