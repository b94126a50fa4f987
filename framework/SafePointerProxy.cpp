#include "framework/SafePointerProxy.h"

#include "framework/DialogAssert.h"
#include "framework/SafePointerTargetInterface.h"

namespace qorv
{

SafePointerProxy::~SafePointerProxy()
{
    DIALOG_ASSERT(m_referenceCount == 0);
    DIALOG_ASSERT(m_weakReferenceCount == 0);
    DIALOG_ASSERT(m_pointer == 0);
}

void SafePointerProxy::release()
{
    // The count before this release: exactly one thread sees 1 and ends the group, after
    // every other thread's work through the group (acquire and release).
    const int32_t before = m_referenceCount.fetch_sub(1, std::memory_order_acq_rel);
    DIALOG_ASSERT_TEXT(before > 0, "m_referenceCount > 0");
    if (before != 1)
        return;
    if (SafePointerTargetInterface* target = m_pointer.exchange(nullptr, std::memory_order_acq_rel))
        target->onProxyReleased();
    if (m_weakReferenceCount == 0)
        delete this;
}

void SafePointerProxy::setPointer(SafePointerTargetInterface* target)
{
    if (SafePointerTargetInterface* old = m_pointer.load(std::memory_order_acquire))
    {
        DIALOG_ASSERT_TEXT(old->getSafePointerProxy() == this, "m_pointer->getSafePointerProxy() == this");
        old->setSafePointerProxy(nullptr);
    }
    m_pointer.store(target, std::memory_order_release);
    if (!target)
        return;
    DIALOG_ASSERT_TEXT(target->getSafePointerProxy() == 0, "m_pointer->getSafePointerProxy() == 0");
    if (target->getSafePointerProxy())
    {
        // Taking an object that another group owns would let both groups delete it.
        m_pointer.store(nullptr, std::memory_order_release);
        return;
    }
    target->setSafePointerProxy(this);
}

} // namespace qorv
