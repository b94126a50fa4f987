// One named node of a DataTree: a name, an optional value text and ordered children.
// Nodes are created, linked and freed only by their tree; everyone else reads them.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

class DataNode
{
public:
    DataNode(const DataNode&) = delete;
    DataNode& operator=(const DataNode&) = delete;

    // "" when the name is empty.
    const char* GetName() const { return mName.c_str(); }
    // "" when the node has no value.
    const char* GetValue() const { return mValue.c_str(); }

    int32_t CountChildren() const;
    // The child at index counted from 0 (a negative index gives the first child); null past
    // the end.
    DataNode* GetChild(int32_t index) const;
    // The first child whose name equals name ignoring case; null when none or name is null.
    DataNode* FindChild(const char* name) const;

private:
    friend class DataTree;

    DataNode(DataNode* parent, int32_t fileId);
    ~DataNode() = default;

    DataNode* mpParent;
    DataNode* mpNext;
    DataNode* mpChild;
    String mName;
    String mValue;
    // The file a top-level node came from; children copy their parent's id. -1 for nodes
    // that code added without a file name.
    int32_t mFileId;
    DataNode* mpPrev;
};
