// A vector's allocator whose resize leaves the new elements unset: a mesh's reader sizes a
// section's streams and then writes every byte of them, so clearing them first is wasted.
#pragma once

#include <memory>
#include <new>
#include <utility>

template <typename T>
struct zelkUnsetAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = zelkUnsetAllocator<U>;
    };
    zelkUnsetAllocator() = default;
    template <typename U>
    zelkUnsetAllocator(const zelkUnsetAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
