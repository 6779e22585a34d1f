// Leaving a chain of live objects: from its front, middle and end, and
// an object that is not in it.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Containers/UnlinkFromChain.h"

namespace {

struct Node {
    char name;
    Node* next = nullptr;
};

std::string Names(const Node* first)
{
    std::string names;
    for (const Node* node = first; node; node = node->next)
        names += node->name;
    return names;
}

TEST(UnlinkFromChain, TakesTheObjectOutAndClearsItsLinkOrChangesNothing)
{
    struct Case {
        char leaving;
        bool found;
        const char* left;
    };
    const Case cases[] = {{'a', true, "bc"}, {'b', true, "ac"}, {'c', true, "ab"}, {'x', false, "abc"}};
    for (const Case& c : cases) {
        Node a {'a'}, b {'b'}, cc {'c'}, x {'x'};
        a.next = &b;
        b.next = &cc;
        x.next = &a; // not in the chain, though it names a member
        Node* first = &a;
        Node* leaving = c.leaving == 'a' ? &a : c.leaving == 'b' ? &b : c.leaving == 'c' ? &cc : &x;
        EXPECT_EQ(UnlinkFromChain(first, leaving, &Node::next), c.found) << c.leaving;
        EXPECT_EQ(Names(first), c.left) << c.leaving;
        EXPECT_EQ(leaving->next == nullptr, c.found) << c.leaving << ": its own link";
    }
    Node* empty = nullptr;
    Node lone {'l'};
    EXPECT_FALSE(UnlinkFromChain(empty, &lone, &Node::next));
    EXPECT_EQ(empty, nullptr);
}

} // namespace
