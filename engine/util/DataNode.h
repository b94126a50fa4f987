// One named node of a DataTree: a name, an optional value text and ordered children.
// Nodes are created, linked and freed only by their tree; everyone else reads them.
#pragma once

#include "engine/util/DataNodeStore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

class DataNode
{
public:
    DataNode(const DataNode&) = delete;
    DataNode& operator=(const DataNode&) = delete;

    // "" when the name is empty.
    const char* GetName() const { return reinterpret_cast<const char*>(this + 1); }
    // "" when the node has no value.
    const char* GetValue() const { return GetName() + mValueOffset; }

    int32_t CountChildren() const;
    // The child at index counted from 0 (a negative index gives the first child); null past
    // the end.
    DataNode* GetChild(int32_t index) const;
    // The first child whose name equals name ignoring case; null when none or name is null.
    DataNode* FindChild(const char* name) const;

private:
    friend class DataTree;

    // A node and its two texts, each followed by a zero, share one room of RoomSize bytes,
    // which the tree's store gives: the name right after the node, the value after it. Nodes
    // name each other by their rooms' links.
    static size_t RoomSize(std::string_view name, std::string_view value)
    {
        return sizeof(DataNode) + name.size() + 1 + value.size() + 1;
    }
    // A text of up to this many bytes is copied in one move when padded.
    static constexpr size_t kTextMove = 16;
    // Inline, as every node of a file passes here. When padded, kTextMove bytes can be read
    // from the start of each text and written from each place, past room's end included.
    static DataNode* Create(void* room, uint32_t parentLink, int32_t fileId, std::string_view name,
                            std::string_view value, bool padded)
    {
        char* nameText = static_cast<char*>(room) + sizeof(DataNode);
        PlaceText(nameText, name, padded);
        PlaceText(nameText + name.size() + 1, value, padded);
        return new (room) DataNode(parentLink, fileId, static_cast<uint16_t>(name.size() + 1));
    }
    DataNode* At(uint32_t link) const { return static_cast<DataNode*>(DataNodeStore::Resolve(this, link)); }
    DataNode* Parent() const { return At(mParent); }
    DataNode* Next() const { return At(mNext); }
    DataNode* Child() const { return At(mChild); }
    DataNode* Prev() const { return At(mPrev); }
    size_t RoomSize() const;
    // Copies a text of at most 255 bytes and its zero.
    static void PlaceText(char* place, std::string_view text, bool padded)
    {
        const size_t size = text.size();
        if (padded && size <= kTextMove)
        {
            char move[kTextMove];
            std::memcpy(move, text.data(), kTextMove);
            std::memcpy(place, move, kTextMove);
        }
        else if (size != 0)
        {
            std::memcpy(place, text.data(), size);
        }
        place[size] = '\0';
    }

    DataNode(uint32_t parent, int32_t fileId, uint16_t valueOffset)
        : mParent(parent), mNext(0), mChild(0), mPrev(0), mFileId(fileId), mValueOffset(valueOffset)
    {
    }
    // Trivial: a node owns nothing outside its room, so its tree may drop whole blocks.
    ~DataNode() = default;

    uint32_t mParent;
    uint32_t mNext;
    uint32_t mChild;
    // The previous sibling; the first of a list holds the last one, so that a node is appended
    // in constant time.
    uint32_t mPrev;
    // The file a top-level node came from; children copy their parent's id. -1 for nodes
    // that code added without a file name.
    int32_t mFileId;
    // Bytes from the name to the value.
    uint16_t mValueOffset;
};
