/*
 * Keeps key and value nodes in a balanced search tree in which one sentinel inside the map, m_nil,
 * stands for a missing child, the root's parent and the end position. InsertUnique looks the key
 * up, hangs a red node and lets InsertFixup rebalance; Erase unhooks a node through Transplant and
 * calls EraseFixup when a black one is lost. Both keep m_first and m_last current, so Begin and
 * stepping back from the end need no descent. Nodes are relinked rather than copied, so iterators
 * to other elements survive inserts and erases.
 */
#pragma once
// Red-black tree keyed by a 32-bit integer. TreeMap compares keys unsigned,
// OrderedMap (OrderedMap.h) signed; both share TreeMapBase. Nodes come from the
// container hooks.
#include <cstddef>
#include <cstdint>
#include <new>

#include "Engine/Core/Containers/ContainerAllocHooks.h"

template <class Key, class Value>
struct TreeMapNode {
    TreeMapNode* left;
    TreeMapNode* right;
    TreeMapNode* parent;
    Key key;
    Value value;
    int32_t colour;  // 1 red, 0 black
};

template <class Key, class Value>
class TreeMapBase;

// Walks the nodes in key order through their parent links, with no stack. It is valid until its
// own node is erased or the map is cleared.
template <class Key, class Value>
class TreeMapIterator {
public:
    using Node = TreeMapNode<Key, Value>;
    using Map = TreeMapBase<Key, Value>;

    // IsEnd and both steps go through m_map, so a default iterator must be assigned before they
    // are used.
    TreeMapIterator() = default;
    TreeMapIterator(Node* node, const Map* map) : m_node(node), m_map(map) {}

    Node* GetNode() const { return m_node; }
    Key GetKey() const { return m_node->key; }
    Value& GetValue() const { return m_node->value; }
    bool IsEnd() const { return m_node == m_map->Nil(); }

    // In-order successor; the end after the last node.
    TreeMapIterator& Next()
    {
        const Node* nil = m_map->Nil();
        if (m_node == nil)
            return *this;
        if (m_node->right != nil) {
            m_node = m_node->right;
            while (m_node->left != nil)
                m_node = m_node->left;
            return *this;
        }
        Node* parent = m_node->parent;
        // Climbs while coming from the right, since those ancestors have smaller keys. With 20 at
        // the root above 10 and 30, Next from 30 climbs to 20, finds m_nil above it and so becomes
        // the end.
        while (parent != nil && m_node == parent->right) {
            m_node = parent;
            parent = parent->parent;
        }
        m_node = parent;
        return *this;
    }

    // In-order predecessor; from the end, the last node.
    TreeMapIterator& Previous()
    {
        const Node* nil = m_map->Nil();
        if (m_node == nil) {
            m_node = m_map->LastNode();
            return *this;
        }
        if (m_node->left != nil) {
            m_node = m_node->left;
            while (m_node->right != nil)
                m_node = m_node->right;
            return *this;
        }
        Node* parent = m_node->parent;
        // The mirror climb: from the first node it runs past the root and also gives the end.
        while (parent != nil && m_node == parent->left) {
            m_node = parent;
            parent = parent->parent;
        }
        m_node = parent;
        return *this;
    }

    TreeMapIterator& operator++() { return Next(); }
    // The node is handed out writable, but changing its key, colour or links would break the tree.
    Node& operator*() const { return *m_node; }
    Node* operator->() const { return m_node; }
    bool operator==(const TreeMapIterator& other) const { return m_node == other.m_node; }

private:
    Node* m_node = nullptr;
    const Map* m_map = nullptr;
};

// Rules that hold between calls: the root is black, a red node has no red child, and all paths
// from a node down to the sentinel pass the same number of black nodes. In an empty map m_root,
// m_first and m_last all point at m_nil.
template <class Key, class Value>
class TreeMapBase {
public:
    using Node = TreeMapNode<Key, Value>;
    using Iterator = TreeMapIterator<Key, Value>;
    struct InsertResult {
        Iterator iterator;
        bool inserted;
    };
    struct FindResult {
        Iterator iterator;
        bool found;
    };

    TreeMapBase()
    {
        m_nil.left = m_nil.right = nullptr;
        m_nil.parent = &m_nil;
        // A black sentinel lets the fix-ups read the colour of a missing uncle or nephew without a
        // null check.
        m_nil.colour = 0;
        m_root = m_first = m_last = &m_nil;
    }
    // Nodes hold the address of this map's own m_nil, so copied members would refer to the other
    // map's sentinel and nodes.
    TreeMapBase(const TreeMapBase&) = delete;
    TreeMapBase& operator=(const TreeMapBase&) = delete;
    ~TreeMapBase() { Clear(); }

    size_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    Iterator Begin() const { return Iterator(m_first, this); }
    Iterator End() const { return Iterator(const_cast<Node*>(&m_nil), this); }
    Iterator begin() const { return Begin(); }
    Iterator end() const { return End(); }

    const Node* Nil() const { return &m_nil; }
    Node* Root() const { return m_root; }
    Node* LastNode() const { return m_last; }

    // With the key present: its node, found. Otherwise the node that would be
    // the parent of a new node (the end for an empty tree), not found.
    FindResult FindInsertPosition(Key key) const
    {
        if (m_count == 0)
            return {End(), false};
        Node* node = m_root;
        for (;;) {
            if (key == node->key)
                return {Iterator(node, this), true};
            // With 10 at the root and 20 on its right, key 15 goes right, then finds no left child
            // under 20, so 20 is returned as the parent.
            Node* child = key < node->key ? node->left : node->right;
            if (child == &m_nil)
                return {Iterator(node, this), false};
            node = child;
        }
    }

    Iterator Find(Key key) const
    {
        // One comparison per level, equality checked once at the end.
        Node* node = m_root;
        // The candidate is the smallest key seen so far that is not below the wanted one. With 20
        // above 10 and 30, Find(15) ends with candidate 20, and the last test rejects it because
        // 15 < 20.
        Node* candidate = const_cast<Node*>(&m_nil);
        while (node != &m_nil) {
            if (node->key < key) {
                node = node->right;
            } else {
                candidate = node;
                node = node->left;
            }
        }
        if (candidate != &m_nil && !(key < candidate->key))
            return Iterator(candidate, this);
        return End();
    }

    // A key already present keeps its old value; the result then has inserted false and points at
    // the existing node.
    InsertResult InsertUnique(Key key, const Value& value)
    {
        FindResult position = FindInsertPosition(key);
        if (position.found)
            return {position.iterator, false};
        ++m_count;
        Node* parent = position.iterator.GetNode();
        // A new node is red, which leaves the black counts unchanged; the one rule it can break
        // among non-root nodes is a red child under a red parent.
        Node* node = new (ContainerAlloc(sizeof(Node))) Node{&m_nil, &m_nil, parent, key, value, 1};
        if (parent == &m_nil) {
            node->parent = &m_nil;
            m_root = m_first = m_last = node;
        } else {
            if (key < parent->key) {
                parent->left = node;
                // Only a left child of the first node can become the new smallest key.
                if (parent == m_first)
                    m_first = node;
            } else {
                parent->right = node;
            }
            if (m_last->key < key)
                m_last = node;
        }
        InsertFixup(node);
        return {Iterator(node, this), true};
    }

    // The caller cannot tell from the result whether value was stored or an older one was kept.
    Iterator Insert(Key key, const Value& value) { return InsertUnique(key, value).iterator; }

    // The key's value, inserted as 0 when missing.
    Value& operator[](Key key) { return InsertUnique(key, Value()).iterator.GetValue(); }

    // Returns the iterator of the node after the erased one.
    Iterator Erase(Iterator position)
    {
        Node* z = position.GetNode();
        if (!z || z == &m_nil || m_count == 0)
            return End();
        // Both neighbours are found while z's links are still intact. Erasing the only node gives
        // the sentinel for each.
        Iterator following = position;
        following.Next();
        if (z == m_first)
            m_first = following.GetNode();
        if (z == m_last) {
            Iterator preceding = position;
            preceding.Previous();
            m_last = preceding.GetNode();
        }

        Node* y = z;
        int32_t removedColour = y->colour;
        Node* x;
        if (z->left == &m_nil) {
            x = z->right;
            Transplant(z, z->right);
        } else if (z->right == &m_nil) {
            x = z->left;
            Transplant(z, z->left);
        } else {
            y = z->right;
            while (y->left != &m_nil)
                y = y->left;
            // With two children, z's successor y takes over z's place and colour, so the colour
            // that goes missing is the one at y's old place.
            removedColour = y->colour;
            x = y->right;
            if (y->parent == z) {
                x->parent = y;  // may be the sentinel: the fix-up walks up from it
            } else {
                // y is leftmost in its subtree and has no left child, so its right child can
                // simply replace it.
                Transplant(y, y->right);
                y->right = z->right;
                y->right->parent = y;
            }
            Transplant(z, y);
            y->left = z->left;
            y->left->parent = y;
            y->colour = z->colour;
        }
        if (removedColour == 0)
            EraseFixup(x);
        // The sentinel served as a scratch parent; put it back.
        m_nil.parent = &m_nil;
        m_nil.left = m_nil.right = nullptr;
        m_nil.colour = 0;

        // The erased position is dead from here on; following still points at a live node or the
        // end.
        z->~Node();
        ContainerFree(z);
        --m_count;
        if (m_count == 0)
            m_root = m_first = m_last = &m_nil;
        return following;
    }

    // Frees every node; the tree is empty afterwards.
    void Clear()
    {
        FreeSubtree(m_root);
        m_root = m_first = m_last = &m_nil;
        m_count = 0;
    }

protected:
    void FreeSubtree(Node* node)
    {
        // Down the left spine recursively, along the right iteratively.
        while (node != &m_nil) {
            FreeSubtree(node->left);
            // Read before the node is freed, as its links go with it.
            Node* right = node->right;
            node->~Node();
            ContainerFree(node);
            node = right;
        }
    }

    // Lifts x's right child into x's place without changing the key order. That child must be a
    // real node, not the sentinel.
    void RotateLeft(Node* x)
    {
        Node* y = x->right;
        x->right = y->left;
        // The sentinel's parent is left alone, because Erase may be using it as scratch.
        if (y->left != &m_nil)
            y->left->parent = x;
        y->parent = x->parent;
        if (x->parent == &m_nil)
            m_root = y;
        else if (x == x->parent->left)
            x->parent->left = y;
        else
            x->parent->right = y;
        y->left = x;
        x->parent = y;
    }

    void RotateRight(Node* x)
    {
        Node* y = x->left;
        x->left = y->right;
        if (y->right != &m_nil)
            y->right->parent = x;
        y->parent = x->parent;
        if (x->parent == &m_nil)
            m_root = y;
        else if (x == x->parent->right)
            x->parent->right = y;
        else
            x->parent->left = y;
        y->right = x;
        x->parent = y;
    }

    // Repairs a red node under a red parent, working upward. A red parent is never the root, so a
    // real grandparent exists. Inserting 10, 20, 30 puts red 30 under red 20; 20 turns black, 10
    // red, and the left rotation makes 20 the root.
    void InsertFixup(Node* x)
    {
        while (x != m_root && x->parent->colour == 1) {
            Node* parent = x->parent;
            Node* grandparent = parent->parent;
            if (parent == grandparent->left) {
                Node* uncle = grandparent->right;
                // A red uncle allows a pure recolouring, which may move the clash two levels up.
                if (uncle->colour == 1) {
                    parent->colour = uncle->colour = 0;
                    grandparent->colour = 1;
                    x = grandparent;
                    continue;
                }
                // An inner grandchild is first turned into an outer one, so that a single rotation
                // of the grandparent finishes the job. After the turn the former child is the
                // parent.
                if (x == parent->right) {
                    x = parent;
                    RotateLeft(x);
                    parent = x->parent;
                }
                parent->colour = 0;
                grandparent->colour = 1;
                RotateRight(grandparent);
            } else {
                Node* uncle = grandparent->left;
                if (uncle->colour == 1) {
                    parent->colour = uncle->colour = 0;
                    grandparent->colour = 1;
                    x = grandparent;
                    continue;
                }
                if (x == parent->left) {
                    x = parent;
                    RotateRight(x);
                    parent = x->parent;
                }
                parent->colour = 0;
                grandparent->colour = 1;
                RotateLeft(grandparent);
            }
        }
        // Recolouring can reach the root, and a first node arrives red.
        m_root->colour = 0;
    }

    // Hangs v where u was. u's own child links are untouched, so the caller must carry them over.
    void Transplant(Node* u, Node* v)
    {
        if (u->parent == &m_nil)
            m_root = v;
        else if (u == u->parent->left)
            u->parent->left = v;
        else
            u->parent->right = v;
        // Set even when v is the sentinel, since EraseFixup finds its way up from x->parent.
        v->parent = u->parent;
    }

    // Paths through x are one black node short. The loop moves that shortage up or settles it by
    // rotation. With black 10 and 30 under black 20, erasing 10 turns 30 red and moves x to 20,
    // the root, where the loop stops.
    void EraseFixup(Node* x)
    {
        while (x != m_root && x->colour == 0) {
            Node* parent = x->parent;
            if (x == parent->left) {
                Node* sibling = parent->right;
                // A red sibling is rotated above the parent, which gives x a black sibling for the
                // cases below.
                if (sibling->colour == 1) {
                    sibling->colour = 0;
                    parent->colour = 1;
                    RotateLeft(parent);
                    sibling = parent->right;
                }
                if (sibling->left->colour == 0 && sibling->right->colour == 0) {
                    // Reddening the sibling makes its side equally short, so the shortage now
                    // belongs to the parent.
                    sibling->colour = 1;
                    x = parent;
                } else {
                    // The final rotation needs the sibling's outer child red, so a red inner child
                    // is turned outward first.
                    if (sibling->right->colour == 0) {
                        sibling->left->colour = 0;
                        sibling->colour = 1;
                        RotateRight(sibling);
                        sibling = parent->right;
                    }
                    sibling->colour = parent->colour;
                    parent->colour = 0;
                    sibling->right->colour = 0;
                    RotateLeft(parent);
                    // The shortage is settled; moving x to the root ends the loop.
                    x = m_root;
                }
            } else {
                // The same cases with left and right exchanged.
                Node* sibling = parent->left;
                if (sibling->colour == 1) {
                    sibling->colour = 0;
                    parent->colour = 1;
                    RotateRight(parent);
                    sibling = parent->left;
                }
                if (sibling->right->colour == 0 && sibling->left->colour == 0) {
                    sibling->colour = 1;
                    x = parent;
                } else {
                    if (sibling->left->colour == 0) {
                        sibling->right->colour = 0;
                        sibling->colour = 1;
                        RotateLeft(sibling);
                        sibling = parent->left;
                    }
                    sibling->colour = parent->colour;
                    parent->colour = 0;
                    sibling->left->colour = 0;
                    RotateRight(parent);
                    x = m_root;
                }
            }
        }
        // A red x that ended the loop makes up the missing black by turning black.
        x->colour = 0;
    }

    Node* m_root;
    Node m_nil{};
    Node* m_first;
    Node* m_last;
    size_t m_count = 0;
};

// Keys compared as unsigned 32-bit integers.
template <class Value = uint32_t>
class TreeMap : public TreeMapBase<uint32_t, Value> {};
