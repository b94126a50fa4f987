// The engine's registries: every engine object that no scene owns lives in the global list of
// its kind. Each kind installs its registry in gZELK; release and shutdown empty them in a
// fixed order of kinds.
#pragma once

enum zelkRegistryKind
{
    ZELK_REGISTRY_SURFACES,
    ZELK_REGISTRY_TEXTURES,
    ZELK_REGISTRY_POLYGONS,
    ZELK_REGISTRY_FONTS,
    ZELK_REGISTRY_VIEWS,
    ZELK_REGISTRY_SCENES,
    ZELK_REGISTRY_VIDEOS,
    ZELK_REGISTRY_ACTORS, // actors and responses: emptied by the engine's release only
    ZELK_REGISTRY_MAXIMUM,
};

class zelkRegistry
{
public:
    virtual ~zelkRegistry() = default;
    // Takes the first object again and again, releases it and removes it with destruction.
    virtual void ReleaseAll() = 0;
};

// Installs (or, with null, removes) the registry of a kind.
void ZelkSetRegistry(zelkRegistryKind kind, zelkRegistry* registry);
