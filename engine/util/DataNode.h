// One named node of a DataTree: a name, an optional value text and ordered children.
// Nodes are created, linked and freed only by their tree; everyone else reads them.
#pragma once

#include <cstddef>
#include <cstdint>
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
    // which the tree's store gives: the name right after the node, the value after it.
    static size_t RoomSize(std::string_view name, std::string_view value);
    static DataNode* Create(void* room, DataNode* parent, int32_t fileId, std::string_view name,
                            std::string_view value);
    size_t RoomSize() const;

    DataNode(DataNode* parent, int32_t fileId, uint16_t valueOffset);
    // Trivial: a node owns nothing outside its room, so its tree may drop whole blocks.
    ~DataNode() = default;

    DataNode* mpParent;
    DataNode* mpNext;
    DataNode* mpChild;
    // The previous sibling; the first of a list holds the last one, so that a node is appended
    // in constant time.
    DataNode* mpPrev;
    // The file a top-level node came from; children copy their parent's id. -1 for nodes
    // that code added without a file name.
    int32_t mFileId;
    // Bytes from the name to the value.
    uint16_t mValueOffset;
};
