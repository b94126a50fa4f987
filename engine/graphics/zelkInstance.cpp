#include "engine/graphics/zelkInstance.h"

zelkMesh* zelkInstance::AddMesh(std::unique_ptr<zelkMesh> mesh)
{
    mMeshes.push_back(std::move(mesh));
    return mMeshes.back().get();
}

const zelkMesh* zelkInstance::GetMesh(int32_t index) const
{
    if (index < 0 || index >= GetMeshCount())
        return nullptr;
    return mMeshes[static_cast<size_t>(index)].get();
}

bool zelkInstance::GetMeshFlag(uint32_t flag) const
{
    return !mMeshes.empty() && mMeshes.front()->HasFlag(flag);
}

int32_t zelkInstance::TestCollision(const zelkInstance*, const zelkInstance*, int32_t)
{
    return 0;
}
