#include "engine/util/DataTree.h"

#include "engine/util/BlowFishFile.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{

// Bytes of one line read, with the terminator; a longer physical line continues as the
// next line.
constexpr size_t kLineSize = 512;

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

// Cleans a line of length characters in place: leading blanks skipped, cut at the first
// "//", trailing blanks removed. Returns the start of what is left and its length.
char* CleanLine(char* line, size_t& length)
{
    char* end = line + length;
    while (line < end && IsBlank(*line))
        ++line;
    for (char* slash = line;
         (slash = static_cast<char*>(std::memchr(slash, '/', static_cast<size_t>(end - slash)))) != nullptr;
         ++slash)
    {
        if (slash + 1 < end && slash[1] == '/')
        {
            end = slash;
            break;
        }
    }
    while (end > line && IsBlank(end[-1]))
        --end;
    *end = '\0';
    length = static_cast<size_t>(end - line);
    return line;
}

// Lines as the file's ReadLine gives them (at most kLineSize - 1 bytes, a line feed ending
// one, a longer line continuing as the next), taken from the file in large pieces.
class LineReader
{
public:
    explicit LineReader(BlowFishFile& file) : mFile(file), mBuffer(kPieceSize) {}

    // The next line, zero-terminated, and its length up to that zero; null at the end of
    // the file.
    char* Next(size_t& length)
    {
        if (mEnd - mStart < kLineSize - 1 && !mAtEnd)
            Refill();
        if (mStart == mEnd)
            return nullptr;
        const char* p = mBuffer.data() + mStart;
        const size_t available = std::min(mEnd - mStart, kLineSize - 1);
        const char* feed = static_cast<const char*>(std::memchr(p, '\n', available));
        length = feed != nullptr ? static_cast<size_t>(feed - p) + 1 : available;
        std::memcpy(mLine, p, length);
        mLine[length] = '\0';
        mStart += length;
        // A zero byte ends the line's text, as it ends the text of a line read whole.
        length = strnlen(mLine, length);
        return mLine;
    }

private:
    static constexpr size_t kPieceSize = 1 << 16;

    void Refill()
    {
        std::memmove(mBuffer.data(), mBuffer.data() + mStart, mEnd - mStart);
        mEnd -= mStart;
        mStart = 0;
        while (mEnd < mBuffer.size() && !mAtEnd)
        {
            const int32_t got =
                mFile.Read(mBuffer.data() + mEnd, static_cast<int32_t>(mBuffer.size() - mEnd));
            if (got <= 0)
                mAtEnd = true;
            else
                mEnd += static_cast<size_t>(got);
        }
    }

    BlowFishFile& mFile;
    std::vector<char> mBuffer;
    size_t mStart = 0;
    size_t mEnd = 0;
    bool mAtEnd = false;
    char mLine[kLineSize];
};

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

// The same for a field of a line that CleanLine left, which holds no comment any more.
std::string_view LineField(const char* begin, const char* end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    end = begin + std::min(static_cast<size_t>(end - begin), static_cast<size_t>(DataTree::kMaxTextLength));
    while (end > begin && IsBlank(end[-1]))
        --end;
    return std::string_view(begin, static_cast<size_t>(end - begin));
}

} // namespace

DataTree::DataTree() : mBuckets{}, mBucketTails{}, mNextFileId(0)
{
}

DataTree::~DataTree()
{
    Clear();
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
    bool anyLine = false;

    LineReader lines(file);
    size_t length = 0;
    while (char* buffer = lines.Next(length))
    {
        anyLine = true;
        char* line = CleanLine(buffer, length);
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
            const char* end = line + length;
            const char* equals =
                static_cast<const char*>(std::memchr(line, '=', static_cast<size_t>(end - line)));
            const std::string_view name = LineField(line, equals != nullptr ? equals : end);
            const std::string_view value =
                equals != nullptr ? LineField(equals + 1, end) : std::string_view();
            levels[depth].last = Link(levels[depth].parent, fileId, name, value);
        }
    }
    return anyLine;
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
    CleanField(name, cleanName);
    FieldText cleanValue = "";
    if (value != nullptr)
        CleanField(value, cleanValue);
    return Link(parent, parent != nullptr ? parent->mFileId : GetFileId(fileName), cleanName, cleanValue);
}

DataNode* DataTree::Link(DataNode* parent, int32_t fileId, std::string_view name, std::string_view value)
{
    void* room = mStore.Take(DataNode::RoomSize(name, value));
    if (room == nullptr)
        return nullptr;
    DataNode* node =
        DataNode::Create(room, parent, parent != nullptr ? parent->mFileId : fileId, name, value);
    const int32_t bucket = parent != nullptr ? 0 : HashText(name);
    DataNode** first = parent != nullptr ? &parent->mpChild : &mBuckets[bucket];
    DataNode** last = parent != nullptr ? &parent->mpLastChild : &mBucketTails[bucket];
    if (*last != nullptr)
    {
        (*last)->mpNext = node;
        node->mpPrev = *last;
    }
    else
    {
        *first = node;
    }
    *last = node;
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
    const int32_t bucket = HashName(node->GetName());
    DataNode** first = node->mpParent != nullptr ? &node->mpParent->mpChild : &mBuckets[bucket];
    DataNode** last = node->mpParent != nullptr ? &node->mpParent->mpLastChild : &mBucketTails[bucket];
    if (node->mpPrev != nullptr)
        node->mpPrev->mpNext = node->mpNext;
    else
        *first = node->mpNext;
    if (node->mpNext != nullptr)
        node->mpNext->mpPrev = node->mpPrev;
    else
        *last = node->mpPrev;
    node->mpNext = nullptr;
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
    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
    {
        mBuckets[bucket] = nullptr;
        mBucketTails[bucket] = nullptr;
    }
    mStore.Clear();
}

int32_t DataTree::HashName(const char* name)
{
    return name != nullptr ? HashText(name) : -1;
}

int32_t DataTree::HashText(std::string_view name)
{
    const size_t length = name.size();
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
            node->mpLastChild->mpNext = node->mpNext;
            node->mpNext = node->mpChild;
            node->mpChild = nullptr;
        }
        DataNode* next = node->mpNext;
        const size_t size = node->RoomSize();
        node->~DataNode();
        mStore.GiveBack(node, size);
        node = next;
    }
}
