// A fixed array of N objects at fixed addresses, each built in place the first time it is
// asked for. An array of this kind in static storage is constant-initialized: its memory lies
// untouched (the system's zero pages, no cost to the start, nothing resident) until an
// element is built. Held in an object that is built at run time, its constructor writes only
// the built-flags, not the elements' room. The invariant callers rely on: an element not
// built yet is in the state a new T has, so whatever reads an element may either build it or
// answer for it as for a new T.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qorv
{

template <typename T, int32_t N> class OnDemandArray
{
public:
    // Walks every element, building each it reaches (as a walk of a plain array sees them all).
    class Iterator
    {
    public:
        Iterator(OnDemandArray& array, int32_t index) : mArray(&array), mIndex(index) {}
        T& operator*() const { return (*mArray)[mIndex]; }
        Iterator& operator++()
        {
            ++mIndex;
            return *this;
        }
        bool operator==(const Iterator& other) const { return mIndex == other.mIndex; }

    private:
        OnDemandArray* mArray;
        int32_t mIndex;
    };

    constexpr OnDemandArray() {}
    ~OnDemandArray()
    {
        // Taken down as an array is: the last element first.
        for (int32_t index = N - 1; index >= 0; --index)
        {
            if (IsBuilt(index))
                std::destroy_at(Address(index));
        }
    }
    OnDemandArray(const OnDemandArray&) = delete;
    OnDemandArray& operator=(const OnDemandArray&) = delete;

    // Element index (0..N-1), built if it was not.
    T& operator[](int32_t index) { return IsBuilt(index) ? *Address(index) : Build(index); }
    bool IsBuilt(int32_t index) const { return mBuilt[index].load(std::memory_order_acquire); }
    // Element index if built, else null (it is a new T): for what only looks, so builds none.
    T* IfBuilt(int32_t index) { return IsBuilt(index) ? Address(index) : nullptr; }
    // Where element index lives, built or not: for a pointer kept before the element is used.
    T* Address(int32_t index) { return reinterpret_cast<T*>(mRoom.bytes) + index; }
    // The index of an address in this array.
    int32_t IndexOf(const T* element) const
    {
        return static_cast<int32_t>(element - reinterpret_cast<const T*>(mRoom.bytes));
    }
    // Calls act on each built element, in order; the others are new already.
    template <typename Act> void ForEachBuilt(Act act)
    {
        for (int32_t index = 0; index < N; ++index)
        {
            if (IsBuilt(index))
                act(*Address(index));
        }
    }

    Iterator begin() { return {*this, 0}; }
    Iterator end() { return {*this, N}; }

private:
    T& Build(int32_t index)
    {
        const std::lock_guard<std::mutex> lock(mBuilding);
        if (!mBuilt[index].load(std::memory_order_relaxed))
        {
            std::construct_at(Address(index));
            mBuilt[index].store(true, std::memory_order_release);
        }
        return *Address(index);
    }

    // The elements' room, left as it lies: no member of the union is active, so that neither
    // constant initialization nor a constructor at run time writes it.
    union Room
    {
        constexpr Room() : none() {}
        struct
        {
        } none;
        alignas(T) unsigned char bytes[sizeof(T) * N];
    } mRoom;
    std::atomic<bool> mBuilt[N] = {};
    // Held while an element is built: one asked for on two threads at once is built once. Not
    // recursive: an element's constructor never asks its own array for another element.
    std::mutex mBuilding;
};

} // namespace qorv
