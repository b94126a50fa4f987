// A counted pointer: every copy shares one proxy, the last copy deletes the target, a
// target destroyed first leaves every copy null, and a group may be bound to its target
// after it was copied around. Copies of one group may be made and dropped on several
// threads at once; binding a target and reaching it are the caller's to synchronise.
#pragma once

#include "framework/DialogAssert.h"
#include "framework/SafePointerCast.h"
#include "framework/SafePointerInterface.h"
#include "framework/SafePointerProxy.h"

namespace qorv
{

template <class T> class SafePointer : public SafePointerInterface
{
public:
    // An empty group of one.
    SafePointer() : m_safePointerProxy(new SafePointerProxy) { m_safePointerProxy->addReference(); }

    // Puts a free object under the ownership of a new group.
    explicit SafePointer(T* target) : SafePointer() { setTarget(target); }

    SafePointer(const SafePointer& ptr) : m_safePointerProxy(ptr.m_safePointerProxy)
    {
        DIALOG_ASSERT(ptr.m_safePointerProxy);
        if (m_safePointerProxy)
            m_safePointerProxy->addReference();
    }

    // Up- and down-conversions alike: the target's run-time type is checked, then the
    // group is shared.
    template <class U> SafePointer(const SafePointer<U>& ptr) : m_safePointerProxy(ptr.m_safePointerProxy)
    {
        safePointerCast<T>(ptr.get());
        DIALOG_ASSERT(ptr.m_safePointerProxy);
        if (m_safePointerProxy)
            m_safePointerProxy->addReference();
    }

    // A pointer in the group that owns the object, so that an object can hand out pointers
    // to itself; an object that no group owns gives an empty group of one.
    static SafePointer toOwnedObject(SafePointerTargetInterface* object)
    {
        SafePointerProxy* proxy = object ? object->getSafePointerProxy() : nullptr;
        if (!proxy)
            return SafePointer();
        return SafePointer(proxy);
    }

    ~SafePointer() override
    {
        DIALOG_ASSERT(m_safePointerProxy);
        if (m_safePointerProxy)
            m_safePointerProxy->release();
    }

    // The source's group gains its reference before this one's loses its own, so
    // self-assignment keeps the count.
    SafePointer& operator=(const SafePointer& ptr)
    {
        DIALOG_ASSERT(ptr.m_safePointerProxy);
        DIALOG_ASSERT(m_safePointerProxy);
        if (ptr.m_safePointerProxy)
            ptr.m_safePointerProxy->addReference();
        if (m_safePointerProxy)
            m_safePointerProxy->release();
        m_safePointerProxy = ptr.m_safePointerProxy;
        return *this;
    }

    // Every pointer of the group sees the change; the old target is detached, not destroyed.
    void setTarget(T* target)
    {
        DIALOG_ASSERT(m_safePointerProxy);
        if (m_safePointerProxy)
            m_safePointerProxy->setPointer(target);
    }

    T* get() const
    {
        DIALOG_ASSERT(m_safePointerProxy);
        return m_safePointerProxy ? safePointerCast<T>(m_safePointerProxy->targetPointer()) : nullptr;
    }

    T* operator->() const
    {
        DIALOG_ASSERT(m_safePointerProxy);
        DIALOG_ASSERT(m_safePointerProxy->targetPointer());
        return get();
    }

    bool isValid() const
    {
        DIALOG_ASSERT(m_safePointerProxy);
        return m_safePointerProxy && m_safePointerProxy->targetPointer();
    }

private:
    template <class U> friend class SafePointer;

    explicit SafePointer(SafePointerProxy* proxy) : m_safePointerProxy(proxy)
    {
        safePointerCast<T>(proxy->targetPointer());
        m_safePointerProxy->addReference();
    }

    SafePointerProxy* m_safePointerProxy;
};

} // namespace qorv
