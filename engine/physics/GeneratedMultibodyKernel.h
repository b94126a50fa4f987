// The two generated kernels, of 40 and 34 rows. Their straight-line code is emitted at build
// time by generator/KernelGenerator from the block tables generator/Kernel40.blocks and
// generator/Kernel34.blocks; each generated file fills one GeneratedKernelCode and defines
// its kernel's one global object.
#pragma once

#include "engine/physics/MultibodyKernel.h"

// What one generated file provides: its static storage, the run counts of its structure test,
// its block table and its straight-line operations.
struct GeneratedKernelCode
{
    int size;
    double* rhs;
    double* storage;
    double** rows;
    const int* runs;
    int numRuns;
    const MultibodyKernelBlock* blocks;
    int numBlocks;
    void (*solve)();
    void (*substitute)();
    void (*disableRow)(int k);
    void (*clear)();
};

class GeneratedMultibodyKernel : public MultibodyKernel
{
public:
    double* GetRhs() override { return mCode.rhs; }
    double* GetStorage() override { return mCode.storage; }
    double** GetRows() override { return mCode.rows; }
    bool HasSize(int n) override { return n == mCode.size; }
    bool MatchesPattern(double** rows, int n) override;
    void Solve() override
    {
        mHolder = nullptr;
        mCode.solve();
    }
    void Substitute() override { mCode.substitute(); }
    void DisableRow(int k) override
    {
        mHolder = nullptr;
        mCode.disableRow(k);
    }
    void Clear() override
    {
        mHolder = nullptr;
        mCode.clear();
    }

    // The block table the kernel was generated from.
    const MultibodyKernelBlock* GetBlocks() const { return mCode.blocks; }
    int GetNumBlocks() const { return mCode.numBlocks; }
    int GetSize() const { return mCode.size; }

protected:
    explicit GeneratedMultibodyKernel(const GeneratedKernelCode& code) : mCode(code) {}
    ~GeneratedMultibodyKernel() = default;

private:
    const GeneratedKernelCode& mCode;
};

class MultibodyKernel40 final : public GeneratedMultibodyKernel
{
public:
    MultibodyKernel40();
};

class MultibodyKernel34 final : public GeneratedMultibodyKernel
{
public:
    MultibodyKernel34();
};

extern MultibodyKernel40 gMultibodyKernel40;
extern MultibodyKernel34 gMultibodyKernel34;
