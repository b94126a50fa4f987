// A scene of the graphics engine as the game's track code reads it: its top-level instances
// (owned), moveable ones first, then static ones, and the materials its meshes use (owned).
// Headless: filled in code until scene files load.
#pragma once

#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zelkScene
{
public:
    // Adds a top-level instance to the moveable or the static list by its moveable flag.
    zelkInstance* AddInstance(std::unique_ptr<zelkInstance> instance);
    // The scene's material of that name, made on first use.
    const zelkMaterial* GetMaterial(const std::string& name);

    // Moveable count + static count.
    int32_t GetInstanceCount() const;
    // Moveable instances first, then static ones; null when out of range.
    const zelkInstance* GetInstance(int32_t index) const;
    zelkInstance* GetInstance(int32_t index);

private:
    std::vector<std::unique_ptr<zelkInstance>> mMoveable;
    std::vector<std::unique_ptr<zelkInstance>> mStatic;
    std::vector<std::unique_ptr<zelkMaterial>> mMaterials;
};
