// The game's singly linked list of element pointers. Each node records whether the list
// owns its element; owned elements come from new and are deleted when their node goes.
#pragma once

#include <cstdint>

template <class T> class PtrList
{
public:
    PtrList() = default;
    ~PtrList() { Clear(); }
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    // New node at the tail; the first node of an empty list also becomes the cursor.
    bool Append(T* element, bool owned)
    {
        if (element == nullptr)
            return false;
        Node* node = new Node{element, nullptr, owned};
        if (mHead == nullptr)
        {
            mHead = node;
            mCurrent = node;
        }
        else
        {
            mTail->mNext = node;
        }
        mTail = node;
        ++mCount;
        return true;
    }

    // New node at the head; the first node of an empty list also becomes the cursor.
    bool Prepend(T* element, bool owned)
    {
        if (element == nullptr)
            return false;
        Node* node = new Node{element, mHead, owned};
        if (mHead == nullptr)
        {
            mTail = node;
            mCurrent = node;
        }
        mHead = node;
        ++mCount;
        return true;
    }

    // Unlinks the first node holding element. A cursor on it moves to the successor. An
    // owned element is deleted only when deleteElement is set.
    bool Remove(T* element, bool deleteElement)
    {
        if (element == nullptr)
            return false;
        Node* previous = nullptr;
        for (Node* node = mHead; node != nullptr; previous = node, node = node->mNext)
        {
            if (node->mElement != element)
                continue;
            if (node == mCurrent)
                mCurrent = node->mNext;
            if (previous != nullptr)
                previous->mNext = node->mNext;
            else
                mHead = node->mNext;
            if (node == mTail)
                mTail = previous;
            --mCount;
            if (!deleteElement)
                node->mOwned = false;
            Destroy(node);
            return true;
        }
        return false;
    }

    void Clear()
    {
        Node* node = mHead;
        while (node != nullptr)
        {
            Node* next = node->mNext;
            Destroy(node);
            node = next;
        }
        mHead = nullptr;
        mTail = nullptr;
        mCurrent = nullptr;
        mCount = 0;
    }

    // Advances the cursor; its element, or null past the end.
    T* Next()
    {
        if (mCurrent != nullptr)
            mCurrent = mCurrent->mNext;
        return mCurrent != nullptr ? mCurrent->mElement : nullptr;
    }

    // Moves the cursor to the node at index; out of range clears the cursor.
    T* GetAt(int32_t index)
    {
        if (index < 0 || index >= mCount)
        {
            mCurrent = nullptr;
            return nullptr;
        }
        mCurrent = mHead;
        for (int32_t i = 0; i < index && mCurrent != nullptr; ++i)
            mCurrent = mCurrent->mNext;
        return mCurrent != nullptr ? mCurrent->mElement : nullptr;
    }

    // The element at index without moving the cursor.
    T* PeekAt(int32_t index) const
    {
        if (index < 0 || index >= mCount)
            return nullptr;
        const Node* node = mHead;
        for (int32_t i = 0; i < index && node != nullptr; ++i)
            node = node->mNext;
        return node != nullptr ? node->mElement : nullptr;
    }

    int32_t Count() const { return mCount; }

    // The first element, in order, for which match holds; null when none does. One pass,
    // without moving the cursor (PeekAt in a loop walks the list once per element).
    template <typename Match> T* Find(Match match) const
    {
        for (const Node* node = mHead; node != nullptr; node = node->mNext)
        {
            if (match(*node->mElement))
                return node->mElement;
        }
        return nullptr;
    }

private:
    struct Node
    {
        T* mElement;
        Node* mNext;
        bool mOwned;
    };

    static void Destroy(Node* node)
    {
        if (node->mOwned)
            delete node->mElement;
        delete node;
    }

    Node* mHead = nullptr;
    Node* mTail = nullptr;
    Node* mCurrent = nullptr;
    int32_t mCount = 0;
};
