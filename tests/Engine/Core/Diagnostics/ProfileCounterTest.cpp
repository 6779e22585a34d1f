/*
 * Walks the global linked list of profile counters from First through Next and checks its order,
 * the parent links and the removal of counters. A counter links itself in at the head when
 * constructed and leaves when unregistered or destroyed, so the list reads from newest to oldest.
 * Comparing the names before and after a change shows both lost and reordered entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/ProfileCounter.h"

namespace {

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (ProfileCounter* c = ProfileCounter::First(); c; c = c->Next())
        names.emplace_back(c->Name());
    return names;
}

// Gives the first counter in list order with that name, or null when the list has none.
ProfileCounter* Find(const char* name)
{
    for (ProfileCounter* c = ProfileCounter::First(); c; c = c->Next())
        if (std::strcmp(c->Name(), name) == 0)
            return c;
    return nullptr;
}

TEST(ProfileCounter, StaticCountersFormTheFrameTree)
{
    // The order is that of construction reversed: "Per frame", the root, stands last, and the
    // parents checked below come after their children.
    const std::vector<std::string> expected = {
        "Particle None", "Particle Low", "Particle Avg", "Particle High", "Particle Always",
        "Particle Systems", "Particle", "Renders", "Updates", "Actor in region tests", "Actor",
        "Ray->Face (quick)", "Ray->Face", "Octree listings", "Actor->Actor (quick)", "Actor->Actor",
        "Region point tests", "Collision", "Per frame"};
    EXPECT_EQ(Names(), expected);

    // Parents do not follow from the names: "Actor in region tests" hangs under "Collision", not
    // under "Actor".
    struct Edge {
        const char* name;
        const char* parent;
    } edges[] = {{"Collision", "Per frame"},   {"Ray->Face", "Collision"},  {"Actor", "Per frame"},
                 {"Actor in region tests", "Collision"}, {"Renders", "Actor"}, {"Particle Low", "Particle"}};
    for (const Edge& e : edges) {
        ProfileCounter* c = Find(e.name);
        ASSERT_NE(c, nullptr) << e.name;
        ASSERT_NE(c->Parent(), nullptr) << e.name;
        EXPECT_STREQ(c->Parent()->Name(), e.parent);
        EXPECT_EQ(c->Value(), 0);
    }
    EXPECT_EQ(Find("Per frame")->Parent(), nullptr);
}

TEST(ProfileCounter, UnregisterRelinks)
{
    const std::vector<std::string> before = Names();
    {
        ProfileCounter a("a", nullptr);
        ProfileCounter b("b", &a);
        ProfileCounter c("c", &a);
        // The list now reads c, b, a and then the counters that were there before.
        EXPECT_EQ(ProfileCounter::First(), &c);
        c.Unregister();  // the first: the head moves on
        EXPECT_EQ(ProfileCounter::First(), &b);
        a.Unregister();  // in the middle: its predecessor is relinked
        // With a gone, b is followed directly by the counter that headed the list before this
        // block.
        EXPECT_EQ(b.Next()->Name(), before.front());
        const std::vector<std::string> once = Names();
        a.Unregister();  // twice: nothing changes
        c.Unregister();
        EXPECT_EQ(Names(), once);
    }
    // Leaving scope takes b out as well.
    EXPECT_EQ(Names(), before);
}

} // namespace
