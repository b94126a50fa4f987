/*
 * Solves symmetric linear systems whose zero pattern stays fixed while the values change. Analyse
 * walks the pattern twice, first to count and then to record which earlier columns update each
 * entry of the factor. Solve follows those lists column by column, carrying the forward
 * substitution along, and ends with the back substitution; Substitute repeats just the two
 * substitutions on factors still in the matrix. Neither succeeds unless Analyse has succeeded with
 * the same number of terms.
 */
#include "engine/physics/SparseSolver.h"

#include "framework/DialogAssert.h"

namespace
{

constexpr double kFillMark = 2.0;

// Marks (i, j), i >= j, as fill-in when it is zero and some earlier column k has both (i, k)
// and (k, j) non-zero; returns the number of such k.
int32_t CountProducts(double** m, int32_t i, int32_t j, bool mark)
{
    int32_t products = 0;
    for (int32_t k = 0; k < j; ++k)
    {
        // m[k][j] lies above the diagonal, so it shows fill-in only because column k was mirrored
        // when it was walked. With (1, 0) and (2, 0) non-zero and (2, 1) zero, k = 0 gives one
        // product for (2, 1), which becomes fill-in.
        if (m[i][k] != 0.0 && m[k][j] != 0.0)
            ++products;
    }
    if (mark && products > 0 && m[i][j] == 0.0)
        m[i][j] = kFillMark;
    return products;
}

// b at list's row less the products of row's entries at list's indices with b.
double LessProducts(const double* row, const SparseEntry& list, const double* b)
{
    double sum = b[list.row];
    for (int32_t p = 0; p < list.numProducts; ++p)
    {
        const int32_t k = list.products[p];
        sum -= row[k] * b[k];
    }
    return sum;
}

} // namespace

void SparseSolver::Release()
{
    mColumn.reset();
    mRowList.reset();
    mNZEArray.reset();
    mProdArray.reset();
    mTerms = 0;
}

bool SparseSolver::Analyse(double** m, double* rhs, int32_t terms)
{
    Release();
    DIALOG_ASSERT(terms <= 255);
    if (terms > kMaxTerms || terms < 0)
        return false;

    for (int32_t i = 0; i < terms; ++i)
    {
        for (int32_t j = 0; j < terms; ++j)
        {
            if (m[i][j] != 0.0)
                m[i][j] = 1.0;
        }
    }

    // Counting pass: fill-in is marked as it appears, column by column, and the factor's
    // structure is mirrored into the upper triangle.
    int32_t numEntries = 0;
    int32_t numProducts = 0;
    for (int32_t j = 0; j < terms; ++j)
    {
        for (int32_t i = j; i < terms; ++i)
        {
            DIALOG_ASSERT((i != j) || (m[i][j] != 0.0));
            // Tested before CountProducts could mark the diagonal as fill-in, so a structurally
            // zero pivot is refused even where elimination would fill it.
            if (i == j && m[i][j] == 0.0)
                return false;
            numProducts += CountProducts(m, i, j, true);
            if (m[i][j] != 0.0)
            {
                ++numEntries;
                m[j][i] = m[i][j];
            }
        }
    }
    // The right-hand side counts as one more column with an entry per row, its products being the
    // non-zeros left of the diagonal. A full 3 x 3 pattern gives 6 + 3 = 9 entries and, with the
    // back substitution's 3, 4 + 3 + 3 = 10 products.
    for (int32_t i = 0; i < terms; ++i)
    {
        ++numEntries;
        for (int32_t k = 0; k < i; ++k)
            numProducts += m[i][k] != 0.0 ? 1 : 0;
    }
    for (int32_t i = 0; i < terms; ++i)
    {
        for (int32_t k = i + 1; k < terms; ++k)
            numProducts += m[i][k] != 0.0 ? 1 : 0;
    }

    for (int32_t i = 0; i < terms; ++i)
    {
        for (int32_t j = 0; j < terms; ++j)
        {
            DIALOG_ASSERT((m[i][j] == 0.0) || (m[i][j] == 1.0) || (m[i][j] == 2.0));
            if (m[i][j] == kFillMark)
                m[i][j] = 0.0;
        }
    }

    mColumn = std::make_unique<SparseColumn[]>(static_cast<size_t>(terms) + 1);
    mRowList = std::make_unique<SparseEntry[]>(static_cast<size_t>(terms));
    mNZEArray = std::make_unique<SparseEntry[]>(static_cast<size_t>(numEntries));
    mProdArray = std::make_unique<uint8_t[]>(static_cast<size_t>(numProducts));
    mTerms = terms;

    // Filling pass: the same walk, writing the entries and their products.
    uint8_t* product = mProdArray.get();
    int32_t products = 0;
    // Entries share one write cursor, so their index lists lie back to back in mProdArray. With at
    // most 255 terms, an index or a count is at most 254 and fits a byte.
    auto fill = [&](SparseEntry& entry, int32_t row, int32_t from, int32_t to, auto&& takes)
    {
        entry.row = static_cast<uint8_t>(row);
        entry.products = product;
        for (int32_t k = from; k < to; ++k)
        {
            if (takes(k))
                *product++ = static_cast<uint8_t>(k);
        }
        entry.numProducts = static_cast<uint8_t>(product - entry.products);
        products += entry.numProducts;
    };
    SparseEntry* entry = mNZEArray.get();
    for (int32_t j = 0; j <= terms; ++j)
    {
        SparseColumn& column = mColumn[j];
        column.nze = entry;
        // Entry i is row i, which lets Forward index this column directly by row.
        if (j == terms)
        {
            for (int32_t i = 0; i < terms; ++i)
                fill(*entry++, i, 0, i, [&](int32_t k) { return m[i][k] != 0.0; });
        }
        else
        {
            for (int32_t i = j; i < terms; ++i)
            {
                // The fill-in erased above has to be marked again before the zero test, or its
                // entries would be left out.
                CountProducts(m, i, j, true);
                if (m[i][j] == 0.0)
                    continue;
                fill(*entry++, i, 0, j, [&](int32_t k) { return m[i][k] != 0.0 && m[k][j] != 0.0; });
                m[j][i] = m[i][j];
            }
        }
        column.num = static_cast<int32_t>(entry - column.nze);
    }
    const int32_t entries = static_cast<int32_t>(entry - mNZEArray.get());
    for (int32_t i = terms - 1; i >= 0; --i)
        fill(mRowList[i], i, i + 1, terms, [&](int32_t k) { return m[i][k] != 0.0; });
    for (int32_t i = 0; i < terms; ++i)
        rhs[i] = 1.0;

    DIALOG_ASSERT(products == numProducts);
    DIALOG_ASSERT(entries == numEntries);
    if (products != numProducts || entries != numEntries)
    {
        Release();
        return false;
    }
    return true;
}

bool SparseSolver::Solve(double** a, double* b, int32_t terms)
{
    DIALOG_ASSERT((mColumn != 0) && (mNZEArray != 0) && (mProdArray != 0));
    if (mColumn == nullptr)
        return false;
    DIALOG_ASSERT(terms == mTerms);
    if (terms != mTerms)
        return false;

    const SparseColumn& rhsColumn = mColumn[terms];
    DIALOG_ASSERT(mColumn[terms].num == terms);
    if (rhsColumn.num != terms)
        return false;
    for (int32_t j = 0; j < terms; ++j)
    {
        const SparseColumn& list = mColumn[j];
        DIALOG_ASSERT((list.num >= 1) && (list.nze->row == j));
        if (list.num < 1 || list.nze->row != j)
            return false;

        double* const rowJ = a[j];
        double& diagonal = rowJ[j];
        // The diagonal entry comes first because Analyse starts each column at i = j; the pivot
        // must be complete before its reciprocal is taken.
        const SparseEntry& first = list.nze[0];
        for (int32_t p = 0; p < first.numProducts; ++p)
        {
            const int32_t k = first.products[p];
            diagonal -= a[k][j] * rowJ[k];
        }
        if (diagonal == 0.0)
            return false;
        const double r = 1.0 / diagonal;

        for (int32_t e = 1; e < list.num; ++e)
        {
            const SparseEntry& nze = list.nze[e];
            double* const rowI = a[nze.row];
            double& value = rowI[j];
            for (int32_t p = 0; p < nze.numProducts; ++p)
            {
                const int32_t k = nze.products[p];
                value -= a[k][j] * rowI[k];
            }
            // The lower entry keeps the undivided value, which later columns and Forward read. For
            // rows (4, 2) and (2, 3) with b = (8, 7), r = 0.25 makes entry (0, 1) 0.5 and b[0] 2;
            // the next pivot is 3 - 0.5 * 2 = 2, b[1] = 0.5 * (7 - 2 * 2) = 1.5, and Back ends
            // with b[0] = 2 - 0.5 * 1.5 = 1.25.
            rowJ[nze.row] = r * value;
        }

        Forward(a, b, j, r);
    }
    Back(a, b);
    return true;
}

bool SparseSolver::Substitute(double** a, double* b, int32_t terms)
{
    DIALOG_ASSERT((mColumn != 0) && (terms == mTerms));
    if (mColumn == nullptr || terms != mTerms || mColumn[terms].num != terms)
        return false;
    for (int32_t j = 0; j < terms; ++j)
        Forward(a, b, j, 1.0 / a[j][j]);
    Back(a, b);
    return true;
}

// Rows must come in ascending order: the sum reads b[k] for k < j as the earlier calls left them.
void SparseSolver::Forward(double** a, double* b, int32_t j, double r) const
{
    const SparseEntry& forward = mColumn[mTerms].nze[j];
    DIALOG_ASSERT(forward.row == j);
    b[j] = r * LessProducts(a[j], forward, b);
}

void SparseSolver::Back(double** a, double* b) const
{
    // Starts at the last row but one, as the last has nothing to its right; going downwards, each
    // row reads only finished unknowns.
    for (int32_t i = mTerms - 2; i >= 0; --i)
    {
        const SparseEntry& list = mRowList[i];
        DIALOG_ASSERT(list.row == i);
        b[i] = LessProducts(a[i], list, b);
    }
}
