/*
 * Checks the tree maps by comparing them with std::map and by walking the nodes to verify the
 * red-black rules. BlackHeight recurses from the root down to the shared sentinel that Nil()
 * returns, and ExpectValidTree adds the rules for the root and the sentinel. The tests then cover
 * long random and sorted runs, the cached first and last nodes, key signedness, duplicate keys and
 * iterators stepping on and off End().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "../AllocCounter.h"
#include "Engine/Core/Containers/OrderedMap.h"
#include "Engine/Core/Containers/TreeMap.h"

namespace {

// Checks the red-black rules below `node` and returns its black height.
template <class Map>
int BlackHeight(const Map& map, const typename Map::Node* node, const typename Map::Node* parent)
{
    // The sentinel stands for every missing child and counts as one black node, which ends the
    // recursion.
    if (node == map.Nil())
        return 1;
    EXPECT_EQ(node->parent, parent);
    // Colour 1 is red and 0 is black; a red node may not have a red child.
    if (node->colour == 1) {
        EXPECT_EQ(node->left->colour, 0);
        EXPECT_EQ(node->right->colour, 0);
    }
    // Only direct children are compared here, so this alone does not prove the order of the whole
    // tree; the random test compares the full key sequence as well.
    if (node->left != map.Nil()) {
        EXPECT_TRUE(node->left->key < node->key);
    }
    if (node->right != map.Nil()) {
        EXPECT_TRUE(node->key < node->right->key);
    }
    int left = BlackHeight(map, node->left, node);
    int right = BlackHeight(map, node->right, node);
    EXPECT_EQ(left, right);
    return left + (node->colour == 0 ? 1 : 0);
}

// The sentinel is shared by the whole tree, so an insert or erase must leave it black and its own
// parent.
template <class Map>
void ExpectValidTree(const Map& map)
{
    EXPECT_EQ(map.Root()->colour, 0);
    BlackHeight(map, map.Root(), map.Nil());
    const auto* nil = map.Nil();
    EXPECT_EQ(nil->colour, 0);
    EXPECT_EQ(nil->parent, nil);
}

TEST(TreeMap, KeepsOrderAndRulesThroughRandomInsertsAndErases)
{
    CountedHooks hooks;
    TreeMap<> map;
    std::map<uint32_t, uint32_t> model;
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        // Only 500 possible keys over 3000 rounds make duplicate inserts and erases of absent keys
        // common.
        uint32_t key = random() % 500;
        if (random() % 3 != 0) {
            bool inserted = map.InsertUnique(key, key * 2).inserted;
            // emplace keeps the old entry on a duplicate key, so its flag must agree with
            // InsertUnique's.
            EXPECT_EQ(inserted, model.emplace(key, key * 2).second);
        } else {
            auto it = map.Find(key);
            // For an absent key Find gives End(), and erasing that must change nothing and return
            // End(); otherwise Erase returns the next key in order, as std::map does.
            auto next = map.Erase(it);
            auto modelIt = model.find(key);
            if (modelIt == model.end()) {
                EXPECT_TRUE(next == map.End());
            } else {
                modelIt = model.erase(modelIt);
                if (modelIt == model.end())
                    EXPECT_TRUE(next == map.End());
                else
                    EXPECT_EQ(next.GetKey(), modelIt->first);
            }
        }
        if (round % 100 == 0)
            ExpectValidTree(map);
    }
    ExpectValidTree(map);
    ASSERT_EQ(map.Count(), model.size());
    std::vector<uint32_t> keys, expected;
    for (auto it = map.Begin(); !(it == map.End()); it.Next())
        keys.push_back(it.GetKey());
    for (auto& [k, v] : model)
        expected.push_back(k);
    EXPECT_EQ(keys, expected);
    if (!model.empty()) {
        EXPECT_EQ(map.Begin().GetKey(), model.begin()->first);
        EXPECT_EQ(map.LastNode()->key, model.rbegin()->first);
    }
    // Backwards from the end gives the same keys reversed.
    std::vector<uint32_t> backwards;
    // End() steps back to the last node, and exactly Count() steps reach the first key without
    // going past it.
    auto it = map.End();
    for (size_t i = 0; i < map.Count(); ++i)
        backwards.push_back(it.Previous().GetKey());
    EXPECT_EQ(std::vector<uint32_t>(backwards.rbegin(), backwards.rend()), expected);

    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_TRUE(map.Begin() == map.End());
    // Checked while the map is still alive, so Clear itself must return every block taken from the
    // hooks.
    EXPECT_TRUE(AllocCounter::live.empty());
}

TEST(TreeMap, AscendingAndDescendingRunsStayBalanced)
{
    CountedHooks hooks;
    OrderedMap<> up, down;
    for (int32_t i = 0; i < 1024; ++i) {
        up.Insert(i, 0);
        // Negated keys arrive in descending order, so this tree grows at its left edge while the
        // other grows at its right.
        down.Insert(-i, 0);
    }
    ExpectValidTree(up);
    ExpectValidTree(down);
    EXPECT_EQ(up.Begin().GetKey(), 0);
    EXPECT_EQ(up.LastNode()->key, 1023);
    EXPECT_EQ(down.Begin().GetKey(), -1023);
    EXPECT_EQ(down.LastNode()->key, 0);
    // Erase from the front and the back: the cached ends follow.
    for (int i = 0; i < 500; ++i) {
        // Each pass drops one key at either end, so 500 passes leave 1024 - 1000 = 24 keys, 500 to
        // 523.
        up.Erase(up.Begin());
        auto last = up.End();
        last.Previous();
        up.Erase(last);
    }
    ExpectValidTree(up);
    EXPECT_EQ(up.Count(), 24u);
    EXPECT_EQ(up.Begin().GetKey(), 500);
    EXPECT_EQ(up.LastNode()->key, 523);
}

TEST(TreeMap, SignedAndUnsignedKeysOrderDifferently)
{
    OrderedMap<> ordered;
    TreeMap<> tree;
    // The same bits are the smallest int32_t but 2147483648 as uint32_t, so this key sorts before
    // 1 in the signed map and after it in the unsigned one.
    ordered.Insert(int32_t(0x80000000u), 1);
    ordered.Insert(1, 2);
    tree.Insert(0x80000000u, 1);
    tree.Insert(1, 2);
    EXPECT_EQ(uint32_t(ordered.Begin().GetKey()), 0x80000000u);
    EXPECT_EQ(tree.Begin().GetKey(), 1u);
}

TEST(TreeMap, InsertUniqueKeepsTheExistingNode)
{
    OrderedMap<> map;
    auto first = map.InsertUnique(5, 50);
    EXPECT_TRUE(first.inserted);
    auto again = map.InsertUnique(5, 99);
    EXPECT_FALSE(again.inserted);
    EXPECT_TRUE(again.iterator == first.iterator);
    EXPECT_EQ(again.iterator.GetValue(), 50u);
    EXPECT_EQ(map.Count(), 1u);

    // A missing key is created with value 0, so adding 3 gives 3; the second lookup finds that
    // node and the count stays at 2.
    map[7] += 3;
    EXPECT_EQ(map[7], 3u);
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_FALSE(map.FindInsertPosition(6).found);
    EXPECT_TRUE(map.Find(6) == map.End());
}

TEST(TreeMap, IteratorsAroundOneNode)
{
    TreeMap<> map;
    EXPECT_TRUE(map.Erase(map.End()) == map.End());
    EXPECT_FALSE(map.FindInsertPosition(3).found);
    EXPECT_TRUE(map.FindInsertPosition(3).iterator == map.End());
    map.Insert(3, 30);
    auto it = map.End();
    it.Previous();
    EXPECT_EQ(it.GetKey(), 3u);
    // Stepping forward from the last node must land on End() again.
    it.Next();
    EXPECT_TRUE(it == map.End());
    EXPECT_TRUE(map.Erase(map.End()) == map.End());
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_TRUE(map.Erase(map.Begin()) == map.End());
    EXPECT_TRUE(map.Begin() == map.End());
}

} // namespace
