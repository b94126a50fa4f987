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

// Inline: every node of a file passes here.
inline DataNode* DataTree::Link(DataNode* parent, int32_t fileId, std::string_view name,
                                std::string_view value)
{
    uint32_t link;
    void* room = mStore.Take(DataNode::RoomSize(name, value), link);
    if (room == nullptr)
        return nullptr;
    DataNode* node =
        DataNode::Create(room, parent, parent != nullptr ? parent->mFileId : fileId, name, value);
    DataNode* first;
    if (parent != nullptr)
    {
        first = static_cast<DataNode*>(mStore.At(parent->mChild));
        if (first == nullptr)
            parent->mChild = link;
    }
    else
    {
        DataNode*& bucket = mBuckets[HashText(name)];
        first = bucket;
        if (first == nullptr)
            bucket = node;
    }
    if (first != nullptr)
    {
        static_cast<DataNode*>(mStore.At(first->mPrev))->mNext = link;
        node->mPrev = first->mPrev;
        first->mPrev = link;
    }
    else
    {
        node->mPrev = link;
    }
    return node;
}

bool DataTree::ParseFile(BlowFishFile& file, const char* fileName, int32_t fileId, DataNode* parent)
{
    struct Level
    {
        DataNode* parent;
        DataNode* last;
    };
    Level levels[DataTree::kMaxBlockDepth + 1];
    int32_t depth = 0;
    levels[0] = {parent, nullptr};
    // Open blocks below the depth cap whose lines are skipped.
    int32_t skipped = 0;
    bool reported = false;

    DataLineReader lines(file);
    DataLine line;
    while (lines.Next(line))
    {
        const char first = line.mFirst;
        if (skipped > 0)
        {
            if (first == '{')
                ++skipped;
            else if (first == '}')
                --skipped;
            continue;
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
                continue;
            }
            const Level inner = {levels[depth].last, nullptr};
            levels[++depth] = inner;
        }
        else if (first == '}')
        {
            if (depth == 0)
                break;
            --depth;
        }
        else
        {
            levels[depth].last = Link(levels[depth].parent, fileId, line.mName, line.mValue);
        }
    }
    return lines.AnyLine();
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
