// The safe pointer in which the resource manager and the storages hand out resources.
// Converting to and from a SafePointer of the same type only shares the group.
#pragma once

#include "framework/SafePointer.h"

namespace qorv
{

template <class T> class ResourcePointer : public SafePointer<T>
{
public:
    ResourcePointer() = default;
    explicit ResourcePointer(T* target) : SafePointer<T>(target) {}
    ResourcePointer(const ResourcePointer&) = default;
    ResourcePointer(const SafePointer<T>& ptr) : SafePointer<T>(ptr) {}
    template <class U> ResourcePointer(const SafePointer<U>& ptr) : SafePointer<T>(ptr) {}
    ResourcePointer& operator=(const ResourcePointer&) = default;
};

} // namespace qorv
