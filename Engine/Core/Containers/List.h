/*
 * Keeps elements in separate nodes on a ring that closes through the list object's own m_head, so
 * insertion and removal need no special case at either end. Both pushes go through InsertBefore,
 * while Remove and Clear go through RemoveNode, which keeps m_count in step with the ring. Nodes
 * stay at their address until removed, so iterators to other elements survive changes.
 */
#pragma once
// Owning circular doubly linked list with a count. The list object is the
// sentinel; nodes come from the container hooks.
#include <cstddef>
#include <new>

#include "Engine/Core/Containers/ContainerAllocHooks.h"

template <class T>
class List {
public:
    struct Link {
        Link* next;
        Link* prev;
    };
    struct Node : Link {
        T payload;
    };

    class Iterator {
    public:
        explicit Iterator(Link* link) : m_link(link) {}
        // Not valid on end(): the sentinel is a bare Link and has no payload.
        T& operator*() const { return static_cast<Node*>(m_link)->payload; }
        T* operator->() const { return &static_cast<Node*>(m_link)->payload; }
        Iterator& operator++()
        {
            m_link = m_link->next;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_link == other.m_link; }
        Node* GetNode() const { return static_cast<Node*>(m_link); }

    private:
        Link* m_link;
    };

    // An empty ring points at itself, which makes begin() equal end().
    List() { m_head.next = m_head.prev = &m_head; }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { Clear(); }

    size_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The count check keeps the sentinel from being cast to a Node.
    Node* First() { return m_count ? static_cast<Node*>(m_head.next) : nullptr; }
    Node* Last() { return m_count ? static_cast<Node*>(m_head.prev) : nullptr; }
    // The node after `node`, null at the end.
    Node* Next(Node* node) { return node->next == &m_head ? nullptr : static_cast<Node*>(node->next); }

    Iterator begin() { return Iterator(m_head.next); }
    Iterator end() { return Iterator(&m_head); }

    Node* PushBack(const T& payload) { return InsertBefore(&m_head, payload); }
    Node* PushFront(const T& payload) { return InsertBefore(m_head.next, payload); }

    // Unlinks the node and frees it.
    void RemoveNode(Node* node)
    {
        node->prev->next = node->next;
        node->next->prev = node->prev;
        --m_count;
        node->~Node();
        ContainerFree(node);
    }

    void Clear()
    {
        while (m_count != 0)
            RemoveNode(static_cast<Node*>(m_head.next));
    }

    // Removes the first node holding `payload`; nothing when there is none.
    void Remove(const T& payload)
    {
        for (Link* link = m_head.next; link != &m_head; link = link->next) {
            Node* node = static_cast<Node*>(link);
            if (node->payload == payload) {
                // The argument may refer to this node's own payload, so it must not be read after
                // this call.
                RemoveNode(node);
                return;
            }
        }
    }

private:
    Node* InsertBefore(Link* at, const T& payload)
    {
        // The old at->prev is needed here and on the next line, so at->prev is replaced last. With
        // at == &m_head the node becomes the last one.
        Node* node = new (ContainerAlloc(sizeof(Node))) Node{{at, at->prev}, payload};
        at->prev->next = node;
        at->prev = node;
        ++m_count;
        return node;
    }

    Link m_head;
    size_t m_count = 0;
};
