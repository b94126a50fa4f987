// L D L^T factorisation of a symmetric matrix with a fixed sparsity pattern, in place in dense
// row storage. Analyse records once, for every structural non-zero of the factor, the earlier
// columns whose products update it; each Solve then touches only those entries. Indices are
// bytes, so a matrix has at most 255 rows.
//
// During and after Solve, for row i > column j: entry (i, j) holds L(i, j) D(j), entry (j, i)
// holds L(i, j), and the diagonal holds D. Only the lower triangle and the diagonal are read.
#pragma once

#include <cstdint>
#include <memory>

struct SparseEntry
{
    uint8_t row = 0;
    uint8_t numProducts = 0;
    // Column or row indices, ascending.
    const uint8_t* products = nullptr;
};

struct SparseColumn
{
    int32_t num = 0;
    SparseEntry* nze = nullptr;
};

class SparseSolver
{
public:
    static constexpr int32_t kMaxTerms = 255;

    // rows: terms x terms pattern, symmetric, non-zero at the structural non-zeros. Releases
    // any previous structure. The pattern is left holding 1.0 at the non-zeros and 2.0 at the
    // fill-in, and rhs is filled with 1.0. False, with a report, for more than 255 terms or a
    // zero on the diagonal; the solver then has no structure.
    bool Analyse(double** rows, double* rhs, int32_t terms);
    // Factorises the assembled lower triangle in place and overwrites rhs with the solution.
    // False when the structure is missing or does not fit (reported), or when a pivot is
    // zero (a singular matrix, not reported here); rhs is then not a solution.
    bool Solve(double** rows, double* rhs, int32_t terms);
    // The substitutions alone, for a new right-hand side, on the factors the last Solve left
    // in rows: the same operations in the same order as Solve's. False when the structure is
    // missing or does not fit.
    bool Substitute(double** rows, double* rhs, int32_t terms);
    void Release();

    bool HasStructure() const { return mColumn != nullptr; }
    int32_t GetTerms() const { return mTerms; }
    // Column j's entries (column terms stands for the right-hand side), and row i's list for
    // the back substitution.
    const SparseColumn& GetColumn(int32_t j) const { return mColumn[j]; }
    const SparseEntry& GetRowList(int32_t i) const { return mRowList[i]; }

private:
    // Row j of the forward substitution with r, the reciprocal of its pivot; the back
    // substitution.
    void Forward(double** rows, double* rhs, int32_t j, double r) const;
    void Back(double** rows, double* rhs) const;

    std::unique_ptr<SparseColumn[]> mColumn;
    std::unique_ptr<SparseEntry[]> mRowList;
    std::unique_ptr<SparseEntry[]> mNZEArray;
    std::unique_ptr<uint8_t[]> mProdArray;
    int32_t mTerms = 0;
};
