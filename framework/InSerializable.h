// An object that reads its settings from an input serializer.
#pragma once

namespace qorv
{

class InSerializer;

class InSerializable
{
public:
    virtual ~InSerializable() = default;
    virtual void readFrom(InSerializer& in) = 0;
};

} // namespace qorv
