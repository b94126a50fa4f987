// The root of a family of pointable classes: pointers to T or to any class below it may
// refer to the family's objects.
#pragma once

#include "framework/SafePointerTargetInterface.h"

namespace qorv
{

template <class T> class SafePointerTarget : public SafePointerTargetInterface
{
};

} // namespace qorv
