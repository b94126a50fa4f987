// A text picture of a DataTree's nodes, for comparing trees in tests.
#pragma once

#include "engine/util/DataNode.h"

#include <cstdint>
#include <string>

namespace test
{

// "Name=Value{child;child}" for node's children in order; a node without value shows its
// name only.
inline std::string DumpChildren(const DataNode* node)
{
    std::string out;
    const int32_t count = node->CountChildren();
    for (int32_t i = 0; i < count; ++i)
    {
        const DataNode* child = node->GetChild(i);
        if (i > 0)
            out += ";";
        out += child->GetName();
        if (*child->GetValue() != '\0')
            out += std::string("=") + child->GetValue();
        if (child->CountChildren() > 0)
            out += "{" + DumpChildren(child) + "}";
    }
    return out;
}

} // namespace test
