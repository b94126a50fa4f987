// A solver made for exactly one structure of the constraint matrix: it owns static storage
// shaped for that structure and solves it with straight-line arithmetic whose every position
// is fixed when the program is built (no index lists, no allocation, no arithmetic on
// structural zeros). A loaded model whose structure a kernel recognises hands it the matrix
// storage, the right-hand side, the clearing, the disabling of rows and the solve.
//
// Storage: row i keeps its envelope, the columns from its first to its last structural
// non-zero; rows[i] points where column 0 of row i would lie, so rows[i][j] reaches entry
// (i, j) inside the envelope as in a dense matrix. Solve reads the lower triangle, the
// diagonal and the right-hand side b, and leaves L(j, k) above the diagonal at (k, j),
// L(i, j) D(j) below it, D on it and the solution x of A x = b in the right-hand side.
//
// The storage is shared by every system of the same structure: two solves on one kernel
// must not interleave.
#pragma once

class MultibodyKernel
{
public:
    virtual double* GetRhs() = 0;
    virtual double* GetStorage() = 0;
    virtual double** GetRows() = 0;
    virtual bool HasSize(int n) = 0;
    // True when the offered n x n structure matrix (non-zero where rows couple, compared with
    // 0.0, so NaN counts as non-zero and -0.0 as zero) has exactly this kernel's structure in
    // its strict upper triangle.
    virtual bool MatchesPattern(double** rows, int n) = 0;
    // L D L^T without pivoting; a zero pivot gives non-finite values.
    virtual void Solve() = 0;
    // The forward and back substitutions alone, for a new right-hand side, on the factors the
    // last Solve left in the storage.
    virtual void Substitute() = 0;
    // Row and column k become zero, the diagonal 1 and b(k) 0; any other k changes nothing.
    virtual void DisableRow(int k) = 0;
    // Zeroes every structural entry on and below the diagonal and the right-hand side.
    virtual void Clear() = 0;

    // The system whose factors the storage holds, as that system set it after its solve; a
    // solve or a clearing by anyone forgets it.
    const void* GetHolder() const { return mHolder; }
    void SetHolder(const void* holder) { mHolder = holder; }

protected:
    ~MultibodyKernel() = default;

    const void* mHolder = nullptr;
};

// One block of rows of a kernel's structure: rows first..last are dense among themselves and
// with the rows of every block whose bit is set in coupled.
struct MultibodyKernelBlock
{
    int first;
    int last;
    unsigned coupled;
};

// The kernels in the order a load offers them its structure: the 40-row kernel for 0, the
// 34-row kernel for 1, null for every other index.
MultibodyKernel* GetMultibodyKernel(int index);
