// The one object shared by every pointer of a group: it counts the pointers and holds
// the group's target, so that every copy sees a target bound later and none dangles.
#pragma once

#include <cstdint>

namespace qorv
{

class SafePointerTargetInterface;

class SafePointerProxy
{
public:
    SafePointerProxy() = default;
    virtual ~SafePointerProxy();
    SafePointerProxy(const SafePointerProxy&) = delete;
    SafePointerProxy& operator=(const SafePointerProxy&) = delete;

    void addReference() { ++m_referenceCount; }
    // Drops one reference; the last one hands the target its onProxyReleased and deletes
    // the proxy, so nothing may touch the proxy after this call unless other references remain.
    void release();
    // Detaches the current target (without destroying it) and binds the new one, if any.
    void setPointer(SafePointerTargetInterface* target);
    SafePointerTargetInterface* targetPointer() const { return m_pointer; }
    int32_t getReferenceCount() const { return m_referenceCount; }

private:
    int32_t m_referenceCount = 0;
    // Keeps the proxy alive past a zero reference count while non-zero; nothing raises it yet.
    int32_t m_weakReferenceCount = 0;
    SafePointerTargetInterface* m_pointer = nullptr;
};

} // namespace qorv
