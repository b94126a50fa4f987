// One tyre brand file (".tyr"): named slip curves and a list of compounds, each
// with the parameters of the four wheel positions.
//
//     [SLIPCURVE]
//     Name="Lateral"
//     Step=0.01
//     Data:
//     0.0 0.5 1.0 0.9
//
//     [COMPOUND]
//     Name="Dry"
//     ALL:
//     DryLatLong=(1.6,1.6) LatCurve="Lateral"
#pragma once

#include "app/vehicle/TireCompound.h"
#include "app/vehicle/TireSlipCurve.h"
#include "engine/util/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class TireBrand
{
public:
    // The checksum parameters of brand files: every machine of a multiplayer game
    // compares brand checksums taken with these.
    static constexpr uint8_t kChecksumFirst = 5;
    static constexpr uint8_t kChecksumSecond = 11;
    static constexpr int32_t kMaxNameLength = 63;

    // Reads the brand file at path; a file that cannot be read leaves the brand
    // empty.
    void Load(const char* path);
    // Empties the brand; the path stays.
    void Clear();

    // The file name without folder and extension, upper-cased.
    const char* GetName() const { return mName.c_str(); }
    const char* GetPath() const { return mPath.c_str(); }
    // -1 while the brand is empty.
    int32_t GetChecksum() const { return mChecksum; }
    int32_t NumCurves() const { return static_cast<int32_t>(mCurve.size()); }
    int32_t NumCompounds() const { return static_cast<int32_t>(mCompound.size()); }
    // Null, with a trace line, for an index outside 0..count - 1.
    TireCompound* GetCompound(int32_t index);
    // The first curve of that name in any case; null, with a trace line, when
    // there is none.
    TireSlipCurve* GetCurve(const char* name);
    // The file's first value that a tyre's models cannot divide by, as its report naming the
    // file, the line and the key: a car on the brand is refused for it. "" when there is none.
    const std::string& GetFault() const { return mFault; }

private:
    String mName;
    std::vector<TireSlipCurve> mCurve;
    std::vector<TireCompound> mCompound;
    String mPath;
    int32_t mChecksum = -1;
    std::string mFault;
};

} // namespace qorv
