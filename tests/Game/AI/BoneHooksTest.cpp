// The table of bone-hook values: a value finds its actor while the actor
// lives, nothing once it is gone, and never the actor that takes its slot
// next.
#include <gtest/gtest.h>

#include "Game/AI/BoneHooks.h"
#include "Shared/World/Core/Actor/Actor.h"

TEST(BoneHooks, AValueFindsItsActorUntilTheActorGoes)
{
    auto* first = new Actor("first", "", "");
    auto* second = new Actor("second", "", "");
    const int32_t a = BoneHooks::Register(first);
    const int32_t b = BoneHooks::Register(second);
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(BoneHooks::Find(a), first);
    EXPECT_EQ(BoneHooks::Find(b), second);

    delete first;
    EXPECT_EQ(BoneHooks::Find(a), nullptr) << "a stale value finds nothing";
    EXPECT_EQ(BoneHooks::Find(b), second);

    // The freed slot serves the next actor under a new value.
    auto* third = new Actor("third", "", "");
    const int32_t c = BoneHooks::Register(third);
    EXPECT_NE(c, a);
    EXPECT_EQ(BoneHooks::Find(c), third);
    EXPECT_EQ(BoneHooks::Find(a), nullptr) << "the old value does not find the slot's new actor";
    delete second;
    delete third;
}

TEST(BoneHooks, NullAndUnknownValuesFindNothing)
{
    EXPECT_EQ(BoneHooks::Register(nullptr), 0);
    EXPECT_EQ(BoneHooks::Find(0), nullptr);
    EXPECT_EQ(BoneHooks::Find(0x7FFF0000 | 0xFFFF), nullptr);
    EXPECT_EQ(BoneHooks::Find(-1), nullptr);
    EXPECT_FALSE(BoneHooks::Install(nullptr, 0, nullptr, 1));
    Actor bare("bare", "", "");
    EXPECT_FALSE(BoneHooks::Install(&bare, 0, nullptr, BoneHooks::Register(&bare))) << "no visual";
}
