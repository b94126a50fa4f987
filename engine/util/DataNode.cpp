/*
 * Follows a node's sibling links to count its children or to pick one by position or name, so a
 * lookup costs time in proportion to the children passed.
 */
#include "engine/util/DataNode.h"

#include "platform/DataPath.h"

#include <cstring>

size_t DataNode::RoomSize() const
{
    // Has to match the size the room was taken with, since the store files returned rooms by size;
    // mValueOffset already counts the name's zero.
    return sizeof(DataNode) + mValueOffset + std::strlen(GetValue()) + 1;
}

int32_t DataNode::CountChildren() const
{
    int32_t count = 0;
    for (const DataNode* child = Child(); child != nullptr; child = child->Next())
        ++count;
    return count;
}

DataNode* DataNode::GetChild(int32_t index) const
{
    DataNode* child = Child();
    for (int32_t i = 0; i < index && child != nullptr; ++i)
        child = child->Next();
    return child;
}

DataNode* DataNode::FindChild(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (DataNode* child = Child(); child != nullptr; child = child->Next())
    {
        if (platform::EqualsNoCase(child->GetName(), name))
            return child;
    }
    return nullptr;
}
