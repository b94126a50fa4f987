// A forest of named nodes read from text files (game databases, difficulty settings, season
// race lists, driving-school files, weather and camera files). Several files may be loaded
// into one tree; it remembers which file each top-level node came from, so one file's nodes
// can be unloaded and the file loaded again. Names compare ignoring case; top-level nodes
// sit in 9 hash buckets, deeper ones are found by walking the children. Files are read
// through BlowFishFile, so each may be plain text or enciphered.
//
// File format, one item per line, "//" starts a comment anywhere (also inside quotes):
//   Name = value     a node; without "=" (or with nothing after it) a node without value
//   {                the following lines are children of the node created last at this level
//   }                ends the level; at the top level it ends the file
// There is no quoting or escaping. Names and values are cut to kMaxTextLength bytes.
#pragma once

#include "engine/util/DataNode.h"
#include "engine/util/DataNodeStore.h"
#include "engine/util/PtrList.h"
#include "engine/util/String.h"

#include <cstdint>
#include <string_view>

class BlowFishFile;

class DataTree
{
public:
    static constexpr int32_t kBucketCount = 9;
    // Bytes of a name or a value, counted from its first character that is not a blank.
    static constexpr int32_t kMaxTextLength = 255;
    // Blocks nested deeper than this in one file are skipped with a report.
    static constexpr int32_t kMaxBlockDepth = 64;

    DataTree();
    ~DataTree();
    DataTree(const DataTree&) = delete;
    DataTree& operator=(const DataTree&) = delete;

    // Reads the file under parent (null: at the top level). True when at least one line was
    // read; false, with the tree unchanged, when the file cannot be opened or is empty.
    bool Load(const char* fileName, DataNode* parent);

    // Creates a node from a name and a value (both cleaned like a file line; a null or empty
    // value gives no value) at the end of parent's children, or of its bucket when parent is
    // null. A top-level node takes the id of fileName (-1 for null); a child its parent's.
    // Null when name is null.
    DataNode* AddNode(const char* name, const char* value, const char* fileName, DataNode* parent);

    // The first top-level node named name ignoring case; null when none or name is null.
    DataNode* Find(const char* name) const;
    // The value of Find's node ("" when it has none); null when there is no such node.
    const char* GetValue(const char* name) const;

    // Removes every top-level node that came from the file, with its subtree. Nodes the file
    // added under another file's node stay. True when at least one was removed.
    bool UnloadFile(const char* fileName);
    // Unlinks node and frees it with its subtree; nothing for null.
    void RemoveNode(DataNode* node);

    // The id of the file name (ignoring case), registering a new name with the next id.
    // -1 for null.
    int32_t GetFileId(const char* fileName);

    // Frees all nodes; the registered file names keep their ids, and the nodes' memory stays
    // for the nodes made next.
    void Clear();

    // The bucket of a name: -1 for null, 0 for "", otherwise 0 to 8.
    static int32_t HashName(const char* name);

    // Whether Load reads with the build of its parser for processors with AVX2, BMI and
    // LZCNT, which it does where the processor has them; tests turn it off to try the other.
    static bool sWideParse;

private:
    struct FileEntry
    {
        String mName;
        int32_t mId;
    };

    // A parent's children, kept at hand while nodes are appended to them in turn.
    struct ChildList
    {
        DataNode* mParent;
        uint32_t mParentLink;
        DataNode* mFirst;
        DataNode* mLast;
        // The node of the file being read that was created last in the list, whose children a
        // "{" opens; null when none.
        DataNode* mCreated;
    };
    static void OpenList(ChildList& list, DataNode* parent);

    // Creates a node of cleaned texts at the end of its list. A top-level node takes fileId,
    // a child its parent's.
    DataNode* Link(DataNode* parent, int32_t fileId, std::string_view name, std::string_view value);
    // Creates a node in room, whose link it is, at the end of a parent's children, with its
    // parent's file id; padded as DataNode::Create.
    DataNode* Append(ChildList& list, void* room, uint32_t link, std::string_view name, std::string_view value,
                     bool padded);
    // Creates a top-level node in room at the end of its bucket, whose last node is last.
    DataNode* AppendTopLevel(void* room, uint32_t link, int32_t fileId, int32_t bucket, DataNode*& last,
                             std::string_view name, std::string_view value, bool padded);
    // Null when the bucket is empty.
    DataNode* LastInBucket(int32_t bucket) const;
    // Reads the lines of an open file under parent. True when a line was read.
    bool ParseFile(BlowFishFile& file, const char* fileName, int32_t fileId, DataNode* parent);
    // Reports the first block of a file nested deeper than kMaxBlockDepth; out of the parse's
    // way, as it is rare.
    [[gnu::cold]] static void ReportDeepBlocks(const char* fileName);
    // ParseFile's work, built in ParseFileWide for processors with AVX2, BMI and LZCNT.
    template <bool kWide>
    bool ParseLines(BlowFishFile& file, const char* fileName, int32_t fileId, DataNode* parent);
    bool ParseFileWide(BlowFishFile& file, const char* fileName, int32_t fileId, DataNode* parent);

    // Gives back node, the siblings after it and all their descendants, in a loop: neither a
    // long sibling list nor a deep chain of children grows the stack.
    void FreeChain(DataNode* node);

    // The first node of each bucket's list, which holds the last one: every list appends in
    // constant time, whatever was added or removed before.
    DataNode* mBuckets[kBucketCount];
    PtrList<FileEntry> mFiles;
    int32_t mNextFileId;
    DataNodeStore mStore;
};
