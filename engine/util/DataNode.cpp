#include "engine/util/DataNode.h"

#include "platform/DataPath.h"

#include <cstring>
#include <new>

DataNode::DataNode(DataNode* parent, int32_t fileId, const char* name, const char* value)
    : mpParent(parent), mpNext(nullptr), mpChild(nullptr), mName(name), mValue(value), mFileId(fileId),
      mpPrev(nullptr), mpLastChild(nullptr)
{
}

size_t DataNode::RoomSize(std::string_view name, std::string_view value)
{
    return sizeof(DataNode) + name.size() + 1 + value.size() + 1;
}

DataNode* DataNode::Create(void* room, DataNode* parent, int32_t fileId, std::string_view name,
                           std::string_view value)
{
    char* nameText = static_cast<char*>(room) + sizeof(DataNode);
    if (!name.empty())
        std::memcpy(nameText, name.data(), name.size());
    nameText[name.size()] = '\0';
    char* valueText = nameText + name.size() + 1;
    if (!value.empty())
        std::memcpy(valueText, value.data(), value.size());
    valueText[value.size()] = '\0';
    return new (room) DataNode(parent, fileId, nameText, valueText);
}

size_t DataNode::RoomSize() const
{
    return RoomSize(mName, mValue);
}

int32_t DataNode::CountChildren() const
{
    int32_t count = 0;
    for (const DataNode* child = mpChild; child != nullptr; child = child->mpNext)
        ++count;
    return count;
}

DataNode* DataNode::GetChild(int32_t index) const
{
    DataNode* child = mpChild;
    for (int32_t i = 0; i < index && child != nullptr; ++i)
        child = child->mpNext;
    return child;
}

DataNode* DataNode::FindChild(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (DataNode* child = mpChild; child != nullptr; child = child->mpNext)
    {
        if (platform::EqualsNoCase(child->GetName(), name))
            return child;
    }
    return nullptr;
}
