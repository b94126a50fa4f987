// The base of every safe pointer.
#pragma once

namespace qorv
{

class SafePointerInterface
{
public:
    virtual ~SafePointerInterface() = default;
};

} // namespace qorv
