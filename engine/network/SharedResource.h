// A value guarded by its own mutex, shared between two threads: a thread checks the value out
// (waits for the mutex and gets the value's address), works on it and checks it back in.
// The check-out waits without limit.
#pragma once

#include "framework/DialogAssert.h"

#include <memory>
#include <mutex>

template <typename T> class SharedResource
{
public:
    SharedResource() = default;
    SharedResource(const SharedResource&) = delete;
    SharedResource& operator=(const SharedResource&) = delete;

    // Creates the mutex; a second call reports and replaces the first mutex.
    bool Init()
    {
        if (mInitted)
        {
            DIALOG_ASSERT((!mInitted) && "Shared Resource should be initted only once.");
            mMutex.reset();
        }
        mMutex = std::make_unique<std::timed_mutex>();
        mInitted = true;
        return mInitted;
    }

    // The value's address, owning the mutex until CheckIn; null without a mutex.
    T* CheckOut()
    {
        DIALOG_ASSERT(mInitted);
        if (mMutex == nullptr)
            return nullptr;
        mMutex->lock();
        return &mValue;
    }

    bool CheckIn()
    {
        DIALOG_ASSERT(mInitted);
        if (mMutex == nullptr)
            return false;
        mMutex->unlock();
        return true;
    }

    bool IsInitted() const { return mInitted; }

private:
    T mValue{};
    std::unique_ptr<std::timed_mutex> mMutex;
    bool mInitted = false;
};
