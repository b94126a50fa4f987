// A storage of files.
#pragma once

#include "framework/InStorage.h"

namespace qorv
{

class InFileStorage : public InStorage
{
public:
    virtual ResourcePointer<InFileStorage> openSubFileStorage(const std::string& name) = 0;
};

} // namespace qorv
