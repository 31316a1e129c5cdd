/*
 * Pins down the results of the vector helpers, including for empty input.
 */
#include "pelmo/utils/container.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ctr = pelmo::utils::container;
using Texts = std::vector<std::string>;

TEST(ContainerDifference, KeepsOrderAndRepeatsOfTheFirst)
{
    // Both "a" go although the second list names it once: elements are filtered by value, not
    // cancelled one for one.
    EXPECT_EQ(ctr::vector_difference(Texts{"a", "b", "a", "c"}, Texts{"a"}), (Texts{"b", "c"}));
    EXPECT_EQ(ctr::vector_difference(Texts{"a", "b", "a", "c"}, Texts{}), (Texts{"a", "b", "a", "c"}));
    // An element found only in the second list, here "x", has no effect.
    EXPECT_EQ(ctr::vector_difference(Texts{"b", "a", "b"}, Texts{"a", "x"}), (Texts{"b", "b"}));
    EXPECT_TRUE(ctr::vector_difference(Texts{}, Texts{"a"}).empty());
}

TEST(ContainerContains, FindsEqualElement)
{
    EXPECT_TRUE(ctr::contains(Texts{"a", "b"}, std::string("b")));
    EXPECT_FALSE(ctr::contains(Texts{"a", "b"}, std::string("c")));
    EXPECT_FALSE(ctr::contains(std::vector<int>{}, 0));
}
