// Finding a compound of the car's tyre brand by index without trusting the index: an index
// out of range (from a setup or a saved state) takes compound 0 with a report.
#pragma once

#include <cstdint>

namespace qorv
{

class TireBrand;
struct TireCompound;

// Null without a brand or when the brand has no compounds; index becomes the index used.
TireCompound* FindCompound(TireBrand* brand, int32_t& index);

} // namespace qorv
