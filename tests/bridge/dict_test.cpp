// The message dictionary's own index: lookups, replacing in place and erasing stay right across
// the index's growth and rebuilds.
#include "engine/bridge/dict.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(DictTest, KeysAreFoundReplacedAndErasedAcrossGrowth) {
    Dict d;
    constexpr int kKeys = 1000;  // the index grows from 8 slots many times over
    for (int i = 0; i < kKeys; ++i) d.set("k" + std::to_string(i), std::to_string(i));
    d.set("k7", "seven");  // replaced in place, not added
    ASSERT_EQ(d.size(), size_t(kKeys));
    EXPECT_EQ(d.getString("k7"), "seven");
    EXPECT_EQ(std::next(d.begin(), 7)->first, "k7");
    EXPECT_EQ(d.find("k1000"), nullptr);
    EXPECT_EQ(d.find(""), nullptr);

    // Erasing moves every later entry up one place: the index must follow.
    ASSERT_TRUE(d.erase("k0"));
    EXPECT_FALSE(d.erase("k0"));
    EXPECT_FALSE(d.has("k0"));
    for (int i = 1; i < kKeys; ++i)
        ASSERT_EQ(d.getString("k" + std::to_string(i)), i == 7 ? "seven" : std::to_string(i)) << i;
    d.set("k0", "back");
    EXPECT_EQ(std::prev(d.end())->first, "k0");

    // A copy has an index of its own; an empty dictionary has none and finds nothing.
    Dict copy = d;
    copy.set("k1", "changed");
    EXPECT_EQ(d.getString("k1"), "1");
    EXPECT_EQ(copy.getString("k1"), "changed");
    EXPECT_EQ(Dict().find("k1"), nullptr);
    EXPECT_FALSE(Dict().erase("k1"));
    EXPECT_EQ(Dict({{"a", "1"}, {"a", "2"}}).size(), 1u);
}

}  // namespace
}  // namespace qm
