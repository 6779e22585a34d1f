#include <gtest/gtest.h>

#include "Engine/Core/Data/NameList.h"

namespace {

class Colours : public NameList {
public:
    const char* GetItemName(int32_t item) const override
    {
        static const char* const names[] = {"", "Red", "Green", "red"};
        return item >= 1 && item <= 3 ? names[item] : "";
    }
};

TEST(NameList, FindsClampsAndResets)
{
    Colours list;
    list.AddItems(3);
    EXPECT_EQ(list.FindItem("RED"), 1);  // the first of two equal names
    EXPECT_EQ(list.FindItem("green"), 2);
    EXPECT_EQ(list.FindItem("Blue"), 0);
    EXPECT_EQ(list.GetItem(2).maximum, NameList::kNoMaximum);

    list.GetItem(1).maximum = 5;
    list.GetItem(2).maximum = -4;
    list.SetValue(1, 9);
    EXPECT_EQ(list.GetValue(1), 5);
    list.SetValue(3, -7);
    EXPECT_EQ(list.GetValue(3), -7);
    list.SetValue(4, 1);  // no such item
    EXPECT_EQ(list.GetValue(4), 0);

    list.ResetValues(0, 9);  // clipped to items 1 to 3
    EXPECT_EQ(list.GetValue(1), 0);
    EXPECT_EQ(list.GetValue(2), -4);  // a negative maximum is the reset value
    EXPECT_EQ(list.GetValue(3), 0);

    NameList plain;
    plain.AddItems(2);
    EXPECT_EQ(plain.FindItem(""), 1);  // the base names every item ""
}

} // namespace
