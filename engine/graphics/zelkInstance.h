// A scene object of the graphics engine as the game's track code reads it: its name, its
// flags and its meshes (owned). Headless: no transform is applied to the meshes, which the
// track code reads in scene coordinates.
#pragma once

#include "engine/graphics/zelkMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum zelkInstanceFlag : uint32_t
{
    ZELK_INSTANCE_MOVEABLE = 0x10,
};

class zelkInstance
{
public:
    explicit zelkInstance(std::string name, uint32_t flags = 0) : mName(std::move(name)), mFlags(flags) {}

    const char* GetName() const { return mName.c_str(); }
    uint32_t GetFlags() const { return mFlags; }
    bool IsMoveable() const { return (mFlags & ZELK_INSTANCE_MOVEABLE) != 0; }

    zelkMesh* AddMesh(std::unique_ptr<zelkMesh> mesh);
    int32_t GetMeshCount() const { return static_cast<int32_t>(mMeshes.size()); }
    // Null for an index outside the list.
    const zelkMesh* GetMesh(int32_t index) const;
    // Whether the first mesh carries the flag; false without meshes.
    bool GetMeshFlag(uint32_t flag) const;

    // Tests the collision points of instance against other's geometry and reports the contacts.
    // Collision points and contact reports come with the engine's collision pass; until then
    // nothing is tested and 0 is returned.
    static int32_t TestCollision(const zelkInstance* instance, const zelkInstance* other, int32_t mode);

private:
    std::string mName;
    uint32_t mFlags;
    std::vector<std::unique_ptr<zelkMesh>> mMeshes;
};
