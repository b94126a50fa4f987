// The one object shared by every pointer of a group: it counts the pointers and holds
// the group's target, so that every copy sees a target bound later and none dangles.
// The count is atomic: copies of one group may be taken and dropped on several threads at
// once (the resource manager hands out its registered resources to every thread). Binding
// a target is not synchronised by the proxy; whoever binds holds its own lock.
#pragma once

#include <atomic>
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

    void addReference() { m_referenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one hands the target its onProxyReleased and deletes
    // the proxy, so nothing may touch the proxy after this call unless other references remain.
    void release();
    // Detaches the current target (without destroying it) and binds the new one, if any.
    void setPointer(SafePointerTargetInterface* target);
    SafePointerTargetInterface* targetPointer() const { return m_pointer.load(std::memory_order_acquire); }
    int32_t getReferenceCount() const { return m_referenceCount.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> m_referenceCount{0};
    // Keeps the proxy alive past a zero reference count while non-zero; nothing raises it yet.
    int32_t m_weakReferenceCount = 0;
    std::atomic<SafePointerTargetInterface*> m_pointer{nullptr};
};

} // namespace qorv
