#include "app/effects/TerrainMaterial.h"

#include "framework/DialogAssert.h"

#include <cstring>

namespace qorv
{

bool TerrainMaterial::Matches(const char* name) const
{
    if (name == nullptr)
        return false;
    const char* pattern = mPatterns.c_str();
    while (*pattern != '\0')
    {
        const char* end = std::strchr(pattern, ',');
        const size_t length = end != nullptr ? static_cast<size_t>(end - pattern) : std::strlen(pattern);
        // clang-format off
        DIALOG_ASSERT((length > 0) && "Empty string in terrain materials");
        // clang-format on
        if (length > 0 && std::strncmp(name, pattern, length) == 0)
            return true;
        if (end == nullptr)
            break;
        pattern = end + 1;
    }
    return false;
}

} // namespace qorv
