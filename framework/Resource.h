// The resource layer of an interface class T: class T : public Resource<T>.
#pragma once

#include "framework/ResourceObject.h"

namespace qorv
{

template <class T> class Resource : public ResourceObject
{
};

} // namespace qorv
