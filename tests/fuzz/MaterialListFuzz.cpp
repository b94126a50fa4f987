// Fuzz target for the material-list reader of mesh files: any bytes, read as a version 2.10
// and as a version 2.02 list, are refused whole or give materials whose stage runs, sequences
// and names all hold.
//
// The graphics engine tests include this file and run it over lists the material-list writer
// makes and fixed mutations of them; a libFuzzer build links it alone with -fsanitize=fuzzer and
// starts from tests/fuzz/seeds/materials, the same writer's lists (with none, no input got past
// the list's count).
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkMaterialLibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

void CheckMaterialListRead(const zelkMaterial& material)
{
    if (std::strlen(material.mName) >= ZELK_MATERIAL_NAME_SIZE)
        __builtin_trap();
    const int32_t stages = material.GetTotalStageCount();
    if (stages < 0 || stages > ZELK_MATERIAL_MAX_STAGES)
        __builtin_trap();
    for (int32_t level = 1; level <= ZELK_SHADER_LEVELS; ++level)
    {
        const int32_t first = material.GetFirstStage(level);
        for (int32_t i = 0; i < material.GetStageCount(level); ++i)
        {
            if (material.GetTextureStage(first + i) == nullptr)
                __builtin_trap();
        }
    }
    for (int32_t i = 0; i < stages; ++i)
    {
        const zelkTextureStage& stage = *material.GetTextureStage(i);
        for (int32_t frame : stage.mSequence)
        {
            if (frame < 0 || frame >= stage.mFrameCount)
                __builtin_trap();
        }
        const bool timed = stage.mFrameCount > 1 || (stage.mFlags & ZELK_STAGE_VIDEO) != 0;
        if (timed && !(stage.mFramePeriod > 0.0f))
            __builtin_trap(); // a period the animation clock would loop on
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    for (bool oldFormat : {false, true})
    {
        zelkFileBuffer file;
        auto* bytes = new uint8_t[size + 1]();
        if (size > 0)
            std::memcpy(bytes, data, size);
        file.Adopt(bytes, static_cast<int32_t>(size));
        std::vector<zelkMaterial*> list;
        if (gMaterialLibrary.ReadMaterials(&file, oldFormat, list) == 0)
        {
            if (file.Tell() < 0 || file.Tell() > file.size)
                __builtin_trap();
            for (const zelkMaterial* material : list)
                CheckMaterialListRead(*material);
        }
        else if (!list.empty() || gMaterialLibrary.GetMaterialCount() != 0)
        {
            __builtin_trap(); // a refused list adds nothing
        }
        gMaterialLibrary.Clear(true);
    }
    return 0;
}
