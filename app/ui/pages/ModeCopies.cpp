#include "app/ui/pages/ModeCopies.h"

namespace qorv
{

const ModeCopies* FindModeCopies(std::span<const ModeCopies> table, int32_t kind)
{
    for (const ModeCopies& row : table)
    {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

int32_t ResolveEntry(int32_t entry)
{
    if (entry != kEntryInForce)
        return entry;
    // "Settings Type" is held to 0..9 by its limits.
    return gPlrFile.GAMEOPT_settings_type.Get();
}

} // namespace qorv
