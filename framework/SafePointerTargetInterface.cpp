#include "framework/SafePointerTargetInterface.h"

#include "framework/SafePointerProxy.h"

namespace qorv
{

void SafePointerTargetInterface::setSafePointerProxy(SafePointerProxy* proxy)
{
    m_safePointerProxy = proxy;
}

void SafePointerTargetInterface::onProxyReleased()
{
    // Cleared first, so that the destructor does not call back into the dying proxy.
    m_safePointerProxy = nullptr;
    delete this;
}

SafePointerTargetInterface::~SafePointerTargetInterface()
{
    if (m_safePointerProxy)
        m_safePointerProxy->setPointer(nullptr);
}

} // namespace qorv
