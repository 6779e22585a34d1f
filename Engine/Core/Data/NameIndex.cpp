#include "Engine/Core/Data/NameIndex.h"

#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Text/TextCompare.h"

namespace {

// A node short of this many entries before a removal takes one from each
// subtree, so that nodes stay reasonably full.
constexpr int32_t kRefillBelow = 17;

} // namespace

NameIndex::NameIndex(KeyFunction key, uintptr_t user) : m_root(NewNode()), m_key(key), m_user(user) {}

NameIndex::~NameIndex()
{
    DeleteTree(m_root);
}

NameIndex::Node* NameIndex::NewNode()
{
    void* block = MemAlloc(sizeof(Node));
    if (!block)
        Fatal("Out of memory: name index node");
    Node* node = new (block) Node;
    node->last = -1;
    node->left = nullptr;
    node->right = nullptr;
    return node;
}

void NameIndex::DeleteTree(Node* node)
{
    if (!node)
        return;
    DeleteTree(node->left);
    DeleteTree(node->right);
    node->~Node();
    MemFree(node);
}

int NameIndex::Compare(const char* name, void* object) const
{
    const char* key = m_key(object, m_user);
    return CompareNoCase(name, key ? key : "");
}

NameIndex::SearchResult NameIndex::Search(const char* name)
{
    Node** link = &m_root;
    for (;;) {
        Node* node = *link;
        if (node->last < 0)
            return {link, 0, false};
        if (Compare(name, node->entries[0]) < 0) {
            if (!node->left)
                return {link, 0, false};
            link = &node->left;
            continue;
        }
        if (Compare(name, node->entries[node->last]) > 0) {
            if (!node->right)
                return {link, node->last + 1, false};
            link = &node->right;
            continue;
        }
        int32_t low = 0;
        int32_t high = node->last;
        while (low <= high) {
            int32_t mid = (low + high) / 2;
            int c = Compare(name, node->entries[mid]);
            if (c == 0)
                return {link, mid, true};
            if (c < 0)
                high = mid - 1;
            else
                low = mid + 1;
        }
        return {link, low, false};
    }
}

void** NameIndex::Insert(const char* name, int32_t* existed)
{
    if (!name)
        name = "";
    SearchResult at = Search(name);
    if (at.found) {
        if (existed)
            *existed = 1;
        return &(*at.link)->entries[at.index];
    }
    if (existed)
        *existed = 0;

    Node* node = *at.link;
    int32_t index = at.index;
    if (node->last >= kNodeEntries - 1) {
        // Split: the outer thirds go down into two new children, the middle
        // third stays.
        Node* left = NewNode();
        Node* right = NewNode();
        left->left = node->left;
        right->right = node->right;
        for (int32_t i = 0; i < 10; ++i) {
            left->entries[i] = node->entries[i];
            right->entries[i] = node->entries[20 + i];
        }
        for (int32_t i = 0; i < 10; ++i)
            node->entries[i] = node->entries[10 + i];
        left->last = right->last = node->last = 9;
        node->left = left;
        node->right = right;
        if (index <= 10) {
            node = left;
        } else if (index <= 20) {
            index -= 10;
        } else {
            node = right;
            index -= 20;
        }
    }
    for (int32_t i = node->last; i >= index; --i)
        node->entries[i + 1] = node->entries[i];
    ++node->last;
    node->entries[index] = nullptr;
    return &node->entries[index];
}

void** NameIndex::Find(const char* name)
{
    if (!name)
        name = "";
    SearchResult at = Search(name);
    return at.found ? &(*at.link)->entries[at.index] : nullptr;
}

void* NameIndex::Remove(const char* name)
{
    if (!name)
        name = "";
    SearchResult at = Search(name);
    if (!at.found)
        return nullptr;
    return TakeAt(at.link, at.index);
}

// Takes entry `index` out of the node hanging at `link`, refills the node
// from its subtrees when it ran low, and unhooks it when it ends up empty
// (the root stays).
void* NameIndex::TakeAt(Node** link, int32_t index)
{
    Node* node = *link;
    void* object = node->entries[index];
    int32_t countBefore = node->last + 1;
    for (int32_t i = index; i < node->last; ++i)
        node->entries[i] = node->entries[i + 1];
    --node->last;
    if (countBefore < kRefillBelow)
        Refill(node);
    if (node->last < 0 && link != &m_root) {
        *link = nullptr;
        DeleteTree(node);
    }
    return object;
}

void NameIndex::Refill(Node* node)
{
    if (node->left) {
        void* object = TakeLargest(&node->left);
        for (int32_t i = node->last; i >= 0; --i)
            node->entries[i + 1] = node->entries[i];
        node->entries[0] = object;
        ++node->last;
    }
    if (node->right) {
        void* object = TakeSmallest(&node->right);
        node->entries[++node->last] = object;
    }
}

void* NameIndex::TakeLargest(Node** link)
{
    while ((*link)->right)
        link = &(*link)->right;
    return TakeAt(link, (*link)->last);
}

void* NameIndex::TakeSmallest(Node** link)
{
    while ((*link)->left)
        link = &(*link)->left;
    return TakeAt(link, 0);
}
