// The shader choice of a mesh section (SelectSectionShader) reads the section and its material
// and sets them through this interface, which the engine serves (the device does not know
// the engine's sections and materials).
#pragma once

#include <cstdint>

class zelkShader;
struct zelkMeshSection;

class zelkSectionAccess
{
public:
    virtual ~zelkSectionAccess() = default;

    // The material's shader name of level 1, 2 or 3 (null or empty for none), and its name.
    virtual const char* ShaderName(zelkMeshSection* section, int32_t level) = 0;
    virtual const char* MaterialName(zelkMeshSection* section) = 0;
    virtual uint32_t Flags(zelkMeshSection* section) = 0;
    virtual void SetFlags(zelkMeshSection* section, uint32_t flags) = 0;
    virtual zelkShader* Shader(zelkMeshSection* section) = 0;
    virtual void SetShader(zelkMeshSection* section, zelkShader* shader) = 0;
    // The material's current level.
    virtual void SetLevel(zelkMeshSection* section, int32_t level) = 0;
    // The material's level-1 stage range becomes one stage from stage 0.
    virtual void UseFirstStageAtLevelOne(zelkMeshSection* section) = 0;
    // The reflection mapper's shader for a section whose material reflects.
    virtual void AssignReflectionShader(zelkMeshSection* section) = 0;
    // The material's texture stages at its current level, and a stage's addressing.
    virtual int32_t StageCount(zelkMeshSection* section) = 0;
    virtual void SetStageAddressing(zelkMeshSection* section, int32_t stage, int32_t u, int32_t v, int32_t w) = 0;

    // Installed by the engine; without it a section gets no shader.
    static zelkSectionAccess* sInstalled;
};

// Section flags the choice reads and clears.
constexpr uint32_t ZELK_SECTION_BUMP_VERTICES = 0x8;
constexpr uint32_t ZELK_SECTION_BUMP_STREAM_USED = 0x4;
