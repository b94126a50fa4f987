/*
 * Looks up a compound by index, falling back to the first one when the index is out of range.
 */
#include "app/dynamics/TireCompoundLookup.h"

#include "app/core/Trace.h"
#include "app/vehicle/TireBrand.h"

namespace qorv
{

TireCompound* FindCompound(TireBrand* brand, int32_t& index)
{
    if (brand == nullptr || brand->NumCompounds() <= 0)
        return nullptr;
    if (index < 0 || index >= brand->NumCompounds())
    {
        TRACE_LINE(TRACE_ERROR, "Tyre compound %d of brand \"%s\" does not exist; compound 0 is fitted",
                   static_cast<int>(index), brand->GetName());
        // Corrects the caller's own variable, so its next lookup passes.
        index = 0;
    }
    return brand->GetCompound(index);
}

} // namespace qorv
