// The typed reader that objects read their persistent state from.
#pragma once

namespace qorv
{

// The typed reads (strings, numbers, values, nested objects) come with the binary and
// XML serializers; until then an InSerializer reads nothing.
class InSerializer
{
public:
    virtual ~InSerializer() = default;
};

} // namespace qorv
