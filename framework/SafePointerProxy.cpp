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
    DIALOG_ASSERT(m_referenceCount > 0);
    --m_referenceCount;
    if (m_referenceCount > 0)
        return;
    if (m_pointer)
    {
        SafePointerTargetInterface* target = m_pointer;
        m_pointer = nullptr;
        target->onProxyReleased();
    }
    if (m_weakReferenceCount == 0)
        delete this;
}

void SafePointerProxy::setPointer(SafePointerTargetInterface* target)
{
    if (m_pointer)
    {
        DIALOG_ASSERT(m_pointer->getSafePointerProxy() == this);
        m_pointer->setSafePointerProxy(nullptr);
    }
    m_pointer = target;
    if (!m_pointer)
        return;
    DIALOG_ASSERT(m_pointer->getSafePointerProxy() == 0);
    if (m_pointer->getSafePointerProxy())
    {
        // Taking an object that another group owns would let both groups delete it.
        m_pointer = nullptr;
        return;
    }
    m_pointer->setSafePointerProxy(this);
}

} // namespace qorv
