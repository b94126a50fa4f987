#include "engine/util/DataNode.h"

#include "platform/DataPath.h"

#include <cstring>
#include <new>

DataNode::DataNode(DataNode* parent, int32_t fileId, uint16_t valueOffset)
    : mpParent(parent), mpNext(nullptr), mpChild(nullptr), mpPrev(nullptr), mFileId(fileId), mValueOffset(valueOffset)
{
}

namespace
{

// Copies a text of at most 255 bytes and its zero without calling out for the short ones.
char* PlaceText(char* place, std::string_view text)
{
    const char* from = text.data();
    const size_t size = text.size();
    if (size >= 8 && size <= 16)
    {
        uint64_t head;
        uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(place, &head, 8);
        std::memcpy(place + size - 8, &tail, 8);
    }
    else if (size >= 4 && size < 8)
    {
        uint32_t head;
        uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(place, &head, 4);
        std::memcpy(place + size - 4, &tail, 4);
    }
    else if (size < 4)
    {
        for (size_t i = 0; i < size; ++i)
            place[i] = from[i];
    }
    else
    {
        std::memcpy(place, from, size);
    }
    place[size] = '\0';
    return place;
}

} // namespace

size_t DataNode::RoomSize(std::string_view name, std::string_view value)
{
    return sizeof(DataNode) + name.size() + 1 + value.size() + 1;
}

DataNode* DataNode::Create(void* room, DataNode* parent, int32_t fileId, std::string_view name,
                           std::string_view value)
{
    char* nameText = PlaceText(static_cast<char*>(room) + sizeof(DataNode), name);
    PlaceText(nameText + name.size() + 1, value);
    return new (room) DataNode(parent, fileId, static_cast<uint16_t>(name.size() + 1));
}

size_t DataNode::RoomSize() const
{
    return sizeof(DataNode) + mValueOffset + std::strlen(GetValue()) + 1;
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
