#include "engine/physics/GeneratedMultibodyKernel.h"

MultibodyKernel* GetMultibodyKernel(int index)
{
    switch (index)
    {
    case 0:
        return &gMultibodyKernel40;
    case 1:
        return &gMultibodyKernel34;
    default:
        return nullptr;
    }
}

// The strict upper triangle, row by row, falls into alternating runs of non-zero and zero
// entries, starting with a non-zero run (empty when the first entry is zero). The table holds
// the first run's length and every later run's length less its opening entry.
bool GeneratedMultibodyKernel::MatchesPattern(double** rows, int n)
{
    if (n != mCode.size)
        return false;
    bool nonZeroRun = true;
    int run = 0;
    int next = 0;
    for (int r = 0; r + 1 < n; ++r)
    {
        const double* row = rows[r];
        for (int c = r + 1; c < n; ++c)
        {
            // A NaN compares unequal to 0.0 and counts as non-zero; -0.0 counts as zero.
            const bool nonZero = !(row[c] == 0.0);
            if (nonZero == nonZeroRun)
            {
                ++run;
                continue;
            }
            if (next >= mCode.numRuns || run != mCode.runs[next])
                return false;
            ++next;
            nonZeroRun = nonZero;
            run = 0;
        }
    }
    return next == mCode.numRuns - 1 && run == mCode.runs[next];
}
