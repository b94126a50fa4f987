// A log target that is a resource: created by class name through the resource manager.
#pragma once

#include "framework/LogTargetInterface.h"
#include "framework/Resource.h"

namespace qorv
{

class LogTarget : public LogTargetInterface, public Resource<LogTarget>
{
};

} // namespace qorv
