// One resource in the dependency tree, with the resources read while it was being read.
#pragma once

#include <string>
#include <vector>

namespace qorv
{

struct DependencyNode
{
    // In the order they were read; a resource read twice inside this one appears twice.
    std::vector<DependencyNode*> children;
    // The resource's id text; empty for the root.
    std::string name;
};

} // namespace qorv
