/*
 * Keeps a material's drawing state and derives its lit colours. The shader levels share one array
 * of texture stages, each level naming its part by first index and count, and level access goes
 * through GetLevel, which turns an unknown level into null. Colours work the same way through
 * GetColorRecord. ApplyLight combines the colours with scene and light into separate lit values,
 * so it must be called again after a colour, a scale flag or the light changes.
 */
#include "engine/graphics/zelkMaterial.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cctype>
#include <cstring>

zelkMaterial::zelkMaterial()
{
    ZelkClearLastError(this);
}

zelkMaterial::zelkMaterial(const char* name) : zelkMaterial()
{
    SetName(name);
}

zelkMaterial::~zelkMaterial()
{
    ReleaseStages();
}

void zelkMaterial::SetName(const char* name)
{
    ZelkCopyName(mName, name, ZELK_MATERIAL_NAME_SIZE - 1);
    // Runs over the whole array, not just the text; zero bytes stay zero.
    for (char& c : mName)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void zelkMaterial::SetUserValue(int32_t selector, void* value) const
{
    if (selector >= 0 && selector < kUserValues)
        mUser[selector] = value;
}

void* zelkMaterial::GetUserValue(int32_t selector) const
{
    return selector >= 0 && selector < kUserValues ? mUser[selector] : nullptr;
}

// Stages cannot be resized in place: while some exist, a further positive count fails with -1, and
// ReleaseStages has to come first. A negative count is refused with the same message as one above
// 16.
int32_t zelkMaterial::AllocateStages(int32_t count)
{
    if (count > 0 && mStageCount > 0)
    {
        ZelkSetLastError(this, -1, "Number of textures stages already set for material %s", mName);
        return -1;
    }
    if (count > ZELK_MATERIAL_MAX_STAGES || count < 0)
    {
        ZelkSetLastError(this, -1, "Too many textures stages specified for material %s", mName);
        return -1;
    }
    mStages.reset(count > 0 ? new zelkTextureStage[static_cast<size_t>(count)] : nullptr);
    mStageCount = count;
    return 0;
}

zelkTextureStage* zelkMaterial::GetTextureStage(int32_t index) const
{
    if (index < 0 || index >= mStageCount)
        return nullptr;
    return &mStages[static_cast<size_t>(index)];
}

void zelkMaterial::ReleaseStages()
{
    for (int32_t i = 0; i < mStageCount; ++i)
    {
        zelkTextureStage& stage = mStages[static_cast<size_t>(i)];
        // The library is given the stage's address, so the stage must leave its list before the
        // array is freed below.
        gMaterialLibrary.RemoveAnimatedStage(&stage);
        stage.ReleaseTexture(false);
    }
    mStages.reset();
    mStageCount = 0;
}

zelkMaterialLevel* zelkMaterial::GetLevel(int32_t level)
{
    // Replaced before the range check, so a current level outside 1 to 3 gives null too. Level 1
    // is element 0 of mLevels.
    if (level == ZELK_CURRENT_LEVEL)
        level = mShaderLevel;
    if (level < 1 || level > ZELK_SHADER_LEVELS)
        return nullptr;
    return &mLevels[level - 1];
}

const zelkMaterialLevel* zelkMaterial::GetLevel(int32_t level) const
{
    return const_cast<zelkMaterial*>(this)->GetLevel(level);
}

int32_t zelkMaterial::GetFirstStage(int32_t level) const
{
    const zelkMaterialLevel* entry = GetLevel(level);
    return entry != nullptr ? entry->firstStage : 0;
}

void zelkMaterial::SetFirstStage(int32_t level, int32_t first)
{
    // The index is absolute in the shared array: a level with first stage 3 and two stages uses 3
    // and 4. It is stored as given, without a comparison with the allocated count.
    if (zelkMaterialLevel* entry = GetLevel(level))
        entry->firstStage = first;
}

int32_t zelkMaterial::GetStageCount(int32_t level) const
{
    const zelkMaterialLevel* entry = GetLevel(level);
    return entry != nullptr ? entry->stageCount : 0;
}

void zelkMaterial::SetStageCount(int32_t level, int32_t count)
{
    if (zelkMaterialLevel* entry = GetLevel(level))
        entry->stageCount = count;
}

const char* zelkMaterial::GetShaderName(int32_t level) const
{
    const zelkMaterialLevel* entry = GetLevel(level);
    return entry != nullptr ? entry->shaderName : nullptr;
}

int32_t zelkMaterial::GetLevelShader(int32_t level) const
{
    const zelkMaterialLevel* entry = GetLevel(level == 0 ? ZELK_CURRENT_LEVEL : level);
    return entry != nullptr ? entry->levelShader : 0;
}

void zelkMaterial::SetLevelShader(int32_t value, int32_t level)
{
    if (level == ZELK_CURRENT_LEVEL || level == 0)
        level = mShaderLevel;
    if (level < 1 || level > ZELK_SHADER_LEVELS)
        return;
    // Level 2 sets levels 2 and 3 and leaves 1 alone. To give levels different values, set the
    // lowest first, since a later call for a lower level overwrites the higher ones.
    for (int32_t i = level; i <= ZELK_SHADER_LEVELS; ++i)
        mLevels[i - 1].levelShader = value;
}

// Returns the live record, so writing through it changes the material; null for an unknown
// selector is what makes the colour setters and getters do nothing.
zelkMaterialColor* zelkMaterial::GetColorRecord(int32_t selector)
{
    switch (selector)
    {
    case ZELK_COLOR_AMBIENT:
        return &mAmbient;
    case ZELK_COLOR_DIFFUSE:
        return &mDiffuse;
    case ZELK_COLOR_SPECULAR:
        return &mSpecular;
    case ZELK_COLOR_EMISSIVE:
        return &mEmissive;
    default:
        return nullptr;
    }
}

const zelkMaterialColor* zelkMaterial::GetColorRecord(int32_t selector) const
{
    return const_cast<zelkMaterial*>(this)->GetColorRecord(selector);
}

// The top byte of argb is ignored and the alpha stays as it was; SetColorComponent sets that. For
// example, 0xFF804000 gives red 128 / 255, about 0.502, green 64 / 255, about 0.251, and blue 0.
void zelkMaterial::SetColor(int32_t selector, uint32_t argb)
{
    if (zelkMaterialColor* colour = GetColorRecord(selector))
    {
        constexpr float kByte = 1.0f / 255.0f;
        colour->r = static_cast<float>((argb >> 16) & 0xFF) * kByte;
        colour->g = static_cast<float>((argb >> 8) & 0xFF) * kByte;
        colour->b = static_cast<float>(argb & 0xFF) * kByte;
    }
}

void zelkMaterial::SetColorComponent(int32_t selector, uint8_t alpha)
{
    if (zelkMaterialColor* colour = GetColorRecord(selector))
        colour->a = static_cast<float>(alpha) * (1.0f / 255.0f);
}

// The scale is stored beside the alpha and multiplied in on reading, so setting it back to 1
// restores the full alpha.
void zelkMaterial::SetAlphaScale(int32_t selector, float scale)
{
    DIALOG_ASSERT_TEXT(scale >= 0.0f && scale <= 1.0f, "Scale must be in the range [0,1]");
    if (zelkMaterialColor* colour = GetColorRecord(selector))
        colour->alphaScale = scale;
}

void zelkMaterial::GetAlpha(int32_t selector, float* alpha) const
{
    DIALOG_ASSERT_TEXT(alpha != nullptr, "pAlpha null");
    const zelkMaterialColor* colour = GetColorRecord(selector);
    // An alpha byte of 128 with a scale of 0.5 reads as about 0.251. For an unknown selector the
    // caller's variable is left untouched.
    if (alpha != nullptr && colour != nullptr)
        *alpha = colour->a * colour->alphaScale;
}

// Each output may be null when that channel is not wanted; an unknown selector writes none of
// them.
void zelkMaterial::GetColor(int32_t selector, float* r, float* g, float* b) const
{
    const zelkMaterialColor* colour = GetColorRecord(selector);
    if (colour == nullptr)
        return;
    if (r != nullptr)
        *r = colour->r;
    if (g != nullptr)
        *g = colour->g;
    if (b != nullptr)
        *b = colour->b;
}

namespace
{

// A colour channel of 0 .. 1 as a byte; values outside are held at the ends.
uint32_t MaterialChannelByte(float value)
{
    const float scaled = value * 255.0f;
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.
    if (!(scaled > 0.0f))
        return 0;
    // The upper end is tested before the cast, because converting a float too large for the
    // integer is undefined. Fractions are dropped: 0.5 gives 127.5 and so 127.
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

} // namespace

void zelkMaterial::GetColorARGB(int32_t selector, uint32_t* argb) const
{
    const zelkMaterialColor* colour = GetColorRecord(selector);
    if (argb == nullptr || colour == nullptr)
        return;
    *argb = MaterialChannelByte(colour->a * colour->alphaScale) << 24 | MaterialChannelByte(colour->r) << 16 |
            MaterialChannelByte(colour->g) << 8 | MaterialChannelByte(colour->b);
}

void zelkMaterial::SetBlend(int32_t src, int32_t dst)
{
    mSrcBlend = src;
    mDstBlend = dst;
    // The flag is only added here; a later call with ONE and ZERO changes the factors but leaves
    // it set.
    if (src != ZELK_BLEND_ONE || dst != ZELK_BLEND_ZERO)
        mFlags |= ZELK_MATERIAL_BLENDED;
}

void zelkMaterial::SetReflectionSource(zelkReflectionMapper* mapper)
{
    mReflectionSource = mapper;
    // Works on the stages present now, so they must be allocated and typed beforehand. The changed
    // stage no longer matches, so a second call would turn the next reflecting stage. A null
    // mapper converts a stage as well.
    for (int32_t i = 0; i < mStageCount; ++i)
    {
        if (mStages[static_cast<size_t>(i)].mStageType == ZELK_STAGE_TYPE_REFLECT)
        {
            mStages[static_cast<size_t>(i)].mStageType = ZELK_STAGE_TYPE_REFLECT_SOURCE;
            break;
        }
    }
}

void zelkMaterial::ApplyLight(const zelkScene* scene, const zelkLight* light)
{
    const float i1 = light != nullptr ? light->GetIntensity(1) : 1.0f;
    const float i2 = light != nullptr ? light->GetIntensity(2) : 1.0f;
    // The scene's ambient colour takes precedence over the light's colour set 1; with neither,
    // white and intensities of 1 leave the material's colours unscaled.
    Vector3 sceneAmbient{1.0f, 1.0f, 1.0f};
    if (scene != nullptr)
        sceneAmbient = scene->GetAmbient();
    else if (light != nullptr)
        sceneAmbient = light->GetColorSet(1);
    const Vector3 lightColour = light != nullptr ? light->GetColorSet(2) : Vector3{1.0f, 1.0f, 1.0f};
    const float s[3] = {sceneAmbient.x, sceneAmbient.y, sceneAmbient.z};
    const float c2[3] = {lightColour.x, lightColour.y, lightColour.z};
    // Gives the second intensity for colours whose flag is set and 1 otherwise.
    // ZELK_MATERIAL_NEW_FLAGS holds the specular and emissive flags, but not the ambient and
    // diffuse ones.
    auto scaled = [this, i2](uint32_t flag) { return (mFlags & flag) != 0 ? i2 : 1.0f; };
    for (int32_t i = 0; i < 3; ++i)
    {
        const float a = mAmbient.Channel(i) * scaled(ZELK_MATERIAL_SCALE_AMBIENT);
        const float e = mEmissive.Channel(i) * scaled(ZELK_MATERIAL_SCALE_EMISSIVE);
        // Emissive is added after the ambient product, so it does not depend on the scene's
        // ambient colour. Ambient 0.8 under scene 0.5 at intensity 1 plus emissive 0.7 makes 1.1
        // and is held at 1.
        mLitAmbient[i] = std::min(1.0f, a * s[i] * i1 + e);
        // The second intensity applies here even without the flag, and nothing holds the diffuse
        // or specular result at 1, so bright lights can exceed it.
        mLitDiffuse[i] = mDiffuse.Channel(i) * scaled(ZELK_MATERIAL_SCALE_DIFFUSE) * c2[i] * i2;
        mLitSpecular[i] = mSpecular.Channel(i) * scaled(ZELK_MATERIAL_SCALE_SPECULAR) * c2[i];
    }
    // The scaled diffuse alpha travels in the ambient's fourth value and the diffuse's is 0, so
    // adding the two keeps that alpha unchanged.
    mLitAmbient[3] = mDiffuse.a * mDiffuse.alphaScale;
    mLitDiffuse[3] = 0.0f;
    mLitPower = mSpecularPower;
}
