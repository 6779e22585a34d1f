#pragma once
// Objects kept in name order without holding their names: a key function
// gives each object's name. Nodes of up to 30 entries form a search tree in
// CompareNoCase order; the level's actor directory is built on it.
#include <cstdint>

class NameIndex {
public:
    using KeyFunction = const char* (*)(void* object, uintptr_t user);

    static constexpr int32_t kNodeEntries = 30;

    struct Node {
        void* entries[kNodeEntries];
        int32_t last;  // index of the last used entry, -1 when empty
        Node* left;
        Node* right;
    };

    NameIndex(KeyFunction key, uintptr_t user);
    ~NameIndex();
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    // The slot of the name: the existing one (existed = 1), or a new one in
    // order (existed = 0, holding null) that the caller fills at once.
    void** Insert(const char* name, int32_t* existed);
    // The slot that holds the object of that name, or null.
    void** Find(const char* name);
    // Takes the entry of that name out and returns its object (null if none).
    void* Remove(const char* name);

    const Node* Root() const { return m_root; }

private:
    struct SearchResult {
        Node** link;  // where the node hangs (the root's link for the root)
        int32_t index;
        bool found;
    };

    // One step of the last search: the link of the node it visited and the
    // nodes whose last and first entries bound the names that reach it
    // (null: no bound on that side).
    struct PathStep {
        Node** link;
        Node* lower;
        Node* upper;
    };

    SearchResult Search(const char* name);
    bool NearLastInsert(const char* name, SearchResult* at) const;
    bool Reaches(const char* name, const PathStep& step) const;
    bool RecordStep(int32_t at, Node** link, Node* lower, Node* upper);
    int Compare(const char* name, void* object) const;
    void* TakeAt(Node** link, int32_t index);
    void Refill(Node* node);
    void* TakeLargest(Node** link);
    void* TakeSmallest(Node** link);
    static Node* NewNode();
    static void DeleteTree(Node* node);

    Node* m_root;
    KeyFunction m_key;
    uintptr_t m_user;
    // The path of the last search, kept while no entry has been removed: a
    // search starts at its deepest node whose bounds hold the name, which
    // is where a walk from the root would arrive anyway.
    PathStep* m_path = nullptr;
    int32_t m_pathLength = 0;
    int32_t m_pathCapacity = 0;
    // The slot of the last insertion while no entry has been removed: names
    // are often inserted in order, each just after the one before.
    Node** m_lastLink = nullptr;
    int32_t m_lastIndex = 0;
};
