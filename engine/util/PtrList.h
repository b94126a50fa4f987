// The game's singly linked list of element pointers. Each node records whether the list
// owns its element; owned elements come from new and are deleted when their node goes.
// A list refilled every frame may keep the nodes it lets go of for its next appends, so
// that it allocates only while it grows past its largest count.
#pragma once

#include <cstdint>

template <class T> class PtrList
{
public:
    PtrList() = default;
    ~PtrList()
    {
        Clear();
        FreeSpareNodes();
    }
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    // New node at the tail; the first node of an empty list also becomes the cursor.
    bool Append(T* element, bool owned)
    {
        if (element == nullptr)
            return false;
        Node* node = NewNode(element, nullptr, owned);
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
        Node* node = NewNode(element, mHead, owned);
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

    // Unlinks the head node and gives its element, which is not deleted (an owned one passes
    // to the caller); null when the list is empty. A cursor on the head moves to its successor.
    T* TakeHead()
    {
        Node* node = mHead;
        if (node == nullptr)
            return nullptr;
        T* element = node->mElement;
        if (node == mCurrent)
            mCurrent = node->mNext;
        mHead = node->mNext;
        if (node == mTail)
            mTail = nullptr;
        --mCount;
        node->mOwned = false;
        Destroy(node);
        return element;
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

    // Moves the cursor to the head; its element, or null for an empty list.
    T* First()
    {
        mCurrent = mHead;
        return mCurrent != nullptr ? mCurrent->mElement : nullptr;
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

    // With keep set, nodes let go of (removed, cleared) wait for the next appends instead of
    // being freed; clearing keep frees the waiting ones.
    void KeepSpareNodes(bool keep)
    {
        mKeepSpare = keep;
        if (!keep)
            FreeSpareNodes();
    }

    // Sorts by before(a, b) ("a goes first"), stably except on ties: the list is split after
    // its (count / 2)-th node, both halves are sorted and merged, and of two equal elements
    // the one from the second half comes first. The cursor goes to the new head.
    template <typename Before> void MergeSort(Before before)
    {
        mHead = SortNodes(mHead, mCount, before);
        mTail = mHead;
        while (mTail != nullptr && mTail->mNext != nullptr)
            mTail = mTail->mNext;
        mCurrent = mHead;
    }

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

    // Calls visit with every element, in order, without moving the cursor; visit must not
    // change the list.
    template <typename Visit> void ForEach(Visit visit) const
    {
        for (const Node* node = mHead; node != nullptr; node = node->mNext)
            visit(*node->mElement);
    }

private:
    struct Node
    {
        T* mElement;
        Node* mNext;
        bool mOwned;
    };

    Node* NewNode(T* element, Node* next, bool owned)
    {
        if (mSpare == nullptr)
            return new Node{element, next, owned};
        Node* node = mSpare;
        mSpare = node->mNext;
        *node = Node{element, next, owned};
        return node;
    }

    void Destroy(Node* node)
    {
        if (node->mOwned)
            delete node->mElement;
        if (!mKeepSpare)
        {
            delete node;
            return;
        }
        node->mElement = nullptr;
        node->mNext = mSpare;
        mSpare = node;
    }

    void FreeSpareNodes()
    {
        while (mSpare != nullptr)
        {
            Node* next = mSpare->mNext;
            delete mSpare;
            mSpare = next;
        }
    }

    // The count nodes from head sorted; the last one's link is null.
    template <typename Before> static Node* SortNodes(Node* head, int32_t count, Before& before)
    {
        if (count < 2)
        {
            if (head != nullptr)
                head->mNext = nullptr;
            return head;
        }
        const int32_t firstCount = count / 2;
        Node* second = head;
        for (int32_t i = 0; i < firstCount; ++i)
            second = second->mNext;
        Node* a = SortNodes(head, firstCount, before);
        Node* b = SortNodes(second, count - firstCount, before);
        Node start{nullptr, nullptr, false};
        Node* last = &start;
        while (a != nullptr && b != nullptr)
        {
            // An element of the first half goes first only when it is strictly before.
            Node*& taken = before(*a->mElement, *b->mElement) ? a : b;
            last->mNext = taken;
            last = taken;
            taken = taken->mNext;
        }
        last->mNext = a != nullptr ? a : b;
        return start.mNext;
    }

    Node* mHead = nullptr;
    Node* mTail = nullptr;
    Node* mCurrent = nullptr;
    int32_t mCount = 0;
    Node* mSpare = nullptr;
    bool mKeepSpare = false;
};
