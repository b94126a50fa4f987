/*
 * Builds and edits a tree of named nodes, read from files or added by code. Load passes each line
 * through ParseLines, and AddNode passes cleaned texts through Link; both take a room from the
 * store and end in Append for children or AppendTopLevel for nodes without a parent, which are
 * spread over hash buckets that Find searches. Every sibling list, bucket lists included, keeps
 * its last node in the first one's mPrev, and appending and removing must both preserve that. File
 * ids tie top-level nodes to their file, so UnloadFile can remove them with their subtrees.
 */
#include "engine/util/DataTree.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/DataLineReader.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <array>
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif
#include <cstring>
#include <string_view>

namespace
{

void TrimTrailing(char* text)
{
    size_t length = std::strlen(text);
    while (length > 0 && DataLineReader::IsBlank(text[length - 1]))
        --length;
    text[length] = '\0';
}

using FieldText = char[DataTree::kMaxTextLength + 1];

// A name or value from code, cleaned like a line and cut to kMaxTextLength bytes from its
// first character that is not a blank.
std::string_view CleanField(const char* text, FieldText& out)
{
    const char* begin = text;
    while (DataLineReader::IsBlank(*begin))
        ++begin;
    const size_t length = strnlen(begin, DataTree::kMaxTextLength);
    std::memcpy(out, begin, length);
    out[length] = '\0';
    // Comes before the trim, because cutting "abc // x" at the comment leaves a blank at the end.
    if (char* comment = std::strstr(out, "//"))
        *comment = '\0';
    TrimTrailing(out);
    // The view points into out, so it is valid only as long as the caller's buffer.
    return out;
}

// The magnitude of each byte as a signed value, a to z folded to A to Z as names compare.
constexpr std::array<uint8_t, 256> kFoldedMagnitude = []
{
    std::array<uint8_t, 256> magnitudes{};
    for (int byte = 0; byte < 256; ++byte)
    {
        // Signed by hand, so the result does not depend on whether char is signed: 'a' (97) folds
        // to 65, and byte 0xE9 becomes -23 and is stored as 23.
        const int value = byte < 128 ? byte : byte - 256;
        const int folded = value >= 'a' && value <= 'z' ? value - 'a' + 'A' : value;
        magnitudes[static_cast<size_t>(byte)] = static_cast<uint8_t>(folded < 0 ? -folded : folded);
    }
    return magnitudes;
}();

// HashName of a text whose length is known: the magnitudes of four of its bytes, weighed.
inline int32_t HashText(std::string_view name)
{
    const size_t length = name.size();
    if (length == 0)
        return 0;
    const auto magnitude = [name](size_t index)
    { return static_cast<int32_t>(kFoldedMagnitude[static_cast<unsigned char>(name[index])]); };
    // A name of 12 bytes uses bytes 0, 2, 6 and 11; a name of one byte uses byte 0 four times. The
    // sum is at most 128 * 11054 = 1414912, so it cannot overflow and the remainder is a valid
    // bucket index.
    const int32_t hash = magnitude(0) + 11 * magnitude(length / 6) + 945 * magnitude(length / 2) +
                         10097 * magnitude(length - 1);
    return hash % DataTree::kBucketCount;
}

} // namespace

DataTree::DataTree() : mBuckets{}, mNextFileId(0)
{
}

DataTree::~DataTree()
{
    Clear();
}

// Inline, as are the three below: every node of a file passes through them. Fills the list
// field by field: a copy of a whole list made just before would be read back before it was
// written out.
inline void DataTree::OpenList(ChildList& list, DataNode* parent)
{
    list.mParent = parent;
    list.mParentLink = DataNodeStore::LinkOf(parent);
    // A parent may already have children, from an earlier load or an earlier block; picking up its
    // first and last makes new nodes follow them. A null parent stands for the top level, where
    // the buckets take the place of this list.
    list.mFirst = parent != nullptr ? parent->Child() : nullptr;
    list.mLast = list.mFirst != nullptr ? list.mFirst->Prev() : nullptr;
    list.mCreated = nullptr;
}

inline DataNode* DataTree::Append(ChildList& list, void* room, uint32_t link, std::string_view name,
                                  std::string_view value, bool padded)
{
    // A child takes its file id from its parent, not from the file being read.
    DataNode* node = DataNode::Create(room, list.mParentLink, list.mParent->mFileId, name, value, padded);
    if (list.mFirst != nullptr)
    {
        // The old last node must be read from the first one's mPrev before that is overwritten
        // below. With A alone, adding B gives B.mPrev = A, A.mNext = B and A.mPrev = B.
        node->mPrev = list.mFirst->mPrev;
        list.mLast->mNext = link;
        list.mFirst->mPrev = link;
    }
    else
    {
        // A lone node is its own last, so its mPrev names itself.
        node->mPrev = link;
        list.mParent->mChild = link;
        list.mFirst = node;
    }
    list.mLast = node;
    return node;
}

inline DataNode* DataTree::AppendTopLevel(void* room, uint32_t link, int32_t fileId, int32_t bucket, DataNode*& last,
                                          std::string_view name, std::string_view value, bool padded)
{
    // Parent link 0 marks a top-level node; RemoveNode relies on it to look for the list in the
    // buckets. The caller's last is updated through the reference, so a load need not look it up
    // again.
    DataNode* node = DataNode::Create(room, 0, fileId, name, value, padded);
    DataNode*& first = mBuckets[bucket];
    if (first != nullptr)
    {
        node->mPrev = first->mPrev;
        last->mNext = link;
        first->mPrev = link;
    }
    else
    {
        node->mPrev = link;
        first = node;
    }
    last = node;
    return node;
}

inline DataNode* DataTree::LastInBucket(int32_t bucket) const
{
    return mBuckets[bucket] != nullptr ? mBuckets[bucket]->Prev() : nullptr;
}

inline DataNode* DataTree::Link(DataNode* parent, int32_t fileId, std::string_view name,
                                std::string_view value)
{
    uint32_t link;
    void* room = mStore.Take(DataNode::RoomSize(name, value), link);
    if (room == nullptr)
        return nullptr;
    if (parent == nullptr)
    {
        const int32_t bucket = HashText(name);
        DataNode* last = LastInBucket(bucket);
        // Not padded: the store's Take promises no free bytes after the room, and a missing value
        // is a view with null data that a 16-byte move would read.
        return AppendTopLevel(room, link, fileId, bucket, last, name, value, false);
    }
    ChildList list;
    OpenList(list, parent);
    return Append(list, room, link, name, value, false);
}

void DataTree::ReportDeepBlocks(const char* fileName)
{
    // A fault of the file: said once, never a box.
    qorv::SayDataErrorOnce(std::string("DataTree::Load(): blocks in \"") + fileName + "\" nest deeper than " +
                           std::to_string(kMaxBlockDepth) + " levels; their lines are skipped");
}

// Inline into each of the two builds below.
template <bool kWide>
__attribute__((always_inline)) inline bool DataTree::ParseLines(BlowFishFile& file, const char* fileName,
                                                                int32_t fileId, DataNode* parent)
{
    // A stack of open blocks: entry 0 is the list the load was started on, and each "{" uses the
    // next entry.
    ChildList levels[kMaxBlockDepth + 1];
    ChildList* level = levels;
    OpenList(*level, parent);
    // The last node of each bucket, kept at hand like a child list's.
    DataNode* bucketLasts[kBucketCount];
    // These copies stay right only while this parse is the sole writer of the buckets, as
    // AppendTopLevel links new nodes behind them.
    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
        bucketLasts[bucket] = LastInBucket(bucket);
    // Open blocks below the depth cap whose lines are skipped.
    int32_t skipped = 0;
    bool reported = false;

    DataLineReader lines(file);
    // Holds the store's position until this function returns, so rooms must come from here and not
    // from mStore meanwhile.
    DataNodeStore::Run rooms(mStore);
    return lines.Read<kWide>(
        [&](const DataLine& line) __attribute__((always_inline))
        {
            const char first = line.mFirst;
            if (skipped > 0)
            {
                // Only braces count here. After the block that hit the cap, "{", "}", "}" take
                // skipped from 1 to 2, 1 and 0, and the next line is read normally at the
                // unchanged level.
                if (first == '{')
                    ++skipped;
                else if (first == '}')
                    --skipped;
                return true;
            }
            if (first == '{')
            {
                if (level == levels + kMaxBlockDepth)
                {
                    if (!reported)
                        ReportDeepBlocks(fileName);
                    reported = true;
                    skipped = 1;
                    return true;
                }
                // The block belongs to the last node made at this level. As mCreated survives a
                // closing brace, a second block right after the first adds to the same node's
                // children.
                OpenList(level[1], level->mCreated);
                ++level;
            }
            else if (first == '}')
            {
                // A "}" at the top level ends the file.
                if (level == levels)
                    return false;
                // The outer list was left as it was, so its next node continues behind the one
                // that owned the block.
                --level;
            }
            else
            {
                // The reader's texts lie in its buffer, which has bytes to spare after them.
                static_assert(DataLineReader::kTextPadding >= DataNode::kTextMove &&
                              DataNodeStore::Run::kSpare >= DataNode::kTextMove);
                uint32_t link;
                bool padded;
                // The flag padded is true only when the bytes after the room are still untaken. A
                // room that was given back may have a live neighbour, which a 16-byte move would
                // overwrite.
                void* room = rooms.Take(DataNode::RoomSize(line.mName, line.mValue), link, padded);
                ChildList& list = *level;
                // Without a room the line is dropped and reading goes on.
                if (room == nullptr)
                    list.mCreated = nullptr;
                else if (list.mParent != nullptr)
                    list.mCreated = Append(list, room, link, line.mName, line.mValue, padded);
                else
                {
                    const int32_t bucket = HashText(line.mName);
                    list.mCreated = AppendTopLevel(room, link, fileId, bucket, bucketLasts[bucket], line.mName,
                                                   line.mValue, padded);
                }
            }
            return true;
        });
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace
{

// Processors without lzcnt run its encoding as bsr, which raises no fault but gives another
// result: for a 32-bit 1, bsr gives 0 and lzcnt 31.
bool ProcessorHasLzcnt()
{
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    // Leaf 0x80000001, ECX bit 5.
    return __get_cpuid(0x80000001, &a, &b, &c, &d) != 0 && (c & (1u << 5)) != 0;
}

} // namespace

// Must test every feature named in ParseFileWide's target attribute, since the compiler may use
// any of them throughout that build.
bool DataTree::sWideParse = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                            __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") && ProcessorHasLzcnt();

__attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt"))) bool DataTree::ParseFileWide(BlowFishFile& file,
                                                                                    const char* fileName,
                                                                                    int32_t fileId, DataNode* parent)
{
    // ParseLines is forced inline so that its body is compiled here with the wider instruction
    // set.
    return ParseLines<true>(file, fileName, fileId, parent);
}
#else
bool DataTree::sWideParse = false;
#endif

bool DataTree::ParseFile(BlowFishFile& file, const char* fileName, int32_t fileId, DataNode* parent)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (sWideParse)
        return ParseFileWide(file, fileName, fileId, parent);
#endif
    return ParseLines<false>(file, fileName, fileId, parent);
}

bool DataTree::Load(const char* fileName, DataNode* parent)
{
    if (fileName == nullptr)
        return false;
    BlowFishFile file;
    if (!file.ReadOpen(fileName, SFMODE_BINARY) || !file.IsOpen())
        return false;
    const qorv::DataFileScope reading(fileName);
    // Asked for only after the file has opened, so a failed open registers no id. Nodes loaded
    // under a parent carry the parent's id instead, so unloading this file by name leaves them in
    // place.
    const int32_t fileId = GetFileId(fileName);
    const bool anyLine = ParseFile(file, fileName, fileId, parent);
    file.Close();
    return anyLine;
}

DataNode* DataTree::AddNode(const char* name, const char* value, const char* fileName, DataNode* parent)
{
    if (name == nullptr)
        return nullptr;
    FieldText cleanName;
    FieldText cleanValue;
    // With a parent, fileName is ignored. Each text has its own buffer because both views must
    // hold until Link has copied them into the room.
    return Link(parent, parent != nullptr ? parent->mFileId : GetFileId(fileName),
                CleanField(name, cleanName),
                value != nullptr ? CleanField(value, cleanValue) : std::string_view());
}

DataNode* DataTree::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // Searches top-level nodes only. Lists keep the order of adding, so the earliest of several
    // equal names wins. The name is compared as given, without the trimming AddNode applies.
    for (DataNode* node = mBuckets[HashName(name)]; node != nullptr; node = node->Next())
    {
        if (platform::EqualsNoCase(node->GetName(), name))
            return node;
    }
    return nullptr;
}

const char* DataTree::GetValue(const char* name) const
{
    const DataNode* node = Find(name);
    // Null means no such node; a node without a value gives "".
    return node != nullptr ? node->GetValue() : nullptr;
}

bool DataTree::UnloadFile(const char* fileName)
{
    if (fileName == nullptr)
        return false;
    // A name not seen before is registered here and gets a fresh id, which no node carries, so the
    // result is false.
    const int32_t id = GetFileId(fileName);
    bool removed = false;
    for (DataNode* head : mBuckets)
    {
        DataNode* node = head;
        while (node != nullptr)
        {
            // Read first, because RemoveNode frees the node and its room is then reused for the
            // store's own chain.
            DataNode* next = node->Next();
            if (node->mFileId == id)
            {
                RemoveNode(node);
                removed = true;
            }
            node = next;
        }
    }
    return removed;
}

void DataTree::RemoveNode(DataNode* node)
{
    if (node == nullptr)
        return;
    DataNode* parent = node->Parent();
    // A top-level node's list is found by hashing its name again, which gives the bucket it was
    // added to.
    DataNode* first = parent != nullptr ? parent->Child() : mBuckets[HashName(node->GetName())];
    DataNode* next = node->Next();
    if (node == first)
    {
        first = next;
        if (parent != nullptr)
            parent->mChild = node->mNext;
        else
            mBuckets[HashName(node->GetName())] = next;
    }
    else
    {
        // Valid only for a node that is not first, as the first one's Prev is the end of the list.
        node->Prev()->mNext = node->mNext;
    }
    // The node after it, or the first as the holder of the last.
    if (DataNode* after = next != nullptr ? next : first)
        after->mPrev = node->mPrev;
    // Cuts the node off from its siblings; otherwise FreeChain would free those after it too. In a
    // list A, B, C, removing C has by now set A.mPrev to B.
    node->mNext = 0;
    FreeChain(node);
}

int32_t DataTree::GetFileId(const char* fileName)
{
    if (fileName == nullptr)
        return -1;
    for (FileEntry* entry = mFiles.GetAt(0); entry != nullptr; entry = mFiles.Next())
    {
        if (platform::EqualsNoCase(entry->mName.c_str(), fileName))
            return entry->mId;
    }
    // Ids count up and Clear does not reset them, so a file keeps its id when it is loaded again.
    FileEntry* entry = new FileEntry{String(fileName), mNextFileId++};
    mFiles.Append(entry, true);
    return entry->mId;
}

void DataTree::Clear()
{
    // Nodes own nothing outside their rooms, so the store's blocks go all at once.
    for (DataNode*& first : mBuckets)
        first = nullptr;
    // The buckets are emptied as well because the blocks stay allocated and the next nodes
    // overwrite them.
    mStore.Clear();
}

int32_t DataTree::HashName(const char* name)
{
    // The -1 is no bucket, so a caller must rule out null before using the result as an index.
    return name != nullptr ? HashText(name) : -1;
}

void DataTree::FreeChain(DataNode* node)
{
    while (node != nullptr)
    {
        // Splices the children in front of the rest of the chain, so they are freed in turn.
        if (DataNode* child = node->Child())
        {
            // For A with children B and C and next sibling D, C.mNext becomes D and A.mNext
            // becomes B, giving the chain A, B, C, D. No recursion is needed, so deep trees cost
            // no stack. Prev still finds the last child, as a list's mPrev links are not touched
            // before its own splice.
            child->Prev()->mNext = node->mNext;
            node->mNext = node->mChild;
            node->mChild = 0;
        }
        // The next node and the size are read before GiveBack, which writes its own chain pointer
        // over the start of the room.
        DataNode* next = node->Next();
        const size_t size = node->RoomSize();
        node->~DataNode();
        mStore.GiveBack(node, size);
        node = next;
    }
}
