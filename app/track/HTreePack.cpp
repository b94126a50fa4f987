// Packing the finished triangles into the section tree. The same walk fits every final
// triangle and writes the cache's node and triangle records; the grid's cells follow.
#include "app/track/HTree.h"
#include "app/track/HTreeBytes.h"
#include "app/track/HTreePackContext.h"
#include "app/track/HTreePolyList.h"
#include "app/track/HTreeSection.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

namespace
{

// Builds a binary tree over the triangles from the top down and writes it as bytes, depth first,
// in the same pass. HTree::Pack writes the head, sizes the arrays and starts at the root.
// HTreeSection::Pack then either splits its list through SplitAlong and SplitCost and recurses, or
// fits one or two triangles as a leaf. Triangles pass between levels as mNext chains in the build
// list, while the shared context holds the sort buffer and the counters that hand out array slots.
// A failure returns -1 up to the root and the bytes are dropped.
constexpr float kRangeStart = 1.7014117e38f;

// Splits the sorted entries after the first h; with apply the two lists are chained (each in
// reverse order of the entries).
HTreeSplitRecord SplitCost(std::vector<HTreeSortEntry>& entries, int32_t h, HTreePolyList& list, bool apply)
{
    const int32_t n = static_cast<int32_t>(entries.size());
    HTreeSplitRecord split;
    split.lo0 = split.lo1 = kRangeStart;
    split.hi0 = split.hi1 = -kRangeStart;
    for (int32_t i = 0; i < n; ++i)
    {
        const HTreeSortEntry& entry = entries[static_cast<size_t>(i)];
        const bool first = i < h;
        float& lo = first ? split.lo0 : split.lo1;
        float& hi = first ? split.hi0 : split.hi1;
        lo = std::min(lo, entry.min);
        hi = std::max(hi, entry.max);
        if (apply)
        {
            // This overwrites the chain the entries were gathered from, so it may run only for the
            // final choice: SplitAlong walks the old chain again for each direction it tries.
            int32_t& head = first ? split.list0 : split.list1;
            list.GetPoly(entry.poly)->mNext = head;
            head = entry.poly;
        }
    }
    int32_t reaching = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const HTreeSortEntry& entry = entries[static_cast<size_t>(i)];
        if (i >= h && entry.min < split.hi0)
            ++reaching;
        if (i < h && entry.max > split.lo1)
            ++reaching;
    }
    // The first term is negative when a gap parts the lists; the second is the share of triangles
    // that reach into the other list's range. Ranges [0,4], [3,7], [8,10] with h = 1 cost (4 - 3)
    // / 10 + 2 / 3, about 0.77; with h = 2 they cost (7 - 8) / 10 + 0 = -0.1.
    const float spread = split.hi1 - split.lo0;
    const float apart = spread == 0.0f ? 1.0f : (split.hi0 - split.lo1) / spread;
    split.cost = apart + static_cast<float>(reaching) / static_cast<float>(n);
    return split;
}

// Projects each triangle of the chain onto direction k, sorts by the middle of its range and
// halves the sorted entries. Without apply only the ranges and cost are meaningful: the list heads
// stay -1 and the chain is untouched.
HTreeSplitRecord SplitAlong(HTreePackContext& context, int32_t first, int32_t k, bool apply)
{
    DIALOG_ASSERT(first >= 0);
    float dx;
    float dz;
    context.tree.GetDirection(k, dx, dz);
    std::vector<HTreeSortEntry>& entries = context.sort;
    entries.clear();
    HTreePolyList& list = *context.list;
    for (int32_t p = first; p >= 0; p = list.GetPoly(p)->mNext)
    {
        const HTreeBuildPoly* poly = list.GetPoly(p);
        float low = 3.4028235e38f;
        float high = -3.4028235e38f;
        for (int32_t c = 0; c < 3; ++c)
        {
            const float s = dz * poly->Corner(c)->z + dx * poly->Corner(c)->x;
            low = std::min(low, s);
            high = std::max(high, s);
        }
        entries.push_back({p, low, high, (low + high) * 0.5f});
    }
    // Ties keep the list order, so every build of the same list gives the same file.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HTreeSortEntry& a, const HTreeSortEntry& b) { return a.centre < b.centre; });
    const int32_t n = static_cast<int32_t>(entries.size());
    const int32_t h = n / 2;
    if (n % 2 == 0)
        return SplitCost(entries, h, list, apply);
    // An odd count has two near-equal halvings, so both are costed before either is applied; a tie
    // goes to h + 1.
    const HTreeSplitRecord low = SplitCost(entries, h, list, false);
    const HTreeSplitRecord high = SplitCost(entries, h + 1, list, false);
    const int32_t winner = low.cost < high.cost ? h : h + 1;
    if (!apply)
        return winner == h ? low : high;
    return SplitCost(entries, winner, list, true);
}

// Fits the tree's triangle to the build triangle and writes its file record: the surface
// is written before the terrain's sink lowers it, as the reader takes the sink from the
// terrain it looks up.
int32_t WriteRecord(HTreePoly& poly, const HTreeBuildPoly& triangle, HTreePackContext& context)
{
    // Fitting comes before any output, so a triangle that fails leaves no partial record.
    if (poly.Fit(triangle, false) != 0)
        return -1;
    HTreeFieldWriter writer(*context.out);
    HTreeFittedFields(writer, poly, triangle.mTerrainID);
    poly.SinkIntoTerrain();
    return 0;
}

} // namespace

// Needs mMin and mMax already set, as they are the first bytes written. An inner section follows
// them with flags, an angle byte and its two subtrees; a leaf with flags and its triangle records.
int32_t HTreeSection::Pack(int32_t first, HTreePackContext& context)
{
    HTreeByteWriter& out = *context.out;
    HTreePolyList& list = *context.list;
    out.PutFloat(mMin);
    out.PutFloat(mMax);
    int32_t count = 0;
    for (int32_t p = first; p >= 0; p = list.GetPoly(p)->mNext)
        ++count;

    if (count > 2)
    {
        const int32_t step = DirectionStep(count);
        float bestCost = 3.4028235e38f;
        // Stays the choice if no cost compares below the start value, as with NaN costs.
        int32_t best = count % step;
        for (int32_t k = count % step; k < HTree::kDirections; k += step)
        {
            const HTreeSplitRecord split = SplitAlong(context, first, k, false);
            if (split.cost < bestCost)
            {
                bestCost = split.cost;
                best = k;
            }
        }
        // The sort is repeated because context.sort now holds the last direction tried, not the
        // best. The result is complete before the recursion, so the children can reuse that
        // buffer.
        const HTreeSplitRecord split = SplitAlong(context, first, best, true);
        if (best > 7)
        {
            mFlags = SECTION_INNER_HIGH;
            mLookupXAngle = static_cast<uint8_t>(HTree::kDirections - best);
            mLookupZAngle = static_cast<uint8_t>(best + 1);
        }
        else
        {
            // Both angles go into one byte, X in the low four bits: best = 3 gives X 3 and Z 4,
            // written as 3 + 16 * 4 = 67.
            mFlags = SECTION_INNER;
            mLookupXAngle = static_cast<uint8_t>(best);
            mLookupZAngle = static_cast<uint8_t>(7 - best);
        }
        out.PutU8(static_cast<uint8_t>(static_cast<int8_t>(mFlags)));
        out.PutU8(static_cast<uint8_t>(mLookupXAngle + 16 * mLookupZAngle));
        if (context.mNumSections + 2 > context.mMaxSections)
        {
            DIALOG_ASSERT(context.mNumSections + 2 <= context.mMaxSections);
            return -1;
        }
        // Both children are reserved before either is packed, so they stay adjacent and one index
        // finds the pair. The root's are 1 and 2, and child 0's own children, if it has them,
        // start at 3.
        mChildren = context.mNumSections;
        context.mNumSections += 2;
        HTreeSection& child0 = context.tree.GetSection(mChildren);
        child0.mMin = split.lo0;
        child0.mMax = split.hi0;
        if (child0.Pack(split.list0, context) != 0)
            return -1;
        HTreeSection& child1 = context.tree.GetSection(mChildren + 1);
        child1.mMin = split.lo1;
        child1.mMax = split.hi1;
        return child1.Pack(split.list1, context);
    }

    // Splitting three or more entries leaves at least one on each side, and HTree::Pack skips an
    // empty list, so the recursion itself does not produce this case.
    if (count == 0)
    {
        DIALOG_ASSERT(!"Need more polys?  Just edit class HTreeSection appropriately.");
        return -1;
    }
    if (context.mNumPolys + count > context.mMaxPolys)
    {
        DIALOG_ASSERT(((context.mNumPolys + count) <= context.mMaxPolys) && "Did not allocate enough polys");
        return -1;
    }
    mFlags = count == 1 ? SECTION_LEAF_ONE : SECTION_LEAF_TWO;
    out.PutU8(static_cast<uint8_t>(static_cast<int8_t>(mFlags)));
    mLookupXAngle = kNoAngle;
    mLookupZAngle = kNoAngle;
    // In a leaf this indexes the triangle array, not the sections.
    mChildren = context.mNumPolys;
    context.mNumPolys += count;
    int32_t result = 0;
    int32_t written = 0;
    for (int32_t p = first; p >= 0; p = list.GetPoly(p)->mNext, ++written)
        if (WriteRecord(context.tree.GetPoly(mChildren + written), *list.GetPoly(p), context) != 0)
            result = -1;
    return result;
}

void HTree::Pack(HTreePolyList& list)
{
    mPackedCache.clear();
    HTreeByteWriter out(mPackedCache);
    HTreeFieldWriter writer(out);
    const int32_t n = list.NumPolys();
    const int32_t sections = static_cast<int32_t>(CountSections(n));
    HTreeCacheHead head;
    // The text must be in place before Fields runs, which compares it to choose between writing
    // the digest and a vertex count.
    std::memcpy(head.text, kCacheHeader, kCacheHeaderSize);
    head.checksum = mGeometryChecksum;
    head.grid[0] = mOriginX;
    head.grid[1] = mScaleX;
    head.grid[2] = mOriginZ;
    head.grid[3] = mScaleZ;
    head.polys = n;
    head.sections = sections;
    head.digest = mSceneDigest;
    HTreeCacheHead::Fields(writer, head);
    Allocate(n, sections);

    HTreePackContext context(*this);
    context.list = &list;
    context.out = &out;
    context.sort.reserve(static_cast<size_t>(n));
    bool packed = true;
    // With no triangles the cache still gets its head and cells, just no section records.
    if (n > 0)
    {
        const int32_t first = list.LinkAll();
        // Slot 0 is the root's, so children are handed out from 1.
        context.mNumSections = 1;
        context.mMaxSections = sections;
        context.mNumPolys = 0;
        context.mMaxPolys = n;
        packed = mSectionArray.front().Pack(first, context) == 0;
    }
    BuildSections();
    // A tree that could not be packed whole is not stored: the next load builds again.
    if (!packed)
    {
        mPackedCache.clear();
        return;
    }
    int32_t cells[kCells];
    // Pointers mean nothing in a stored file, so each becomes its offset in mSectionArray: the
    // third section is written as 2.
    for (int32_t i = 0; i < kCells; ++i)
        cells[i] = mCellSection[i] != nullptr ? static_cast<int32_t>(mCellSection[i] - mSectionArray.data()) : -1;
    HTreeCellFields(writer, cells);
}

} // namespace qorv
