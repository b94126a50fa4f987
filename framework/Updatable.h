// The base of objects that an update set updates in turn.
#pragma once

#include "framework/ResourcePointer.h"

namespace qorv
{

// Only named: no update set exists yet, so the group below stays empty.
class UpdateSet;

class Updatable
{
public:
    virtual ~Updatable() = default;
    virtual void update() = 0;

private:
    ResourcePointer<UpdateSet> m_updateSet;
};

} // namespace qorv
