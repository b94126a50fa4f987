#include "engine/util/DataTree.h"

#include "engine/util/BlowFishFile.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstring>

namespace
{

// Bytes of one line read, with the terminator; a longer physical line continues as the
// next line.
constexpr int32_t kLineSize = 512;

// Blanks here are all bytes 1 to 32: spaces, tabs, line ends and other control characters.
bool IsBlank(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

void TrimTrailing(char* text)
{
    size_t length = std::strlen(text);
    while (length > 0 && IsBlank(text[length - 1]))
        --length;
    text[length] = '\0';
}

// Cleans a line in place: leading blanks skipped, cut at the first "//", trailing blanks
// removed. Returns the start of what is left.
char* CleanLine(char* line)
{
    while (IsBlank(*line))
        ++line;
    if (char* comment = std::strstr(line, "//"))
        *comment = '\0';
    TrimTrailing(line);
    return line;
}

using FieldText = char[DataTree::kMaxTextLength + 1];

// A name or value between begin and end, cleaned like a line and cut to kMaxTextLength
// bytes from its first character that is not a blank.
void CleanField(const char* begin, const char* end, FieldText& out)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    const size_t length = std::min(static_cast<size_t>(end - begin), sizeof(FieldText) - 1);
    std::memcpy(out, begin, length);
    out[length] = '\0';
    if (char* comment = std::strstr(out, "//"))
        *comment = '\0';
    TrimTrailing(out);
}

void CleanField(const char* text, FieldText& out)
{
    CleanField(text, text + std::strlen(text), out);
}

// Reads the lines of an open file into tree under parent. True when a line was read.
bool ParseFile(DataTree& tree, BlowFishFile& file, const char* fileName, DataNode* parent)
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
    bool anyLine = false;

    char buffer[kLineSize];
    while (file.ReadLine(buffer, kLineSize) != nullptr)
    {
        anyLine = true;
        char* line = CleanLine(buffer);
        if (*line == '\0')
            continue;
        if (skipped > 0)
        {
            if (*line == '{')
                ++skipped;
            else if (*line == '}')
                --skipped;
            continue;
        }
        if (*line == '{')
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
        else if (*line == '}')
        {
            if (depth == 0)
                break;
            --depth;
        }
        else
        {
            const char* equals = std::strchr(line, '=');
            FieldText name;
            CleanField(line, equals != nullptr ? equals : line + std::strlen(line), name);
            const char* value = equals != nullptr ? equals + 1 : nullptr;
            levels[depth].last = tree.AddNode(name, value, fileName, levels[depth].parent);
        }
    }
    return anyLine;
}

} // namespace

DataTree::DataTree() : mBuckets{}, mNextFileId(0), mpLastAdded(nullptr)
{
}

DataTree::~DataTree()
{
    Clear();
}

bool DataTree::Load(const char* fileName, DataNode* parent)
{
    if (fileName == nullptr)
        return false;
    BlowFishFile file;
    if (!file.ReadOpen(fileName, SFMODE_BINARY) || !file.IsOpen())
        return false;
    GetFileId(fileName);
    const bool anyLine = ParseFile(*this, file, fileName, parent);
    file.Close();
    return anyLine;
}

DataNode* DataTree::AddNode(const char* name, const char* value, const char* fileName, DataNode* parent)
{
    if (name == nullptr)
        return nullptr;
    FieldText cleanName;
    CleanField(name, cleanName);
    FieldText cleanValue = "";
    if (value != nullptr)
        CleanField(value, cleanValue);

    DataNode* node = new DataNode(parent, parent != nullptr ? parent->mFileId : GetFileId(fileName));
    node->mName.Assign(cleanName);
    if (cleanValue[0] != '\0')
        node->mValue.Assign(cleanValue);

    const int32_t bucket = HashName(cleanName);
    DataNode** first = parent != nullptr ? &parent->mpChild : &mBuckets[bucket];
    // A node without successor is the tail of its list, so a run of siblings appends in
    // constant time instead of walking the list.
    DataNode* tail = nullptr;
    if (mpLastAdded != nullptr && mpLastAdded->mpParent == parent && mpLastAdded->mpNext == nullptr &&
        (parent != nullptr || HashName(mpLastAdded->GetName()) == bucket))
    {
        tail = mpLastAdded;
    }
    else if (*first != nullptr)
    {
        tail = *first;
        while (tail->mpNext != nullptr)
            tail = tail->mpNext;
    }
    if (tail != nullptr)
    {
        tail->mpNext = node;
        node->mpPrev = tail;
    }
    else
    {
        *first = node;
    }
    mpLastAdded = node;
    return node;
}

DataNode* DataTree::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (DataNode* node = mBuckets[HashName(name)]; node != nullptr; node = node->mpNext)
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
            DataNode* next = node->mpNext;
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
    if (node->mpPrev != nullptr)
        node->mpPrev->mpNext = node->mpNext;
    else if (node->mpParent != nullptr)
        node->mpParent->mpChild = node->mpNext;
    else
        mBuckets[HashName(node->GetName())] = node->mpNext;
    if (node->mpNext != nullptr)
        node->mpNext->mpPrev = node->mpPrev;
    node->mpNext = nullptr;
    mpLastAdded = nullptr;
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
    for (DataNode*& head : mBuckets)
    {
        FreeChain(head);
        head = nullptr;
    }
    mpLastAdded = nullptr;
}

int32_t DataTree::HashName(const char* name)
{
    if (name == nullptr)
        return -1;
    const size_t length = std::strlen(name);
    if (length == 0)
        return 0;
    // Bytes count as signed values; only a to z fold, as the comparisons fold them.
    const auto folded = [name](size_t index) -> int32_t
    {
        const int32_t c = static_cast<signed char>(name[index]);
        return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    };
    const auto magnitude = [](int32_t v) { return v < 0 ? -v : v; };
    const int32_t hash = magnitude(folded(0)) + magnitude(11 * folded(length / 6)) +
                         magnitude(945 * folded(length / 2)) + magnitude(10097 * folded(length - 1));
    return hash % kBucketCount;
}

void DataTree::FreeChain(DataNode* node)
{
    while (node != nullptr)
    {
        // Splices the children in front of the rest of the chain, so they are freed in turn.
        if (node->mpChild != nullptr)
        {
            DataNode* lastChild = node->mpChild;
            while (lastChild->mpNext != nullptr)
                lastChild = lastChild->mpNext;
            lastChild->mpNext = node->mpNext;
            node->mpNext = node->mpChild;
            node->mpChild = nullptr;
        }
        DataNode* next = node->mpNext;
        delete node;
        node = next;
    }
}
