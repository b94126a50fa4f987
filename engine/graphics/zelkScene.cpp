#include "engine/graphics/zelkScene.h"

zelkInstance* zelkScene::AddInstance(std::unique_ptr<zelkInstance> instance)
{
    auto& list = instance->IsMoveable() ? mMoveable : mStatic;
    list.push_back(std::move(instance));
    return list.back().get();
}

const zelkMaterial* zelkScene::GetMaterial(const std::string& name)
{
    for (const auto& material : mMaterials)
        if (name == material->GetName())
            return material.get();
    mMaterials.push_back(std::make_unique<zelkMaterial>(name));
    return mMaterials.back().get();
}

int32_t zelkScene::GetInstanceCount() const
{
    return static_cast<int32_t>(mMoveable.size() + mStatic.size());
}

const zelkInstance* zelkScene::GetInstance(int32_t index) const
{
    if (index < 0)
        return nullptr;
    const size_t i = static_cast<size_t>(index);
    if (i < mMoveable.size())
        return mMoveable[i].get();
    if (i - mMoveable.size() < mStatic.size())
        return mStatic[i - mMoveable.size()].get();
    return nullptr;
}

zelkInstance* zelkScene::GetInstance(int32_t index)
{
    return const_cast<zelkInstance*>(static_cast<const zelkScene*>(this)->GetInstance(index));
}
