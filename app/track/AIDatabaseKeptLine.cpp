// The tuned racing line kept between sessions. The tuning asks the height tree and the car
// tens of thousands of questions for a circuit's line at every start; its answer, one lateral offset a
// waypoint, is kept in a small file beside the tree's cache under a digest of everything the
// tuning reads, and taken from there while that digest holds. The file: a text naming its kind
// and version, the digest, the waypoint count, each waypoint's offset, and a digest of all the
// bytes before it (little-endian, one list of fields that writer, checker and reader walk).
// Anything that does not hold exactly is no kept line: the line is tuned again and the file
// replaced.
#include "app/track/AIDatabase.h"

#include "app/core/Trace.h"
#include "app/track/HTree.h"
#include "app/vehicle/VehicleCapability.h"
#include "engine/util/AtomicFile.h"
#include "engine/util/ByteDigest.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/RecordFields.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"
#include "platform/MappedFile.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Names the file's kind and the tuning's version: a change to what the tuning computes from
// the same inputs (its trials, the corner-speed search, the height tree's queries) takes a new
// version, so that no line kept by the old tuning is taken.
constexpr char kKeptLineText[] = "Racing line 1";
constexpr size_t kKeptLineTextSize = 16;
static_assert(sizeof(kKeptLineText) <= kKeptLineTextSize);
constexpr const char kKeptLineExtension[] = ".line";

struct KeptLine
{
    char text[kKeptLineTextSize] = {};
    int32_t keyLow = 0;
    int32_t keyHigh = 0;
    int32_t count = 0;
    std::vector<float> offsets;
    // The digest of every byte before it.
    int32_t sumLow = 0;
    int32_t sumHigh = 0;
};

template <typename Visitor, typename Line> void KeptLineHeadFields(Visitor& v, Line& line)
{
    v.Text(line.text, kKeptLineTextSize);
    v.Int(line.keyLow);
    v.Int(line.keyHigh);
    v.Int(line.count, 0, AIDatabase::kMaxWaypoints);
}

template <typename Visitor, typename Line> void KeptLineFields(Visitor& v, Line& line)
{
    KeptLineHeadFields(v, line);
    for (auto& offset : line.offsets)
        v.Float(offset);
    v.Int(line.sumLow);
    v.Int(line.sumHigh);
}

constexpr size_t kKeptLineHeadSize = kKeptLineTextSize + 3 * 4;
constexpr size_t kKeptLineSumSize = 2 * 4;

size_t KeptLineSize(int32_t count)
{
    return kKeptLineHeadSize + 4 * static_cast<size_t>(count) + kKeptLineSumSize;
}

int32_t Low(uint64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

int32_t High(uint64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value >> 32));
}

uint64_t Join(int32_t low, int32_t high)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
}

uint64_t SumOf(const uint8_t* bytes, size_t size)
{
    ByteDigest digest;
    digest.Add(bytes, size - kKeptLineSumSize);
    return digest.Value();
}

} // namespace

bool AIDatabase::MakeKeptLinePath(const std::string& treeCache, std::string& out)
{
    out.clear();
    if (treeCache.empty())
        return false;
    out = WithoutExtension(treeCache.c_str()) + kKeptLineExtension;
    return true;
}

bool AIDatabase::RacingLineKey(const VehicleCapability& vehicle, uint64_t& key) const
{
    key = 0;
    uint64_t tree = 0;
    if (!gHTree.GetCacheDigest(tree))
        return false;
    ByteDigest digest;
    digest.Add(kKeptLineText, sizeof kKeptLineText);
    digest.AddU64(tree);
    if (!vehicle.AddCornerSpeedInputs(digest))
        return false;
    const Waypoint* const begin = mWaypoints.get();
    const auto index = [begin, this](const Waypoint* link, uint32_t& out)
    {
        if (link == nullptr)
        {
            out = UINT32_MAX;
            return true;
        }
        if (link < begin || link >= begin + mNumWaypoints)
            return false;
        out = static_cast<uint32_t>(link - begin);
        return true;
    };
    // The waypoints' words in one run: added one by one they cost more than the rest of
    // taking the line.
    std::vector<uint32_t> words;
    words.reserve(1 + 9 * static_cast<size_t>(mNumWaypoints));
    words.push_back(static_cast<uint32_t>(mNumWaypoints));
    for (int32_t i = 0; i < mNumWaypoints; ++i)
    {
        const Waypoint& w = begin[i];
        uint32_t prev = 0;
        uint32_t next = 0;
        if (!index(w.prev, prev) || !index(w.next, next))
            return false;
        for (const float value :
             {w.mPos.x, w.mPos.y, w.mPos.z, w.mPerp.x, w.mPerp.y, w.mPerp.z, w.mPathLatDry})
            words.push_back(std::bit_cast<uint32_t>(value));
        words.push_back(prev);
        words.push_back(next);
    }
    digest.Add(words.data(), words.size() * sizeof(uint32_t));
    key = digest.Value();
    return true;
}

bool AIDatabase::TakeKeptRacingLine(const std::string& path, uint64_t key)
{
    char encoded[SmartFile::kEncodedNameSize];
    platform::MappedFile mapped;
    if (path.empty() || SmartFile::IsMemoryName(path.c_str()) ||
        !EncodeFileSafeName(path.c_str(), encoded, sizeof(encoded)) ||
        !mapped.Open(platform::ResolveDataPath(encoded), KeptLineSize(kMaxWaypoints)) ||
        mapped.Size() < kKeptLineHeadSize)
        return false;
    const uint8_t* const bytes = mapped.Data();
    const size_t size = mapped.Size();
    KeptLine line;
    RecordReader head(bytes, size);
    KeptLineHeadFields(head, line);
    if (std::memcmp(line.text, kKeptLineText, sizeof kKeptLineText) != 0 || line.count != mNumWaypoints ||
        size != KeptLineSize(mNumWaypoints) || Join(line.keyLow, line.keyHigh) != key)
        return false;
    line.offsets.resize(static_cast<size_t>(line.count));
    RecordChecker checker(bytes, size);
    KeptLineFields(checker, line);
    if (checker.Fault() != nullptr)
        return false;
    RecordReader reader(bytes, size);
    KeptLineFields(reader, line);
    if (Join(line.sumLow, line.sumHigh) != SumOf(bytes, size))
        return false;
    for (int32_t i = 0; i < mNumWaypoints; ++i)
        if (!IsTunedOffset(mWaypoints[static_cast<size_t>(i)], line.offsets[static_cast<size_t>(i)]))
            return false;
    LayRacingLine(line.offsets);
    return true;
}

void AIDatabase::KeepRacingLine(const std::string& path, uint64_t key,
                                const std::vector<float>& offsets) const
{
    char encoded[SmartFile::kEncodedNameSize];
    if (path.empty() || SmartFile::IsMemoryName(path.c_str()) ||
        !EncodeFileSafeName(path.c_str(), encoded, sizeof(encoded)) ||
        offsets.size() != static_cast<size_t>(mNumWaypoints))
        return;
    KeptLine line;
    std::memcpy(line.text, kKeptLineText, sizeof kKeptLineText);
    line.keyLow = Low(key);
    line.keyHigh = High(key);
    line.count = mNumWaypoints;
    line.offsets = offsets;
    std::vector<uint8_t> bytes(KeptLineSize(line.count));
    {
        RecordWriter writer(bytes.data(), bytes.size());
        KeptLineFields(writer, line);
    }
    const uint64_t sum = SumOf(bytes.data(), bytes.size());
    line.sumLow = Low(sum);
    line.sumHigh = High(sum);
    RecordWriter writer(bytes.data(), bytes.size());
    KeptLineFields(writer, line);
    // A file made from others, in a folder anyone may write: a link at its name is replaced.
    std::string error;
    if (!AtomicFile::Save(encoded, bytes.data(), bytes.size(), &error, AtomicFile::Link::Replace))
        TRACE_LINE(TRACE_ERROR, "The racing line could not be kept in \"%s\": %s", path.c_str(),
                   error.c_str());
}

} // namespace qorv
