// Emits the straight-line code of one generated constraint kernel from its block table.
//
//   KernelGenerator <table.blocks> <class name> <output.cpp>
//
// The table gives the number of rows ("rows N") and, in row order, one line per block:
// "block FIRST-LAST COUPLED..." (a one-row block may give FIRST alone). Entry (r, s) of the
// structure is non-zero exactly when r and s lie in the same block or in coupled blocks. The
// structure must be closed under elimination in the natural order, so that the factors fit
// in the structural non-zeros. Everything the kernel needs follows from the table: the row
// envelopes, the run counts of the structure test, and every product of the solve.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Block
{
    int first = 0;
    int last = 0;
    std::vector<int> coupled;
};

struct Table
{
    int rows = 0;
    std::vector<Block> blocks;
};

bool Fail(const std::string& message)
{
    std::cerr << "KernelGenerator: " << message << "\n";
    return false;
}

bool ReadTable(const std::string& path, Table& table)
{
    std::ifstream in(path);
    if (!in)
        return Fail("cannot open " + path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (word == "rows")
        {
            if (!(words >> table.rows) || table.rows <= 0)
                return Fail(where + "bad row count");
            continue;
        }
        if (word != "block")
            return Fail(where + "unknown word " + word);
        std::string range;
        words >> range;
        Block block;
        char rest = 0;
        const int fields = std::sscanf(range.c_str(), "%d-%d%c", &block.first, &block.last, &rest);
        if (fields == 1 && range.find('-') == std::string::npos)
            block.last = block.first;
        else if (fields != 2)
            return Fail(where + "bad row range " + range);
        for (int coupled = 0; words >> coupled;)
            block.coupled.push_back(coupled);
        if (!words.eof())
            return Fail(where + "bad coupled block");
        table.blocks.push_back(block);
    }
    return true;
}

// The structure: non-zero[r][s] for every pair of rows.
bool BuildStructure(const Table& table, std::vector<std::vector<bool>>& nonZero)
{
    const int n = table.rows;
    const int numBlocks = static_cast<int>(table.blocks.size());
    if (numBlocks == 0 || numBlocks > 32)
        return Fail("a table needs 1 to 32 blocks");
    std::vector<int> blockOf(static_cast<size_t>(n), -1);
    int next = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        const Block& block = table.blocks[static_cast<size_t>(b)];
        if (block.first != next || block.last < block.first || block.last >= n)
            return Fail("block " + std::to_string(b) + " does not continue the rows");
        for (int r = block.first; r <= block.last; ++r)
            blockOf[static_cast<size_t>(r)] = b;
        next = block.last + 1;
    }
    if (next != n)
        return Fail("the blocks do not cover every row");

    std::vector<std::vector<bool>> coupled(static_cast<size_t>(numBlocks),
                                           std::vector<bool>(static_cast<size_t>(numBlocks), false));
    for (int b = 0; b < numBlocks; ++b)
    {
        coupled[static_cast<size_t>(b)][static_cast<size_t>(b)] = true;
        for (int c : table.blocks[static_cast<size_t>(b)].coupled)
        {
            if (c < 0 || c >= numBlocks || c == b)
                return Fail("block " + std::to_string(b) + " names a bad coupled block");
            coupled[static_cast<size_t>(b)][static_cast<size_t>(c)] = true;
        }
    }
    for (int b = 0; b < numBlocks; ++b)
    {
        for (int c = 0; c < numBlocks; ++c)
        {
            if (coupled[static_cast<size_t>(b)][static_cast<size_t>(c)] !=
                coupled[static_cast<size_t>(c)][static_cast<size_t>(b)])
                return Fail("blocks " + std::to_string(b) + " and " + std::to_string(c) +
                            " are not coupled both ways");
        }
    }

    nonZero.assign(static_cast<size_t>(n), std::vector<bool>(static_cast<size_t>(n), false));
    for (int r = 0; r < n; ++r)
    {
        for (int s = 0; s < n; ++s)
            nonZero[static_cast<size_t>(r)][static_cast<size_t>(s)] =
                coupled[static_cast<size_t>(blockOf[static_cast<size_t>(r)])]
                       [static_cast<size_t>(blockOf[static_cast<size_t>(s)])];
    }
    for (int k = 0; k < n; ++k)
    {
        for (int i = k + 1; i < n; ++i)
        {
            for (int j = k + 1; j < n; ++j)
            {
                if (nonZero[static_cast<size_t>(i)][static_cast<size_t>(k)] &&
                    nonZero[static_cast<size_t>(j)][static_cast<size_t>(k)] &&
                    !nonZero[static_cast<size_t>(i)][static_cast<size_t>(j)])
                    return Fail("eliminating row " + std::to_string(k) + " couples rows " +
                                std::to_string(i) + " and " + std::to_string(j));
            }
        }
    }
    return true;
}

class Emitter
{
public:
    Emitter(const Table& table, const std::vector<std::vector<bool>>& nonZero)
        : mTable(table), mNonZero(nonZero), mN(table.rows)
    {
        // Row envelopes, one after the other; the storage starts with enough padding that
        // every row origin lies inside it.
        int offset = 0;
        for (int i = 0; i < mN; ++i)
        {
            int first = i;
            int last = i;
            for (int j = 0; j < mN; ++j)
            {
                if (NZ(i, j))
                {
                    first = std::min(first, j);
                    last = std::max(last, j);
                }
            }
            mFirst.push_back(first);
            mOffset.push_back(offset);
            offset += last - first + 1;
            mPad = std::max(mPad, first - mOffset.back());
        }
        mEnvelopes = offset;
    }

    bool NZ(int i, int j) const { return mNonZero[static_cast<size_t>(i)][static_cast<size_t>(j)]; }
    std::string At(int i, int j) const
    {
        return "m[" +
               std::to_string(mPad + mOffset[static_cast<size_t>(i)] + j - mFirst[static_cast<size_t>(i)]) +
               "]";
    }

    std::vector<int> RunCounts() const
    {
        std::vector<int> runs;
        bool nonZero = true;
        int run = 0;
        for (int r = 0; r + 1 < mN; ++r)
        {
            for (int c = r + 1; c < mN; ++c)
            {
                if (NZ(r, c) == nonZero)
                {
                    ++run;
                    continue;
                }
                runs.push_back(run);
                nonZero = !nonZero;
                run = 0;
            }
        }
        runs.push_back(run);
        return runs;
    }

    void Emit(std::ostream& out, const std::string& className, const std::string& tableName)
    {
        int nonZeros = 0;
        int upper = 0;
        for (int i = 0; i < mN; ++i)
        {
            for (int j = 0; j < mN; ++j)
            {
                nonZeros += NZ(i, j) ? 1 : 0;
                upper += NZ(i, j) && j > i ? 1 : 0;
            }
        }
        const std::vector<int> runs = RunCounts();
        std::ostringstream solve;
        const int multiplications = EmitSolve(solve);
        std::ostringstream substitute;
        EmitSubstitution(substitute);

        out << "// Generated at build time by KernelGenerator from " << tableName << "; do not edit.\n"
            << "// " << mN << " rows, " << nonZeros << " structural non-zeros (" << upper
            << " above the diagonal), " << mEnvelopes << " values in the row envelopes,\n"
            << "// " << runs.size() << " run counts, " << mN << " divisions and " << multiplications
            << " multiplications per solve.\n"
            << "#include \"engine/physics/GeneratedMultibodyKernel.h\"\n\n"
            << "namespace\n{\n\n"
            << "double sMatrix[" << mPad + mEnvelopes << "];\n"
            << "double sRhs[" << mN << "];\n"
            << "// The pivots' reciprocals a solve took, for the substitutions on its factors.\n"
            << "double sReciprocal[" << mN << "];\n"
            << "double* sRows[" << mN << "] = {\n";
        for (int i = 0; i < mN; ++i)
            out << "    sMatrix + " << mPad + mOffset[static_cast<size_t>(i)] - mFirst[static_cast<size_t>(i)]
                << ",\n";
        out << "};\n\nconst int kRuns[] = {";
        for (size_t r = 0; r < runs.size(); ++r)
            out << (r % 16 == 0 ? "\n    " : " ") << runs[r] << ",";
        out << "\n};\n\nconst MultibodyKernelBlock kBlocks[] = {\n";
        for (const Block& block : mTable.blocks)
        {
            unsigned mask = 0;
            for (int c : block.coupled)
                mask |= 1u << c;
            out << "    {" << block.first << ", " << block.last << ", 0x" << std::hex << mask << std::dec
                << "u},\n";
        }
        out << "};\n\n";

        out << "void Solve()\n{\n    double* const m = sMatrix;\n    double* const b = sRhs;\n    double r;\n"
            << solve.str() << "}\n\n";

        out << "void Substitute()\n{\n    const double* const m = sMatrix;\n    double* const b = sRhs;\n"
            << substitute.str() << "}\n\n";

        out << "void Clear()\n{\n    double* const m = sMatrix;\n";
        for (int i = 0; i < mN; ++i)
        {
            for (int j = 0; j <= i; ++j)
            {
                if (NZ(i, j))
                    out << "    " << At(i, j) << " = 0.0;\n";
            }
        }
        out << "    for (double& value : sRhs)\n        value = 0.0;\n}\n\n";

        out << "void DisableRow(int k)\n{\n    double* const m = sMatrix;\n    switch (k)\n    {\n";
        for (int k = 0; k < mN; ++k)
        {
            out << "    case " << k << ":\n";
            for (int j = 0; j < k; ++j)
            {
                if (NZ(k, j))
                    out << "        " << At(k, j) << " = 0.0;\n";
            }
            for (int i = k + 1; i < mN; ++i)
            {
                if (NZ(i, k))
                    out << "        " << At(i, k) << " = 0.0;\n";
            }
            out << "        " << At(k, k) << " = 1.0;\n        sRhs[" << k << "] = 0.0;\n        break;\n";
        }
        out << "    default:\n        break;\n    }\n}\n\n";

        out << "const GeneratedKernelCode kCode = {\n"
            << "    " << mN << ", sRhs, sMatrix + " << mPad << ", sRows, kRuns, " << runs.size()
            << ", kBlocks, " << mTable.blocks.size() << ", Solve, Substitute, DisableRow, Clear,\n};\n\n"
            << "} // namespace\n\n"
            << className << "::" << className << "() : GeneratedMultibodyKernel(kCode) {}\n\n"
            << className << " g" << className << ";\n";
    }

private:
    // Column by column: the lower entries and the diagonal lose their products with the
    // finished columns, the column is scaled into the upper triangle by the one division, and
    // the forward substitution follows; then the back substitution. Returns the number of
    // multiplications.
    int EmitSolve(std::ostream& out)
    {
        int products = 0;
        for (int j = 0; j < mN; ++j)
        {
            out << "    // column " << j << "\n";
            for (int i = j; i < mN; ++i)
            {
                if (!NZ(i, j))
                    continue;
                std::string sum;
                for (int k = 0; k < j; ++k)
                {
                    if (NZ(i, k) && NZ(k, j))
                    {
                        sum += (sum.empty() ? "" : " + ") + At(i, k) + " * " + At(k, j);
                        ++products;
                    }
                }
                if (!sum.empty())
                    out << "    " << At(i, j) << " -= " << sum << ";\n";
            }
            out << "    r = 1.0 / " << At(j, j) << ";\n"
                << "    sReciprocal[" << j << "] = r;\n";
            for (int i = j + 1; i < mN; ++i)
            {
                if (NZ(i, j))
                {
                    out << "    " << At(j, i) << " = r * " << At(i, j) << ";\n";
                    ++products;
                }
            }
            products += EmitForward(out, j, "r");
        }
        out << "    // back substitution\n";
        products += EmitBack(out);
        return products;
    }

    // The substitutions alone, on the factors a solve left: the same operations in the same
    // order as the solve's, so a right-hand side comes out the same to the bit. The pivots'
    // reciprocals are the solve's own, kept beside the factors: divided again, they cost a
    // division a row for the same values.
    void EmitSubstitution(std::ostream& out)
    {
        for (int j = 0; j < mN; ++j)
            EmitForward(out, j, "sReciprocal[" + std::to_string(j) + "]");
        out << "    // back substitution\n";
        EmitBack(out);
    }

    // Row j of the forward substitution, scaled by the reciprocal of its pivot; returns the
    // number of multiplications.
    int EmitForward(std::ostream& out, int j, const std::string& reciprocal)
    {
        int products = 1;
        std::string sum;
        for (int k = 0; k < j; ++k)
        {
            if (NZ(j, k))
            {
                sum += " - " + At(j, k) + " * b[" + std::to_string(k) + "]";
                ++products;
            }
        }
        out << "    b[" << j << "] = " << reciprocal << " * (b[" << j << "]" << sum << ");\n";
        return products;
    }

    int EmitBack(std::ostream& out)
    {
        int products = 0;
        for (int j = mN - 1; j >= 0; --j)
        {
            std::string sum;
            for (int i = j + 1; i < mN; ++i)
            {
                if (NZ(j, i))
                {
                    sum += (sum.empty() ? "" : " + ") + At(j, i) + " * b[" + std::to_string(i) + "]";
                    ++products;
                }
            }
            if (!sum.empty())
                out << "    b[" << j << "] -= " << sum << ";\n";
        }
        return products;
    }

    const Table& mTable;
    const std::vector<std::vector<bool>>& mNonZero;
    int mN;
    std::vector<int> mFirst;
    std::vector<int> mOffset;
    int mPad = 0;
    int mEnvelopes = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: KernelGenerator <table.blocks> <class name> <output.cpp>\n";
        return 2;
    }
    Table table;
    std::vector<std::vector<bool>> nonZero;
    if (!ReadTable(argv[1], table) || !BuildStructure(table, nonZero))
        return 1;
    Emitter emitter(table, nonZero);
    std::ostringstream code;
    const std::string tablePath = argv[1];
    emitter.Emit(code, argv[2], tablePath.substr(tablePath.find_last_of('/') + 1));

    // Written through a temporary file so that a failed run leaves no half file behind, and
    // the temporary file goes with the failure.
    const std::string output = argv[3];
    const std::string temporary = output + ".tmp";
    std::ofstream out(temporary, std::ios::binary);
    out << code.str();
    out.close();
    if (!out)
    {
        std::remove(temporary.c_str());
        Fail("cannot write " + temporary);
        return 1;
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        Fail("cannot replace " + output);
        return 1;
    }
    return 0;
}
