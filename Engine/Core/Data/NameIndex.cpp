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
    MemFree(m_path);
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
    // An object looked up by its own key (a removal) is found without
    // comparing the text.
    if (key == name)
        return 0;
    return CompareNoCase(name, key ? key : "");
}

// True when a walk from the root would pass through the step's node: the
// name lies strictly between its bounds (an equal name stops higher up).
bool NameIndex::Reaches(const char* name, const PathStep& step) const
{
    if (step.lower && Compare(name, step.lower->entries[step.lower->last]) <= 0)
        return false;
    return !step.upper || Compare(name, step.upper->entries[0]) < 0;
}

bool NameIndex::RecordStep(int32_t at, Node** link, Node* lower, Node* upper)
{
    if (at >= m_pathCapacity) {
        int32_t capacity = m_pathCapacity ? 2 * m_pathCapacity : 16;
        PathStep* grown = static_cast<PathStep*>(MemAlloc(sizeof(PathStep) * size_t(capacity)));
        if (!grown)
            return false;
        for (int32_t i = 0; i < m_pathLength; ++i)
            grown[i] = m_path[i];
        MemFree(m_path);
        m_path = grown;
        m_pathCapacity = capacity;
    }
    m_path[at] = {link, lower, upper};
    m_pathLength = at + 1;
    return true;
}

NameIndex::SearchResult NameIndex::Search(const char* name)
{
    Node** link = &m_root;
    Node* lower = nullptr;
    Node* upper = nullptr;
    int32_t depth = 0;
    if (m_pathLength > 0) {
        // The bounds narrow with depth, so the deepest step that holds the
        // name is found by halving; the root's step holds every name.
        int32_t best = m_pathLength - 1;
        if (!Reaches(name, m_path[best])) {
            int32_t low = 0;
            int32_t high = best - 1;
            while (low < high) {
                int32_t mid = (low + high + 1) / 2;
                if (Reaches(name, m_path[mid]))
                    low = mid;
                else
                    high = mid - 1;
            }
            best = low;
        }
        link = m_path[best].link;
        lower = m_path[best].lower;
        upper = m_path[best].upper;
        depth = best;
    }
    bool recording = true;
    for (;;) {
        if (recording && !RecordStep(depth, link, lower, upper)) {
            recording = false;
            m_pathLength = 0;
        }
        ++depth;
        Node* node = *link;
        if (node->last < 0)
            return {link, 0, false};
        int first = Compare(name, node->entries[0]);
        if (first < 0) {
            if (!node->left)
                return {link, 0, false};
            upper = node;
            link = &node->left;
            continue;
        }
        // Names are unique: a name equal to a bound is found there.
        if (first == 0)
            return {link, 0, true};
        int last = Compare(name, node->entries[node->last]);
        if (last > 0) {
            if (!node->right)
                return {link, node->last + 1, false};
            lower = node;
            link = &node->right;
            continue;
        }
        if (last == 0)
            return {link, node->last, true};
        int32_t low = 1;
        int32_t high = node->last - 1;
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

// True when the name is the entry of the last insertion or lies between
// it and the next entry of its node: no other node can hold such a name,
// so it is where a search would arrive.
bool NameIndex::NearLastInsert(const char* name, SearchResult* at) const
{
    if (!m_lastLink)
        return false;
    const Node* node = *m_lastLink;
    int32_t index = m_lastIndex;
    if (!node || index > node->last)
        return false;
    int c = Compare(name, node->entries[index]);
    if (c == 0) {
        *at = {m_lastLink, index, true};
        return true;
    }
    if (c < 0 || index == node->last)
        return false;
    c = Compare(name, node->entries[index + 1]);
    if (c > 0)
        return false;
    *at = {m_lastLink, index + 1, c == 0};
    return true;
}

void** NameIndex::Insert(const char* name, int32_t* existed)
{
    if (!name)
        name = "";
    SearchResult at;
    if (!NearLastInsert(name, &at))
        at = Search(name);
    m_lastLink = at.link;
    m_lastIndex = at.index;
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
            m_lastLink = &node->left;
            node = left;
        } else if (index <= 20) {
            index -= 10;
        } else {
            m_lastLink = &node->right;
            node = right;
            index -= 20;
        }
        m_lastIndex = index;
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
    // An object looked up by its own key text while it holds the slot of
    // the last insertion (the head of a chain of namesakes, most often) is
    // there: names are unique, so a search would arrive at that slot.
    if (m_lastLink) {
        Node* node = *m_lastLink;
        if (node && m_lastIndex <= node->last && m_key(node->entries[m_lastIndex], m_user) == name)
            return &node->entries[m_lastIndex];
    }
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
    // Taking entries out moves others between nodes and deletes nodes.
    m_pathLength = 0;
    m_lastLink = nullptr;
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
