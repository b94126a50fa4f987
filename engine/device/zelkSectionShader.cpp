/*
 * Picks the shader a mesh section is drawn with, reading and writing the section only through the
 * installed zelkSectionAccess. The base device gives every section the same unlit shader; the
 * hardware device tries the section's level 3, 2 and 1 names in turn, then a built-in fallback.
 * Afterwards it matches the section's bump flag and stage addressing to the shader chosen. Both
 * return 0 whatever the outcome, so a caller must look at the section's shader to see whether one
 * was found.
 */
#include "engine/device/zelkSectionShader.h"

#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkShader.h"

#include <cstring>
#include <string>

zelkSectionAccess* zelkSectionAccess::sInstalled = nullptr;

int32_t zelkGraphicsDevice::SelectSectionShader(zelkMeshSection* section)
{
    zelkSectionAccess* access = zelkSectionAccess::sInstalled;
    if (access == nullptr || section == nullptr)
        return 0;
    access->SetShader(section, FindShader("L0NOLIGHTING", 0));
    access->SetLevel(section, 1);
    return 0;
}

int32_t zelkDirectX::SelectSectionShader(zelkMeshSection* section)
{
    zelkSectionAccess* access = zelkSectionAccess::sInstalled;
    if (access == nullptr || section == nullptr)
        return 0;
    // Clears the previous choice, because the null checks below take a null shader to mean that no
    // level has matched yet.
    access->SetShader(section, nullptr);
    const std::string level3 = ZelkShaderLookupName(access->ShaderName(section, 3));
    if (level3 != "L2USEVERTEXPIXEL" && (mShaderLevel == 1032 || mShaderLevel == 1028))
    {
        access->SetShader(section, FindShader(level3.c_str(), 0));
        // The level is set even if FindShader found nothing; a later step then overwrites it with
        // 2 or 1.
        access->SetLevel(section, 3);
    }
    if (access->Shader(section) == nullptr)
    {
        const std::string level2 = ZelkShaderLookupName(access->ShaderName(section, 2));
        if (level2 != "L1USEVERTEXONLY" && mShaderLevel != 257)
        {
            access->SetShader(section, FindShader(level2.c_str(), 0));
            access->SetLevel(section, 2);
        }
    }
    if (access->Shader(section) == nullptr)
    {
        const std::string level1 = ZelkShaderLookupName(access->ShaderName(section, 1));
        // The names compared in these steps are placeholders that send the section on to the next
        // step. With mShaderLevel 257 levels 3 and 2 are both skipped, so the choice starts here.
        if (level1 != "L0NOLIGHTING")
            access->SetShader(section, FindShader(level1.c_str(), 0));
        access->SetLevel(section, 1);
        if (access->Shader(section) == nullptr)
        {
            const char* material = access->MaterialName(section);
            // The bump flag is tested first, so it wins over the material name.
            const char* fallback = (access->Flags(section) & ZELK_SECTION_BUMP_VERTICES) != 0 ? "L0BUMPT0"
                                   : material != nullptr && std::strcmp(material, "RAINSCREEN_00053") == 0
                                       ? "L2REFRACTIONT0"
                                       : "L0DIFFUSET0";
            access->SetShader(section, FindShader(fallback, 0));
            access->UseFirstStageAtLevelOne(section);
            access->SetLevel(section, 1);
        }
    }
    const char* material = access->MaterialName(section);
    if (material != nullptr && std::strstr(material, "RREFLECT") != nullptr)
        access->AssignReflectionShader(section);

    // Read again, since the reflection step may have changed the section's shader.
    zelkShader* shader = access->Shader(section);
    if (shader == nullptr)
        return 0;
    zelkVertexShader* vertex = shader->VertexShader(ZELKSV_BASE, 0);
    // The flag is only ever cleared here, never set: it survives when the base vertex shader uses
    // exactly this declaration.
    if (vertex == nullptr || vertex->mDeclarationTable != GetVertexDeclaration("PSHADEBUMPDECL"))
        access->SetFlags(section, access->Flags(section) & ~ZELK_SECTION_BUMP_STREAM_USED);
    zelkPixelShader* pixel = shader->PixelShader(0);
    if (pixel == nullptr)
        return 0;
    const int32_t stages = access->StageCount(section);
    // Bounded by both counts: four stages and two samplers set stages 0 and 1 and leave the others
    // as they were.
    for (int32_t stage = 0; stage < stages && stage < pixel->GetSamplerCount(); ++stage)
    {
        const zelkSamplerState& sampler = *pixel->GetSampler(stage);
        access->SetStageAddressing(section, stage, sampler.mAddressU, sampler.mAddressV, sampler.mAddressW);
    }
    return 0;
}
