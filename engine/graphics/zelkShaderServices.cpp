/*
 * Adapts the engine's text parser, file access, materials, scene and views to the interfaces
 * through which the device's shader code asks for them. ZelkInstallShaderServices hooks two static
 * adapters and four functions onto the device and onto class statics, and the device side calls
 * back through those. Definition bytes travel from a loose file or an archive entry into a string,
 * then through a temporary parser to LoadShaderDefinitions. Constant values are copied from the
 * live scene, view and draw item into plain structs. The file adapter holds a single open archive,
 * so OpenArchive comes before the entry calls and CloseArchive after them.
 */
#include "engine/graphics/zelkShaderServices.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkSectionShader.h"
#include "engine/device/zelkShaderConstants.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkGameSide.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkMASFile.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTextParser.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/graphics/zelkView.h"

#include <cmath>
#include <cstdio>
#include <cstring>

int32_t zelkTextParserLines::ReadLine()
{
    return mParser.ReadLine();
}

int32_t zelkTextParserLines::GetWords(const char* keyword, size_t size, char* const* words, int32_t count)
{
    // GetKeyword takes eight separate pointers rather than an array, so the caller's words are
    // spread over a fixed block. Slots past count stay null.
    char* outs[zelkTextParser::kMaxStrings] = {};
    for (int32_t i = 0; i < count && i < zelkTextParser::kMaxStrings; ++i)
        outs[i] = words[i];
    const int32_t found =
        mParser.GetKeyword(keyword, size, outs[0], outs[1], outs[2], outs[3], outs[4], outs[5], outs[6], outs[7]);
    // The result is capped at the number of words asked for: with count 2, a found of 3 comes back
    // as 2, while a found of 1 stays 1.
    return found < count ? found : count;
}

int32_t zelkTextParserLines::GetText(const char* keyword, char* text, size_t size)
{
    // A quoted value is tried first. If there is none, the bare token after the keyword is taken,
    // and 0 means that neither form was found.
    if (mParser.GetQuoted(keyword, text, size) != 0)
        return 1;
    if (mParser.FindValue(keyword) == 0)
        return 0;
    // snprintf cuts a token that is too long and still ends the text with a zero, so the caller's
    // buffer is never overrun.
    std::snprintf(text, size, "%s", mParser.GetToken());
    return 1;
}

int32_t zelkTextParserLines::GetNumberAndWords(const char* keyword, int32_t* number, size_t size,
                                               char* const* words, int32_t count)
{
    // A missing keyword gives -1, which the caller can tell apart from a keyword that was found
    // with no strings after it.
    if (mParser.FindPair(keyword) == 0)
        return -1;
    char* outs[zelkTextParser::kMaxStrings] = {};
    for (int32_t i = 0; i < count && i < zelkTextParser::kMaxStrings; ++i)
        outs[i] = words[i];
    return mParser.GetIndexedStrings(keyword, number, size, outs[0], outs[1], outs[2], outs[3], outs[4], outs[5],
                                     outs[6], outs[7]);
}

int32_t zelkTextParserLines::GetNumber(const char* keyword, int32_t* number)
{
    return mParser.GetInts(keyword, number) > 0 ? 1 : 0;
}

int32_t ZelkParseShaderDefinitions(zelkGraphicsDevice& device, const char* bytes, int32_t count)
{
    // The parser and its adapter live only for this call, and the adapter keeps a reference to the
    // parser. The pointer handed to the device is therefore good only until LoadShaderDefinitions
    // returns.
    zelkTextParser parser;
    parser.SetData(bytes, count);
    zelkTextParserLines lines(parser);
    return device.LoadShaderDefinitions(&lines);
}

namespace
{

// The engine's files: the locator's scan folders and listing, ZelkLoadFile and one archive.
class EngineShaderFiles : public zelkShaderFiles
{
public:
    void AddScanFolder(const char* folder) override { zelkFileLocator::AddLiveDirectory(folder); }
    void RemoveScanFolder(const char* folder) override { zelkFileLocator::RemoveLiveDirectory(folder); }
    void ListFiles(const char* extension, std::vector<std::string>& names) override
    {
        zelkFileLocator::ListFiles(extension, names);
    }
    bool Load(const char* name, std::string& bytes) override
    {
        zelkFileBuffer* file = ZelkLoadFile(this, name);
        if (file == nullptr)
            return false;
        // The explicit size keeps any zero bytes inside the file. The string is a copy, so the
        // engine's buffer can be freed straight away.
        bytes.assign(reinterpret_cast<const char*>(file->data), static_cast<size_t>(file->size));
        ZelkFreeFile(this, file);
        return true;
    }
    int32_t OpenArchive(const char* name) override
    {
        // Clearing the pointer first means that a failed open leaves no archive behind, and the
        // entry calls then answer null or false. It does not close anything, so an archive still
        // open has to go through CloseArchive beforehand.
        mArchive = nullptr;
        // Both a zero result and a non-null archive are required. Failure is -1, because 0 is a
        // valid count for an empty archive.
        if (ZelkOpenMASFile(this, &mArchive, name, 2) != 0 || mArchive == nullptr)
            return -1;
        return mArchive->GetEntryCount();
    }
    const char* ArchiveEntryName(int32_t index) override
    {
        return mArchive != nullptr ? mArchive->GetEntryName(index) : nullptr;
    }
    bool LoadArchiveEntry(int32_t index, std::string& bytes) override
    {
        const char* name = ArchiveEntryName(index);
        // The index serves only to look up the name, and the entry is read by that name. With no
        // archive open the name is null, so mArchive is not dereferenced.
        zelkFileBuffer* file = name != nullptr ? mArchive->ReadEntry(name) : nullptr;
        if (file == nullptr)
            return false;
        bytes.assign(reinterpret_cast<const char*>(file->data), static_cast<size_t>(file->size));
        ZelkFreeFile(this, file);
        return true;
    }
    void CloseArchive() override
    {
        if (mArchive != nullptr)
            ZelkCloseMASFile(this, mArchive, 2);
        mArchive = nullptr;
    }
    int32_t ParseDefinitions(zelkGraphicsDevice& device, const std::string& bytes) override
    {
        return ZelkParseShaderDefinitions(device, bytes.data(), static_cast<int32_t>(bytes.size()));
    }

private:
    // A raw pointer that is given back through ZelkCloseMASFile and not by a destructor. Null
    // means that no archive is open.
    zelkMASFile* mArchive = nullptr;
};

int32_t ServicesEnabledOmniLights(const zelkScene* scene)
{
    return scene->GetActiveLightCount(ZELK_LIGHT_OMNI);
}

bool ServicesReadScene(const zelkScene* scene, zelkSceneConstants* out)
{
    out->fogStart = scene->GetFogStart();
    out->fogEnd = scene->GetFogEnd();
    out->enabledOmniLights = scene->GetActiveLightCount(ZELK_LIGHT_OMNI);
    PtrList<zelkLight>* directional = const_cast<zelkScene*>(scene)->GetLights(ZELK_LIGHT_DIRECTIONAL);
    // Only the first directional light counts. Without one, out->lightDirection keeps what the
    // caller put there, and the reader still returns true.
    const zelkLight* first = directional != nullptr ? directional->PeekAt(0) : nullptr;
    if (first != nullptr)
        first->GetDirection(&out->lightDirection[0], &out->lightDirection[1], &out->lightDirection[2]);
    return true;
}

void ServicesCopyMatrix(const zelkMatrix& matrix, float* out)
{
    // Copies all sixteen floats in one go, which relies on the four rows lying one after another
    // in memory.
    std::memcpy(out, &matrix.m[0][0], sizeof(float) * 16);
}

bool ServicesReadView(const zelkView* view, zelkViewConstants* out)
{
    ServicesCopyMatrix(view->GetViewProjection().matrix, out->viewProjection);
    ServicesCopyMatrix(view->GetProjection().matrix, out->projection);
    // The view matrix takes world points into the camera's frame; the camera matrix, its
    // inverse, is the camera's placement in the world, with the eye in its translation row.
    ServicesCopyMatrix(view->GetTransform().mMatrix, out->view);
    const auto& camera = view->GetCameraMatrix().matrix.m;
    for (int32_t row = 0; row < 4; ++row)
    {
        // Rows and columns swap here: the eye's x, at camera[3][0], lands at index 0 * 4 + 3 = 3.
        // The loop for position below reads the same translation row untransposed.
        for (int32_t column = 0; column < 4; ++column)
            out->cameraTransposed[row * 4 + column] = camera[column][row];
    }
    for (int32_t axis = 0; axis < 3; ++axis)
        out->position[axis] = camera[3][axis];
    return true;
}

// A draw item: its instance (the render node with the world matrix and the lights), its
// material's lighting block and the blend of the stage the pixel shader reads its cube through.
bool ServicesReadItem(zelkMeshSection* item, int32_t cubeStage, zelkItemConstants* out)
{
    // A section may have no mesh, or a mesh without an instance. hasInstance is then false, and
    // the world matrix, instance flags and lights in out are left untouched.
    const zelkInstance* instance = item->mesh != nullptr ? item->mesh->GetInstance() : nullptr;
    const zelkMaterial* material = item->material;
    out->node = instance;
    out->material = material;
    out->hasInstance = instance != nullptr;
    out->itemFlags = item->flags;
    if (instance != nullptr)
    {
        ServicesCopyMatrix(instance->GetWorld().matrix, out->world);
        out->instanceFlags = instance->GetFlags();
        out->lightCount = 0;
        // Null lights are skipped without using up a slot, so lights A, null, B fill entries 0 and
        // 1 and give a count of 2. The second condition keeps the writes inside the array of
        // ZELK_ITEM_LIGHTS entries.
        for (int32_t k = 0; k < instance->GetLightCount() && out->lightCount < ZELK_ITEM_LIGHTS; ++k)
        {
            const zelkLight* light = instance->GetLight(k);
            if (light == nullptr)
                continue;
            zelkItemLight& entry = out->lights[out->lightCount++];
            light->GetWorldPosition(&entry.position[0], &entry.position[1], &entry.position[2]);
            entry.range = light->GetRange();
            // The colour of kind 2 as the light reports it (times its intensity), times the
            // intensity once more.
            const float intensity = light->GetIntensity(2);
            light->GetColor(2, &entry.colour[0], &entry.colour[1], &entry.colour[2]);
            for (float& channel : entry.colour)
                channel *= intensity;
            light->GetDirection(&entry.direction[0], &entry.direction[1], &entry.direction[2]);
            // GetCone is used as the full opening angle in radians: a cone of pi/2 is halved to
            // pi/4 and stored as about 0.707.
            entry.cosHalfCone = std::cos(light->GetCone() / 2.0f);
        }
    }
    if (material == nullptr)
        return true;
    // The lighting block: c12 lit ambient (with the material's alpha), c13 lit diffuse, c14 the
    // light direction (the device writes it), c15 lit specular and the specular power.
    std::memcpy(&out->lighting[0], material->mLitAmbient, sizeof(float) * 4);
    std::memcpy(&out->lighting[4], material->mLitDiffuse, sizeof(float) * 4);
    // Only three floats are copied, because the fourth slot of this register, index 15, takes the
    // power. Indices 8 to 11 are not written here.
    std::memcpy(&out->lighting[12], material->mLitSpecular, sizeof(float) * 3);
    out->lighting[15] = material->mLitPower;
    // cubeStage counts from the material's first stage at the current level: with a first stage of
    // 2, cubeStage 1 reads stage 3.
    const zelkTextureStage* stage = material->GetTextureStage(material->GetFirstStage(ZELK_CURRENT_LEVEL) + cubeStage);
    if (stage != nullptr)
    {
        out->cubeBlend = stage->mFactor;
        out->cubeBlendColour = stage->mFactorColor;
    }
    return true;
}

// A mesh section and its material for the device's shader choice.
class EngineSectionAccess : public zelkSectionAccess
{
public:
    // The const is cast away because some of the setters below write into the material. Such a
    // write shows in every section that points to the same material.
    static zelkMaterial* MaterialOf(zelkMeshSection* section) { return const_cast<zelkMaterial*>(section->material); }
    const char* ShaderName(zelkMeshSection* section, int32_t level) override
    {
        zelkMaterial* material = MaterialOf(section);
        return material != nullptr ? material->GetShaderName(level) : nullptr;
    }
    const char* MaterialName(zelkMeshSection* section) override
    {
        zelkMaterial* material = MaterialOf(section);
        return material != nullptr ? material->GetName() : nullptr;
    }
    uint32_t Flags(zelkMeshSection* section) override { return section->flags; }
    void SetFlags(zelkMeshSection* section, uint32_t flags) override { section->flags = flags; }
    zelkShader* Shader(zelkMeshSection* section) override { return section->shader; }
    void SetShader(zelkMeshSection* section, zelkShader* shader) override { section->shader = shader; }
    void SetLevel(zelkMeshSection* section, int32_t level) override
    {
        if (zelkMaterial* material = MaterialOf(section))
            material->mShaderLevel = level;
    }
    void UseFirstStageAtLevelOne(zelkMeshSection* section) override
    {
        if (zelkMaterial* material = MaterialOf(section))
        {
            // Level 1 is set to start at stage 0 and to use a single stage.
            material->SetFirstStage(1, 0);
            material->SetStageCount(1, 1);
        }
    }
    void AssignReflectionShader(zelkMeshSection* section) override { ZelkAssignReflectionShader(section); }
    int32_t StageCount(zelkMeshSection* section) override
    {
        zelkMaterial* material = MaterialOf(section);
        // Without a material there are no stages, so a loop over the count does nothing.
        return material != nullptr ? material->GetStageCount(ZELK_CURRENT_LEVEL) : 0;
    }
    void SetStageAddressing(zelkMeshSection* section, int32_t stage, int32_t u, int32_t v, int32_t w) override
    {
        zelkMaterial* material = MaterialOf(section);
        // The stage is relative to the first one at the current level, as in ServicesReadItem, so
        // the level has to be set before the addressing for the modes to reach the right stages.
        zelkTextureStage* entry =
            material != nullptr ? material->GetTextureStage(material->GetFirstStage(ZELK_CURRENT_LEVEL) + stage)
                                : nullptr;
        if (entry == nullptr)
            return;
        entry->mSamplerModes[0] = u;
        entry->mSamplerModes[1] = v;
        entry->mSamplerModes[2] = w;
    }
};

} // namespace

// The two adapters are function statics: they are built on the first call and last until the
// program ends, so the stored pointers stay valid. Only mShaderFiles belongs to the given device.
// The rest are class statics shared by all devices, and a second device would also share the file
// adapter and its one open archive.
void ZelkInstallShaderServices(zelkGraphicsDevice& device)
{
    static EngineShaderFiles sFiles;
    static EngineSectionAccess sSections;
    device.mShaderFiles = &sFiles;
    zelkSectionAccess::sInstalled = &sSections;
    zelkShader::sEnabledOmniLights = &ServicesEnabledOmniLights;
    zelkShaderConstants::sReaders.scene = &ServicesReadScene;
    zelkShaderConstants::sReaders.view = &ServicesReadView;
    zelkShaderConstants::sReaders.item = &ServicesReadItem;
}
