// The tyre brands: every brand file below the vehicles folder, found once when
// the game starts and kept until it exits. Brand, compound and curve pointers
// handed out stay valid until Clear.
#pragma once

#include "app/vehicle/TireBrand.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qorv
{

class TireManager
{
public:
    // Frees the brands and loads every "*.tyr" below the season folder's vehicles
    // folder; of several files of one name only the first found is loaded.
    void LoadBrands();
    void Clear();

    int32_t NumBrands() const { return static_cast<int32_t>(mBrands.size()); }
    // Null, with a trace line, for an index outside 0..count - 1.
    TireBrand* GetBrand(int32_t index);
    // The first brand of that name in any case; null, with a trace line, when
    // there is none.
    TireBrand* FindBrand(const char* name);

private:
    std::vector<std::unique_ptr<TireBrand>> mBrands;
};

extern TireManager gTireMan;

} // namespace qorv
