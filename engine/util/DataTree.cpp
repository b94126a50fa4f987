#include "engine/util/DataTree.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/DataLineReader.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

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
    if (char* comment = std::strstr(out, "//"))
        *comment = '\0';
    TrimTrailing(out);
    return out;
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
    list.mFirst = parent != nullptr ? parent->Child() : nullptr;
    list.mLast = list.mFirst != nullptr ? list.mFirst->Prev() : nullptr;
    list.mCreated = nullptr;
}

inline DataNode* DataTree::Append(ChildList& list, std::string_view name, std::string_view value)
{
    uint32_t link;
    void* room = mStore.Take(DataNode::RoomSize(name, value), link);
    if (room == nullptr)
        return nullptr;
    DataNode* node = DataNode::Create(room, list.mParentLink, list.mParent->mFileId, name, value);
    if (list.mFirst != nullptr)
    {
        node->mPrev = list.mFirst->mPrev;
        list.mLast->mNext = link;
        list.mFirst->mPrev = link;
    }
    else
    {
        node->mPrev = link;
        list.mParent->mChild = link;
        list.mFirst = node;
    }
    list.mLast = node;
    return node;
}

inline DataNode* DataTree::AppendTopLevel(int32_t fileId, std::string_view name, std::string_view value)
{
    uint32_t link;
    void* room = mStore.Take(DataNode::RoomSize(name, value), link);
    if (room == nullptr)
        return nullptr;
    DataNode* node = DataNode::Create(room, 0, fileId, name, value);
    DataNode*& first = mBuckets[HashText(name)];
    if (first != nullptr)
    {
        static_cast<DataNode*>(mStore.At(first->mPrev))->mNext = link;
        node->mPrev = first->mPrev;
        first->mPrev = link;
    }
    else
    {
        node->mPrev = link;
        first = node;
    }
    return node;
}

inline DataNode* DataTree::Link(DataNode* parent, int32_t fileId, std::string_view name,
                                std::string_view value)
{
    if (parent == nullptr)
        return AppendTopLevel(fileId, name, value);
    ChildList list;
    OpenList(list, parent);
    return Append(list, name, value);
}

bool DataTree::ParseFile(BlowFishFile& file, const char* fileName, int32_t fileId, DataNode* parent)
{
    ChildList levels[DataTree::kMaxBlockDepth + 1];
    int32_t depth = 0;
    OpenList(levels[0], parent);
    // Open blocks below the depth cap whose lines are skipped.
    int32_t skipped = 0;
    bool reported = false;

    DataLineReader lines(file);
    return lines.Read(
        [&](const DataLine& line) __attribute__((always_inline))
        {
            const char first = line.mFirst;
            if (skipped > 0)
            {
                if (first == '{')
                    ++skipped;
                else if (first == '}')
                    --skipped;
                return true;
            }
            if (first == '{')
            {
                if (depth == DataTree::kMaxBlockDepth)
                {
                    if (!reported)
                    {
                        DIALOG_ASSERT_TEXT(depth < DataTree::kMaxBlockDepth,
                                           "DataTree::Load(): blocks in \""
                                               << fileName << "\" nest deeper than " << DataTree::kMaxBlockDepth
                                               << " levels; their lines are skipped");
                        reported = true;
                    }
                    skipped = 1;
                    return true;
                }
                OpenList(levels[depth + 1], levels[depth].mCreated);
                ++depth;
            }
            else if (first == '}')
            {
                // A "}" at the top level ends the file.
                if (depth == 0)
                    return false;
                --depth;
            }
            else
            {
                ChildList& list = levels[depth];
                list.mCreated = list.mParent != nullptr ? Append(list, line.mName, line.mValue)
                                                        : AppendTopLevel(fileId, line.mName, line.mValue);
            }
            return true;
        });
}

bool DataTree::Load(const char* fileName, DataNode* parent)
{
    if (fileName == nullptr)
        return false;
    BlowFishFile file;
    if (!file.ReadOpen(fileName, SFMODE_BINARY) || !file.IsOpen())
        return false;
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
    return Link(parent, parent != nullptr ? parent->mFileId : GetFileId(fileName),
                CleanField(name, cleanName),
                value != nullptr ? CleanField(value, cleanValue) : std::string_view());
}

DataNode* DataTree::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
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
    return node != nullptr ? node->GetValue() : nullptr;
}

bool DataTree::UnloadFile(const char* fileName)
{
    if (fileName == nullptr)
        return false;
    const int32_t id = GetFileId(fileName);
    bool removed = false;
    for (DataNode* head : mBuckets)
    {
        DataNode* node = head;
        while (node != nullptr)
        {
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
        node->Prev()->mNext = node->mNext;
    }
    // The node after it, or the first as the holder of the last.
    if (DataNode* after = next != nullptr ? next : first)
        after->mPrev = node->mPrev;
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
    FileEntry* entry = new FileEntry{String(fileName), mNextFileId++};
    mFiles.Append(entry, true);
    return entry->mId;
}

void DataTree::Clear()
{
    // Nodes own nothing outside their rooms, so the store's blocks go all at once.
    for (DataNode*& first : mBuckets)
        first = nullptr;
    mStore.Clear();
}

int32_t DataTree::HashName(const char* name)
{
    return name != nullptr ? HashText(name) : -1;
}

void DataTree::FreeChain(DataNode* node)
{
    while (node != nullptr)
    {
        // Splices the children in front of the rest of the chain, so they are freed in turn.
        if (DataNode* child = node->Child())
        {
            child->Prev()->mNext = node->mNext;
            node->mNext = node->mChild;
            node->mChild = 0;
        }
        DataNode* next = node->Next();
        const size_t size = node->RoomSize();
        node->~DataNode();
        mStore.GiveBack(node, size);
        node = next;
    }
}
