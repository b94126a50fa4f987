// A value guarded by its own mutex, shared between two threads: a thread checks the value out
// (waits for the mutex and gets the value's address), works on it and checks it back in. The
// mutex is made at construction. It is recursive: its holder may check the value out again and
// then checks it in as often. A holder whose thread ended without checking in leaves the value
// to the next check-out, as that thread left it.
//
// The plain check-out waits without limit; a caller that must not block passes a time-out of
// its own and skips its work when the check-out gives null.
#pragma once

#include "framework/DialogAssert.h"
#include "platform/RecursiveMutex.h"

#include <concepts>
#include <cstdint>
#include <utility>

template <typename T> class SharedResource
{
public:
    SharedResource() { Init(); }
    // The value made from the owner's arguments.
    template <typename... Args>
    requires(sizeof...(Args) > 0 &&
             std::constructible_from<T, Args&&...>) explicit SharedResource(Args&&... args)
        : mValue(std::forward<Args>(args)...)
    {
        Init();
    }
    SharedResource(const SharedResource&) = delete;
    SharedResource& operator=(const SharedResource&) = delete;

    // Makes the mutex. A second call is a fault of its caller: it reports, and when carried on
    // replaces the mutex with a new one.
    bool Init()
    {
        if (mInitted)
        {
            DIALOG_ASSERT_TEXT(!mInitted,
                               "( !mInitted ) && \"Shared Resource should be initted only once.\"");
            mMutex.Close();
            mInitted = false;
        }
        mInitted = mMutex.Create();
        if (!mInitted)
            DIALOG_ASSERT_TEXT(mInitted, "!\"Shared Resource Mutex Creation Failure.\"");
        return mInitted;
    }

    // The value's address, held until CheckIn; null when there is no mutex.
    T* CheckOut()
    {
        DIALOG_ASSERT(mInitted);
        return Take(mMutex.Wait(mTimeout));
    }

    // The same, null once `milliseconds` passed without the mutex.
    T* CheckOut(uint32_t milliseconds) { return Take(mMutex.Wait(milliseconds)); }

    // A copy of the value, taken under the lock; fallback when there is no mutex.
    T Read(const T& fallback)
    {
        const T* value = CheckOut();
        if (value == nullptr)
            return fallback;
        T copy = *value;
        CheckIn();
        return copy;
    }

    // Replaces the value under the lock; false when there is no mutex.
    bool Write(const T& value)
    {
        T* stored = CheckOut();
        if (stored == nullptr)
            return false;
        *stored = value;
        CheckIn();
        return true;
    }

    // Lets go of one check-out; false when there is no mutex or this thread held none.
    bool CheckIn()
    {
        DIALOG_ASSERT(mInitted);
        if (!mMutex.IsCreated())
            return false;
        const bool released = mMutex.Release();
        if (!released)
            DIALOG_ASSERT_TEXT(released, "( ret != 0 ) && \"Failure on Shared Resource Mutex Release.\"");
        return released;
    }

    bool IsInitted() const { return mInitted; }

private:
    // An abandoned mutex counts as acquired.
    T* Take(platform::MutexWait wait)
    {
        return wait == platform::MutexWait::Acquired || wait == platform::MutexWait::Abandoned ? &mValue
                                                                                               : nullptr;
    }

    T mValue{};
    platform::RecursiveMutex mMutex;
    // Every resource waits without limit on a plain check-out.
    const uint32_t mTimeout = platform::kWaitForever;
    bool mInitted = false;
};
