// Row numbering: constraints that share a body couple in the matrix, so they are placed close
// together to keep it narrow-banded and the fill-in of the factorisation small. A local search
// swaps neighbours while that lowers the sum of squared row distances of the coupled pairs.
#include "engine/physics/MultibodySystem.h"

#include "framework/DialogAssert.h"

#include <array>
#include <utility>
#include <vector>

namespace
{

struct Item
{
    int32_t size = 0;
    const RigidBody* pos = nullptr;
    const RigidBody* neg = nullptr;
    int32_t* flags = nullptr;
};

bool SharesBody(const Item& a, const Item& b)
{
    return a.pos == b.pos || a.pos == b.neg || a.neg == b.pos || a.neg == b.neg;
}

} // namespace

int32_t MultibodySystem::OrderConstraints()
{
    const int32_t m = mNumJoints + mNumHinges + mNumBars;
    DIALOG_ASSERT_TEXT(m <= kMaxConstraints, "constraints < (128)");
    if (m > kMaxConstraints)
        return -1;

    // Joints, then hinges, then bars, each in file order.
    std::array<Item, kMaxConstraints + 1> items;
    int32_t c = 0;
    for (int32_t i = 0; i < mNumJoints; ++i)
        items[c++] = {3, mJoint[i].mPosBody, mJoint[i].mNegBody, &mJoint[i].mFlags};
    for (int32_t i = 0; i < mNumHinges; ++i)
        items[c++] = {2, mHinge[i].mPosBody, mHinge[i].mNegBody, &mHinge[i].mFlags};
    for (int32_t i = 0; i < mNumBars; ++i)
        items[c++] = {1, mBar[i].mPosBody, mBar[i].mNegBody, &mBar[i].mFlags};

    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t a = 0; a < m; ++a)
    {
        for (int32_t b = a + 1; b < m; ++b)
        {
            if (SharesBody(items[a], items[b]))
                pairs.emplace_back(a, b);
        }
    }

    std::array<int32_t, kMaxConstraints + 1> order; // place -> constraint
    std::array<int32_t, kMaxConstraints + 1> place; // constraint -> place
    std::array<int32_t, kMaxConstraints + 1> firstRow;
    for (int32_t i = 0; i < m; ++i)
        order[i] = place[i] = i;
    auto cost = [&]
    {
        int32_t row = 0;
        for (int32_t p = 0; p < m; ++p)
        {
            firstRow[order[p]] = row;
            row += items[order[p]].size;
        }
        int64_t sum = 0;
        for (const auto& [a, b] : pairs)
        {
            const int64_t d = firstRow[a] - firstRow[b];
            sum += d * d;
        }
        return sum;
    };
    auto swapPlaces = [&](int32_t p, int32_t q)
    {
        std::swap(order[p], order[q]);
        place[order[p]] = p;
        place[order[q]] = q;
    };

    int64_t best = cost();
    for (bool kept = true; kept;)
    {
        kept = false;
        for (int32_t k = 0; k < m; ++k)
        {
            for (const int32_t step : {-1, 1})
            {
                // A move that lowers the cost is tried again in the same direction at once.
                for (;;)
                {
                    const int32_t from = place[k];
                    const int32_t to = from + step;
                    if (to < 0 || to >= m)
                        break;
                    swapPlaces(from, to);
                    const int64_t now = cost();
                    if (now >= best)
                    {
                        swapPlaces(from, to);
                        break;
                    }
                    best = now;
                    kept = true;
                }
            }
        }
    }

    cost();
    int32_t rows = 0;
    for (int32_t i = 0; i < m; ++i)
    {
        *items[i].flags = firstRow[i];
        rows += items[i].size;
    }
    return rows;
}
