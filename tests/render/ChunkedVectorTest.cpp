#include <gtest/gtest.h>

#include "render/ChunkedVector.h"

namespace render {
namespace {

// Render slots are held by index and by reference across thousands of additions.
TEST(ChunkedVector, ElementsStayWhereTheyAreAsTheListGrowsPastManyChunks) {
    ChunkedVector<int, 16> list;
    list.emplace_back() = 7;
    const int* first = &list[0];
    for (int i = 1; i < 100; ++i) list.emplace_back() = 7 + i;
    EXPECT_EQ(first, &list[0]);
    ASSERT_EQ(list.size(), 100u);
    int expected = 7;
    for (int value : list) EXPECT_EQ(value, expected++);
    EXPECT_EQ(list[15], 22);
    EXPECT_EQ(list[16], 23);
    EXPECT_EQ(list.emplace_back(), 0) << "a new element is default-made";
}

}  // namespace
}  // namespace render
