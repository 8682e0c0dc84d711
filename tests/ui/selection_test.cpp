/*
 * Checks that selectionFor keeps an index from 0 to count - 1 and turns others into -1, with the
 * extreme int values included.
 */
#include "hayamiru/ui/selection.h"

#include <gtest/gtest.h>

#include <utility>

namespace hayamiru::ui {
namespace {

TEST(SelectionFor, AnIndexOutsideTheItemsSelectsNothing) {
  const std::pair<int, int> cases[] = {{0, 0},   {3, 3},   {4, -1},         {100, -1},
                                       {-1, -1}, {-7, -1}, {INT32_MIN, -1}, {INT32_MAX, -1}};
  for (const auto& [index, expected] : cases) {
    EXPECT_EQ(selectionFor(index, 4), expected) << index;
  }
  EXPECT_EQ(selectionFor(0, 0), -1);  // an empty list has nothing to select
}

}  // namespace
}  // namespace hayamiru::ui
