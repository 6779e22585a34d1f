/*
 * Tests the pointer list, whose nodes come from the container hooks, and links that sit inside
 * other objects and register with an owner. The list test reads AllocCounter to see nodes
 * allocated and freed. The link tests check both sides after a change, the owner's count or first
 * link and the link's own pointer, because link and owner refer to each other and must stay in
 * step through copying, relinking and destruction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../AllocCounter.h"
#include "Engine/Core/Containers/List.h"
#include "Engine/Core/Containers/ListLink.h"
#include "Engine/Core/Containers/ListLinkOwner.h"

namespace {

TEST(List, NodesComeFromTheHooksAndGoBack)
{
    CountedHooks hooks;
    int a = 1, b = 2, c = 3;
    List<int*> list;
    EXPECT_EQ(list.First(), nullptr);
    list.PushBack(&a);
    list.PushBack(&b);
    list.PushFront(&c);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(AllocCounter::live.size(), 3u);
    std::vector<int> order;
    for (int* p : list)
        order.push_back(*p);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));

    list.Remove(&a);
    list.Remove(&a);  // gone: nothing
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(AllocCounter::frees, 1u);
    EXPECT_EQ(list.Next(list.First())->payload, &b);
    EXPECT_EQ(list.Next(list.Last()), nullptr);

    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(AllocCounter::live.empty());
    EXPECT_TRUE(list.begin() == list.end());
}

struct Holder {
    ListLink link;
};

TEST(ListLink, JoinsAtTheFrontAndLeaves)
{
    ListLinkOwner owner, other;
    Holder first, second;
    first.link.LinkTo(&owner);
    second.link.LinkTo(&owner);
    EXPECT_EQ(owner.FirstLink(), &second.link);
    EXPECT_EQ(second.link.NextLink(), &first.link);
    EXPECT_EQ(first.link.NextLink(), nullptr);

    // Linking to a new owner has to leave the old list first, so owner drops from 2 links to 1.
    first.link.LinkTo(&other);
    EXPECT_EQ(owner.LinkCount(), 1u);
    EXPECT_EQ(other.FirstLink(), &first.link);

    second.link.Unlink();
    EXPECT_EQ(owner.LinkCount(), 0u);
    EXPECT_EQ(second.link.Owner(), &owner);  // remembered
    second.link.Unlink();                    // twice is harmless
    EXPECT_EQ(owner.LinkCount(), 0u);

    first.link.LinkTo(nullptr);
    EXPECT_EQ(other.LinkCount(), 0u);
    EXPECT_EQ(first.link.Owner(), nullptr);
}

TEST(ListLink, CopiesAndAssignmentsRegisterThemselves)
{
    ListLinkOwner a, b;
    ListLink x(&a);
    {
        ListLink copy(x);
        EXPECT_EQ(copy.Owner(), &a);
        EXPECT_EQ(a.LinkCount(), 2u);
        ListLink y(&b);
        // y leaves b's list and joins a's, which then holds x, copy and y.
        y = x;
        EXPECT_EQ(b.LinkCount(), 0u);
        EXPECT_EQ(a.LinkCount(), 3u);
        const ListLink& same = y;
        // Self-assignment must neither drop the link nor register it twice.
        y = same;
        EXPECT_EQ(a.LinkCount(), 3u);
    }
    EXPECT_EQ(a.LinkCount(), 1u);
}

TEST(ListLink, OwnerGoingAwayClearsItsLinks)
{
    Holder h1, h2;
    {
        // The owner dies before the holders, so its destructor has to clear their pointers or they
        // would dangle.
        ListLinkOwner owner;
        h1.link.LinkTo(&owner);
        h2.link.LinkTo(&owner);
    }
    EXPECT_EQ(h1.link.Owner(), nullptr);
    EXPECT_FALSE(h1.link.IsLinked());
    EXPECT_EQ(h2.link.Owner(), nullptr);
}

} // namespace
