#include "app/render/InstanceBounds.h"

#include "engine/graphics/zelkInstance.h"

#include <algorithm>

namespace qorv
{

bool ComputeInstanceBounds(const zelkInstance& instance, float smallest[3], float largest[3])
{
    bool any = false;
    float low[3] = {};
    float high[3] = {};
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        const zelkMesh* mesh = instance.GetMesh(m);
        for (int32_t v = 0; v < mesh->GetVertexCount(); ++v)
        {
            const zelkVertexPosition& p = mesh->GetVertex(v);
            const float coordinates[3] = {p.x, p.y, p.z};
            for (int32_t i = 0; i < 3; ++i)
            {
                low[i] = any ? std::min(low[i], coordinates[i]) : coordinates[i];
                high[i] = any ? std::max(high[i], coordinates[i]) : coordinates[i];
            }
            any = true;
        }
    }
    if (!any)
        return false;
    for (int32_t i = 0; i < 3; ++i)
    {
        smallest[i] = low[i];
        largest[i] = high[i];
    }
    return true;
}

} // namespace qorv
