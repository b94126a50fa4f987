// The base of every object a safe pointer can refer to. It knows the proxy of the group
// that owns it, so that destroying it first leaves that group empty instead of dangling.
#pragma once

namespace qorv
{

class SafePointerProxy;

class SafePointerTargetInterface
{
public:
    SafePointerTargetInterface() = default;
    // A copy is a new object: it starts without a group.
    SafePointerTargetInterface(const SafePointerTargetInterface&) {}
    SafePointerTargetInterface& operator=(const SafePointerTargetInterface&) { return *this; }

    virtual void setSafePointerProxy(SafePointerProxy* proxy);
    // Called by the proxy when the last pointer of the group goes: the group owned the
    // object, so the object is deleted.
    virtual void onProxyReleased();
    virtual ~SafePointerTargetInterface();

    SafePointerProxy* getSafePointerProxy() const { return m_safePointerProxy; }

private:
    SafePointerProxy* m_safePointerProxy = nullptr;
};

} // namespace qorv
