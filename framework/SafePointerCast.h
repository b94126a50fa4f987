// The checked conversion from any pointable object to T: the object's run-time type
// decides, and a target of an unrelated type is reported.
#pragma once

#include "framework/SafePointerTargetInterface.h"

#include <string>
#include <typeinfo>

namespace qorv
{

// The readable (demangled) name of a type.
std::string typeName(const std::type_info& type);

// Reports "Cannot cast from type '<from>' to '<to>' the types are not related!".
void reportUnrelatedCast(const std::type_info& from, const std::type_info& to);

// Null for a null target; null after the report when the target is not a T.
template <class T> T* safePointerCast(SafePointerTargetInterface* target)
{
    if (!target)
        return nullptr;
    if (T* result = dynamic_cast<T*>(target))
        return result;
    reportUnrelatedCast(typeid(target), typeid(T*));
    return nullptr;
}

} // namespace qorv
