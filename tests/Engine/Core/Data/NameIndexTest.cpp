/*
 * Checks a case-insensitive ordered tree of object pointers, both by its answers and by the exact
 * shape of its nodes, which hold up to 30 entries and split on the next one. Add fills the slot
 * that Insert returns, Contents walks the whole tree while verifying its order, and WalkFromRoot
 * is a plain search that predicts where Find and Insert must land. The index learns an object's
 * name through ItemName, so the items have to live as long as entries point to them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Data/NameIndex.h"
#include "Engine/Core/Text/TextCompare.h"

namespace {

struct Item {
    std::string name;
};

// The key callback given to the index. The tests construct it with 77 as the user value, and each
// call checks that this value arrives unchanged.
const char* ItemName(void* object, uintptr_t user)
{
    EXPECT_EQ(user, 77u);
    return static_cast<Item*>(object)->name.c_str();
}

// Checks the tree's invariants and returns its entries in walk order.
void Walk(const NameIndex::Node* node, bool isRoot, std::vector<Item*>& out)
{
    // The field last is the index of the final entry, not a count: -1 means empty and 29 means
    // full. A failed ASSERT only leaves this call of Walk, so the callers further up go on.
    ASSERT_LE(node->last, NameIndex::kNodeEntries - 1);
    if (!isRoot) {
        ASSERT_GE(node->last, 0) << "an empty node below the root";
    }
    // Only the root may be empty, and then it must have no children, or names below it could not
    // be reached in order.
    if (node->last < 0) {
        EXPECT_EQ(node->left, nullptr);
        EXPECT_EQ(node->right, nullptr);
        return;
    }
    // The list may already hold entries of nodes further up, so the old size tells whether the
    // left subtree itself added something.
    size_t before = out.size();
    if (node->left)
        Walk(node->left, false, out);
    if (!out.empty() && out.size() > before) {
        EXPECT_LT(CompareNoCase(out.back()->name.c_str(), static_cast<Item*>(node->entries[0])->name.c_str()), 0);
    }
    for (int32_t i = 0; i <= node->last; ++i) {
        Item* item = static_cast<Item*>(node->entries[i]);
        ASSERT_NE(item, nullptr);
        // Comparing with the last item collected, whichever node it came from, checks the order
        // across node borders too. The strict comparison also rejects two names that differ only
        // in case.
        if (!out.empty()) {
            EXPECT_LT(CompareNoCase(out.back()->name.c_str(), item->name.c_str()), 0);
        }
        out.push_back(item);
    }
    if (node->right)
        Walk(node->right, false, out);
}

std::vector<Item*> Contents(const NameIndex& index)
{
    std::vector<Item*> out;
    Walk(index.Root(), true, out);
    return out;
}

// Owns the items while the index holds bare pointers to them. Growing the vector moves the
// unique_ptrs but not the items, and removing a name from the index leaves its item alive.
class NameIndexTest : public ::testing::Test {
protected:
    // Adds a name that must be new. Insert hands out a slot holding null, which has to be filled
    // before the next search, since comparing against that entry makes ItemName dereference the
    // stored pointer.
    Item* Add(NameIndex& index, const std::string& name)
    {
        items.push_back(std::make_unique<Item>(Item{name}));
        int32_t existed = -1;
        void** slot = index.Insert(name.c_str(), &existed);
        EXPECT_EQ(existed, 0) << name;
        EXPECT_EQ(*slot, nullptr);
        *slot = items.back().get();
        return items.back().get();
    }
    std::vector<std::unique_ptr<Item>> items;
};

// Four digits with leading zeros make text order equal number order for 0 to 9999: Actor_0009
// sorts before Actor_0010.
std::string Name(int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "Actor_%04d", i);
    return text;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

TEST_F(NameIndexTest, ThirtyOneAscendingNamesSplitTheRootOnce)
{
    // Thirty names fill the root. The thirty-first splits it into 10 names on the left (0 to 9),
    // 10 that stay (10 to 19) and 11 on the right (20 to 30); the checks on last read one lower
    // than these counts.
    NameIndex index(ItemName, 77);
    for (int i = 0; i < 30; ++i)
        Add(index, Name(i));
    EXPECT_EQ(index.Root()->last, 29);
    EXPECT_EQ(index.Root()->left, nullptr);
    Add(index, Name(30));

    const NameIndex::Node* root = index.Root();
    ASSERT_NE(root->left, nullptr);
    ASSERT_NE(root->right, nullptr);
    EXPECT_EQ(root->last, 9);
    EXPECT_EQ(root->left->last, 9);
    EXPECT_EQ(root->right->last, 10);
    EXPECT_EQ(root->left->left, nullptr);
    EXPECT_EQ(root->right->right, nullptr);
    EXPECT_EQ(static_cast<Item*>(root->entries[0])->name, Name(10));
    EXPECT_EQ(Contents(index).size(), 31u);

    for (int i = 0; i < 31; ++i) {
        void** slot = index.Find(Lower(Name(i)).c_str());
        ASSERT_NE(slot, nullptr) << i;
        EXPECT_EQ(static_cast<Item*>(*slot)->name, Name(i));
        EXPECT_NE(index.Find(Name(i).c_str()), nullptr);
    }
    // One name just past the largest and one that is a prefix of them all: neither may be taken
    // for a match.
    EXPECT_EQ(index.Find("Actor_0031"), nullptr);
    EXPECT_EQ(index.Find("Actor"), nullptr);
}

TEST_F(NameIndexTest, SplitSendsTheNewNameToTheRightThird)
{
    // A full root of the odd names 1..59, then one even name: insertion
    // points up to 10 go left, 11 to 20 stay, above 20 go right.
    struct Case {
        // The name to insert, then the number of entries expected in each node after the split.
        int name, left, middle, right;
    };
    // Even names fall between the odd ones, so name n has n / 2 names below it: 20 gives insertion
    // point 10 and goes left, 22 gives 11 and stays, 40 gives 20 and stays, 42 gives 21 and goes
    // right.
    for (Case c : {Case{0, 11, 10, 10}, Case{20, 11, 10, 10}, Case{22, 10, 11, 10}, Case{40, 10, 11, 10},
                   Case{42, 10, 10, 11}, Case{60, 10, 10, 11}}) {
        NameIndex index(ItemName, 77);
        // The index of the previous round has already been destroyed, so nothing points to the
        // items freed here.
        items.clear();
        for (int i = 1; i <= 59; i += 2)
            Add(index, Name(i));
        ASSERT_EQ(index.Root()->last, 29);
        Add(index, Name(c.name));
        const NameIndex::Node* root = index.Root();
        ASSERT_TRUE(root->left && root->right);
        EXPECT_EQ(root->left->last + 1, c.left) << c.name;
        EXPECT_EQ(root->last + 1, c.middle) << c.name;
        EXPECT_EQ(root->right->last + 1, c.right) << c.name;
        EXPECT_EQ(Contents(index).size(), 31u);
        EXPECT_NE(index.Find(Name(c.name).c_str()), nullptr);
    }
}

TEST_F(NameIndexTest, NodeShortOfSeventeenTakesOneFromEachSubtree)
{
    // After the split the root holds 10..19, its children 0..9 and 20..30.
    NameIndex index(ItemName, 77);
    for (int i = 0; i < 31; ++i)
        Add(index, Name(i));
    const NameIndex::Node* root = index.Root();
    auto name = [](const NameIndex::Node* node, int32_t i) { return static_cast<Item*>(node->entries[i])->name; };

    // Ten entries before the removal: the largest on the left comes in at
    // the front, the smallest on the right at the end.
    ASSERT_NE(index.Remove(Name(15).c_str()), nullptr);
    // Removing 15 leaves nine entries, and one from each side makes eleven: 9 comes from the left,
    // which drops to nine, and 20 from the right, which drops to ten.
    EXPECT_EQ(root->last + 1, 11);
    EXPECT_EQ(name(root, 0), Name(9));
    EXPECT_EQ(name(root, root->last), Name(20));
    EXPECT_EQ(root->left->last + 1, 9);
    EXPECT_EQ(root->right->last + 1, 10);

    // Seventeen entries before the removal: no refill; sixteen: refill.
    for (const char* extra : {"Actor_0011_a", "Actor_0012_a", "Actor_0013_a", "Actor_0014_a", "Actor_0016_a",
                              "Actor_0017_a"})
        Add(index, extra);
    // The six extra names sort between 11 and 18, inside the root's range of 9 to 20, so they all
    // land in the root and raise it from eleven to seventeen.
    ASSERT_EQ(root->last + 1, 17);
    ASSERT_NE(index.Remove(Name(12).c_str()), nullptr);
    EXPECT_EQ(root->last + 1, 16);
    EXPECT_EQ(root->left->last + 1, 9);
    EXPECT_EQ(root->right->last + 1, 10);
    // Sixteen entries become fifteen, and the refill brings in 8 and 21, which makes seventeen
    // again. In total 17 + 8 + 9 = 34 names remain.
    ASSERT_NE(index.Remove(Name(13).c_str()), nullptr);
    EXPECT_EQ(root->last + 1, 17);
    EXPECT_EQ(name(root, 0), Name(8));
    EXPECT_EQ(name(root, root->last), Name(21));
    EXPECT_EQ(root->left->last + 1, 8);
    EXPECT_EQ(root->right->last + 1, 9);
    EXPECT_EQ(Contents(index).size(), 34u);
}

TEST_F(NameIndexTest, InsertingAnExistingNameGivesItsSlot)
{
    NameIndex index(ItemName, 77);
    // Since 7 and 40 share no factor, i * 7 % 40 gives each number from 0 to 39 exactly once, out
    // of order.
    for (int i = 0; i < 40; ++i)
        Add(index, Name(i * 7 % 40));
    std::vector<Item*> before = Contents(index);

    int32_t existed = 0;
    // Differs from the stored name only in case, so it must report the existing entry and return
    // its filled slot rather than a null one. The tree's contents have to stay the same.
    void** slot = index.Insert("ACTOR_0013", &existed);
    EXPECT_EQ(existed, 1);
    EXPECT_EQ(slot, index.Find("actor_0013"));
    EXPECT_EQ(static_cast<Item*>(*slot)->name, Name(13));
    EXPECT_EQ(Contents(index), before);
}

TEST_F(NameIndexTest, NullNameIsTheEmptyName)
{
    NameIndex index(ItemName, 77);
    Add(index, "b");
    Item* empty = Add(index, "");
    int32_t existed = 0;
    // A null name has to match the item stored under the empty text, for Insert, Find and Remove
    // alike. Remove returns the object it took out, or null when the name is absent.
    EXPECT_EQ(*index.Insert(nullptr, &existed), empty);
    EXPECT_EQ(existed, 1);
    EXPECT_EQ(*index.Find(nullptr), empty);
    EXPECT_EQ(index.Remove(nullptr), empty);
    EXPECT_EQ(index.Find(""), nullptr);
    EXPECT_EQ(index.Remove("missing"), nullptr);
}

TEST_F(NameIndexTest, RemovingEveryNameLeavesAnEmptyRoot)
{
    // Fixed seeds make a failure repeatable. Names go in by one random order and come out by
    // another, so nodes are refilled and emptied in many different states.
    for (unsigned seed : {1u, 2u, 3u}) {
        NameIndex index(ItemName, 77);
        items.clear();
        std::vector<int> order(600);
        for (int i = 0; i < 600; ++i)
            order[i] = i;
        std::mt19937 random(seed);
        std::shuffle(order.begin(), order.end(), random);
        for (int i : order)
            Add(index, Name(i));
        ASSERT_EQ(Contents(index).size(), 600u);

        std::shuffle(order.begin(), order.end(), random);
        for (size_t n = 0; n < order.size(); ++n) {
            void* object = index.Remove(Lower(Name(order[n])).c_str());
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(static_cast<Item*>(object)->name, Name(order[n]));
            // The full check is costly, so it runs at every fiftieth removal. With n counted from
            // 0, n + 1 names are gone by then, and each remaining name must still be found.
            if (n % 50 == 0) {
                ASSERT_EQ(Contents(index).size(), 600 - n - 1);
                for (size_t k = n + 1; k < order.size(); ++k)
                    ASSERT_NE(index.Find(Name(order[k]).c_str()), nullptr);
            }
        }
        EXPECT_EQ(index.Root()->last, -1);
        EXPECT_EQ(index.Root()->left, nullptr);
        EXPECT_EQ(index.Root()->right, nullptr);
        for (int i = 0; i < 600; ++i)
            EXPECT_EQ(index.Find(Name(i).c_str()), nullptr);
    }
}

TEST_F(NameIndexTest, MixedInsertsAndRemovesKeepOrderAndContents)
{
    NameIndex index(ItemName, 77);
    // A plain list serves as the model: its contents decide what Insert must report and whether
    // Remove must return an object.
    std::vector<std::string> present;
    std::mt19937 random(9);
    for (int step = 0; step < 4000; ++step) {
        std::string name = Name(int(random() % 700));
        bool have = std::find(present.begin(), present.end(), name) != present.end();
        // About two steps in three insert and the rest remove. With 700 possible names, both also
        // meet names that are already present or absent.
        if (random() % 3 != 0) {
            int32_t existed = -1;
            void** slot = index.Insert(name.c_str(), &existed);
            EXPECT_EQ(existed, have ? 1 : 0);
            if (!have) {
                items.push_back(std::make_unique<Item>(Item{name}));
                *slot = items.back().get();
                present.push_back(name);
            }
        } else {
            void* object = index.Remove(name.c_str());
            EXPECT_EQ(object != nullptr, have);
            if (have)
                present.erase(std::find(present.begin(), present.end(), name));
        }
        if (step % 200 == 0) {
            ASSERT_EQ(Contents(index).size(), present.size());
        }
    }
    std::vector<Item*> all = Contents(index);
    ASSERT_EQ(all.size(), present.size());
    // Plain string order agrees with the index's case-insensitive order here because the names
    // share their prefix and differ only in digits.
    std::sort(present.begin(), present.end());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->name, present[i]);
}

// Where a walk from the root ends for a name: the node and the index of
// the match or of the insertion point.
struct WalkEnd {
    const NameIndex::Node* node;
    int32_t index;
    bool found;
};

// Searches without any memory of earlier searches, which makes it the reference for Find and
// Insert. It descends only when the name lies outside a node's first and last entries and a child
// exists on that side; otherwise the name belongs in this node.
WalkEnd WalkFromRoot(const NameIndex& index, const std::string& name)
{
    // Negative means the searched name sorts before the entry, positive after it.
    auto compare = [&](void* object) { return CompareNoCase(name.c_str(), static_cast<Item*>(object)->name.c_str()); };
    const NameIndex::Node* node = index.Root();
    for (;;) {
        if (node->last < 0)
            return {node, 0, false};
        if (compare(node->entries[0]) < 0) {
            if (!node->left)
                return {node, 0, false};
            node = node->left;
            continue;
        }
        if (compare(node->entries[node->last]) > 0) {
            // With no right child the name would be appended here, one past the last entry. In a
            // full node this gives 30, which is still a valid insertion point for a split.
            if (!node->right)
                return {node, node->last + 1, false};
            node = node->right;
            continue;
        }
        int32_t low = 0;
        int32_t high = node->last;
        while (low <= high) {
            int32_t mid = (low + high) / 2;
            int c = compare(node->entries[mid]);
            if (c == 0)
                return {node, mid, true};
            if (c < 0)
                high = mid - 1;
            else
                low = mid + 1;
        }
        // When nothing matches, low is the number of entries below the name. Among 1, 3 and 5, the
        // name 4 first moves low to 2, then high to 1, and ends at 2, just before 5.
        return {node, low, false};
    }
}

TEST_F(NameIndexTest, EverySearchEndsWhereAWalkFromTheRootEnds)
{
    // Searches start from the path of the one before: names in order, in
    // reverse, alternating between the ends, clustered and random, with
    // removals in between, must land exactly where a walk from the root
    // lands (so the tree grows the same).
    std::vector<std::vector<int>> orders;
    std::vector<int> ascending(900);
    for (int i = 0; i < 900; ++i)
        ascending[size_t(i)] = i;
    orders.push_back(ascending);
    orders.emplace_back(ascending.rbegin(), ascending.rend());
    std::vector<int> ends;
    for (int i = 0; i < 450; ++i) {
        // Gives 0, 899, 1, 898 and so on, so consecutive searches land at opposite ends of the
        // tree.
        ends.push_back(i);
        ends.push_back(899 - i);
    }
    orders.push_back(ends);
    std::vector<int> clustered;
    for (int block = 0; block < 30; ++block)
        for (int i = 0; i < 30; ++i)
            clustered.push_back((block * 7 % 30) * 30 + (block % 2 ? 29 - i : i));
    orders.push_back(clustered);
    std::vector<int> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    orders.push_back(shuffled);

    for (size_t o = 0; o < orders.size(); ++o) {
        NameIndex index(ItemName, 77);
        items.clear();
        std::mt19937 random(unsigned(o) + 11);
        std::vector<std::string> present;
        for (int i : orders[o]) {
            std::string name = Name(i);
            // Has to be taken before Add, which changes the tree. The node pointer is still used
            // afterwards, as a split node keeps the middle third in place.
            WalkEnd expected = WalkFromRoot(index, name);
            ASSERT_FALSE(expected.found);
            bool split = expected.node->last == NameIndex::kNodeEntries - 1;
            Item* added = Add(index, name);
            present.push_back(name);
            const NameIndex::Node* node = expected.node;
            int32_t at = expected.index;
            // Translates the insertion point in the full node into a place after the split. Point
            // 10 stays 10 in the left node, 15 becomes 5 in the middle, and 25 becomes 5 in the
            // right node.
            if (split && at <= 10) {
                node = node->left;
            } else if (split && at <= 20) {
                at -= 10;
            } else if (split) {
                node = node->right;
                at -= 20;
            }
            ASSERT_NE(node, nullptr) << name;
            ASSERT_EQ(node->entries[at], added) << name;

            // Now and then a lookup far away, or a removal, moves the search
            // path before the next insertion.
            uint32_t roll = random() % 16;
            const std::string& other = present[random() % present.size()];
            if (roll == 0) {
                WalkEnd walk = WalkFromRoot(index, other);
                void** slot = index.Find(Lower(other).c_str());
                ASSERT_NE(slot, nullptr);
                // Compares slot addresses, not just objects, so Find must end at the very same
                // entry. The const_cast is needed because the walk starts from a const root.
                EXPECT_EQ(slot, &const_cast<NameIndex::Node*>(walk.node)->entries[walk.index]);
            } else if (roll == 1 && present.size() > 1) {
                // A copy, because erasing from present shifts the strings that other refers to.
                std::string gone = other;
                ASSERT_NE(index.Remove(gone.c_str()), nullptr);
                present.erase(std::find(present.begin(), present.end(), gone));
            }
        }
        ASSERT_EQ(Contents(index).size(), present.size()) << o;
        for (const std::string& name : present) {
            WalkEnd walk = WalkFromRoot(index, name);
            ASSERT_TRUE(walk.found) << name;
            EXPECT_EQ(index.Find(name.c_str()), &const_cast<NameIndex::Node*>(walk.node)->entries[walk.index]);
        }
        // One name sorts before all the others and one after them, so both searches run off an end
        // of the tree.
        EXPECT_EQ(index.Find("Actor_"), nullptr);
        EXPECT_EQ(index.Find("Actor_9999"), nullptr);
    }
}

TEST_F(NameIndexTest, LookupsByAnObjectsOwnKeyTextEndWhereAWalkEnds)
{
    // A lookup with the very text an object gives as its key (as a removal
    // from a chain of namesakes does) may be answered from the last
    // insertion: it must be the walk's slot, after inserts of new and
    // existing names, splits and removals alike.
    NameIndex index(ItemName, 77);
    std::mt19937 random(21);
    std::vector<Item*> present;
    for (int step = 0; step < 3000; ++step) {
        uint32_t roll = random() % 8;
        std::string name = Name(int(random() % 400));
        auto known = std::find_if(present.begin(), present.end(), [&](Item* item) { return item->name == name; });
        // Five rolls in eight insert, one removes the name if it is present, and the others leave
        // the tree alone, so the lookups below also run twice with no change in between.
        if (roll < 5) {
            int32_t existed = -1;
            void** slot = index.Insert(name.c_str(), &existed);
            ASSERT_EQ(existed, known != present.end() ? 1 : 0);
            if (!existed) {
                items.push_back(std::make_unique<Item>(Item{name}));
                *slot = items.back().get();
                present.push_back(items.back().get());
            }
        } else if (roll == 5 && known != present.end()) {
            // Passes the object's own name text. The item stays alive in items, so that text
            // remains readable throughout the removal.
            ASSERT_EQ(index.Remove((*known)->name.c_str()), *known);
            present.erase(known);
        }
        if (present.empty())
            continue;
        // The latest insertion's own text, another object's, and a copy.
        for (Item* item : {present.back(), present[random() % present.size()]}) {
            // The reference walk runs before the two lookups, and its slot is what both must
            // return.
            WalkEnd walk = WalkFromRoot(index, item->name);
            ASSERT_TRUE(walk.found) << item->name;
            void** expected = &const_cast<NameIndex::Node*>(walk.node)->entries[walk.index];
            // This passes the same pointer that ItemName returns for the object, while the next
            // lookup passes equal text at another address. Both must give the same slot, whether
            // or not a remembered insertion answers them.
            EXPECT_EQ(index.Find(item->name.c_str()), expected) << item->name;
            EXPECT_EQ(index.Find(std::string(item->name).c_str()), expected) << item->name;
        }
    }
    EXPECT_EQ(Contents(index).size(), present.size());
}

} // namespace
