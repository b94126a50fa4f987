// A material: how a mesh section is drawn. Four colours, blend factors, a specular power and,
// for each of the three shader levels, a run of texture stages with that level's shader
// settings; the colours lit by the scene's light; and two values of the game's own (value 0
// holds the special effects' terrain of the material).
#pragma once

#include "engine/device/zelkBucketEntry.h"
#include "engine/graphics/zelkTextureStage.h"

#include <cstdint>
#include <memory>

class zelkLight;
class zelkReflectionMapper;
class zelkScene;
struct zelkMeshSection;
struct zelkTexture;

enum zelkMaterialFlag : uint32_t
{
    ZELK_MATERIAL_REGISTERED = 0x1,
    ZELK_MATERIAL_TEXTURES_PENDING = 0x2,
    ZELK_MATERIAL_BLENDED = 0x20,
    ZELK_MATERIAL_UNIQUE = 0x200,
    ZELK_MATERIAL_SHADOW_MAP = 0x2000,
    ZELK_MATERIAL_REFLECTION = 0x4000,
    // Scale a colour by the light's second intensity.
    ZELK_MATERIAL_SCALE_AMBIENT = 0x200000,
    ZELK_MATERIAL_SCALE_DIFFUSE = 0x1000000,
    ZELK_MATERIAL_SCALE_SPECULAR = 0x8000000,
    ZELK_MATERIAL_SCALE_EMISSIVE = 0x40000000,
};

constexpr uint32_t ZELK_MATERIAL_NEW_FLAGS = 0x48900002;
constexpr int32_t ZELK_MATERIAL_NAME_SIZE = 64;
constexpr int32_t ZELK_MATERIAL_SUFFIX_SIZE = 4;
constexpr int32_t ZELK_MATERIAL_MAX_STAGES = 16;
constexpr int32_t ZELK_SHADER_LEVELS = 3;
// The level argument that means the material's current shader level.
constexpr int32_t ZELK_CURRENT_LEVEL = 99;
constexpr int32_t ZELK_SHADER_SETTINGS = 8;
constexpr int32_t ZELK_SHADER_SETTING_SIZE = 24;
constexpr int32_t ZELK_MATERIAL_BLOCK_SIZE = 32;

// Colour selectors.
enum zelkMaterialColorKind : int32_t
{
    ZELK_COLOR_AMBIENT = 1,
    ZELK_COLOR_DIFFUSE = 2,
    ZELK_COLOR_SPECULAR = 3,
    ZELK_COLOR_EMISSIVE = 4,
};

// Direct3D blend factor codes.
enum zelkBlend : int32_t
{
    ZELK_BLEND_ZERO = 1,
    ZELK_BLEND_ONE = 2,
    ZELK_BLEND_SRCALPHA = 5,
    ZELK_BLEND_INVSRCALPHA = 6,
};

struct zelkMaterialColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    float alphaScale = 1.0f;

    // Red, green and blue by index 0, 1, 2.
    float Channel(int32_t i) const { return i == 0 ? r : (i == 1 ? g : b); }
};

// One shader level's run of stages and its shader settings, handed to the device unchanged.
struct zelkMaterialLevel
{
    int32_t firstStage = 0;
    int32_t stageCount = 0;
    char shaderName[ZELK_MATERIAL_NAME_SIZE] = {};
    uint8_t settings[ZELK_SHADER_SETTINGS][ZELK_SHADER_SETTING_SIZE] = {};
    int32_t levelShader = 0;
};

class zelkMaterial
{
public:
    static constexpr int32_t kUserValues = 2;

    zelkMaterial();
    // The name is upper-cased and cut to 63 characters.
    explicit zelkMaterial(const char* name);
    // Releases the stages.
    ~zelkMaterial();
    zelkMaterial(const zelkMaterial&) = delete;
    zelkMaterial& operator=(const zelkMaterial&) = delete;

    const char* GetName() const { return mName; }
    void SetName(const char* name);
    // The user values are the game's, not the material's drawing state, so they may be set
    // through the const pointers the meshes hand out. Selectors other than 0 and 1 do nothing.
    void SetUserValue(int32_t selector, void* value) const;
    void* GetUserValue(int32_t selector) const;

    // Stages: all levels' stages in one array of at most 16.
    int32_t AllocateStages(int32_t count);
    int32_t GetTotalStageCount() const { return mStageCount; }
    // By absolute index, 0 .. total - 1; null otherwise.
    zelkTextureStage* GetTextureStage(int32_t index) const;
    // Every stage releases its video, texture and sequence and leaves the library's animated
    // stages; then the stages go.
    void ReleaseStages();
    // Copies every field; the stages are copied one by one, each copy holding its texture and
    // video too. The reflection source is not copied.
    void CopyFrom(const zelkMaterial& other);

    // For a registered material whose textures are pending: every stage of the current level
    // loads its texture (the first failure gives -1 and keeps the textures pending). The
    // "STLITA" and "PTLITA" materials then blend by source alpha. 0.
    // raiseErrors: a texture that fails to load is also reported (ZelkReportLastError).
    int32_t LoadTextures(bool raiseErrors = true);
    // Every stage releases its texture, keeping its sequence; the textures are pending again.
    // -2 when they are pending already, else 0.
    int32_t UnloadTextures();
    // The stage at index of the current level takes the texture of newName (at most 63
    // characters, else -1 and nothing changes). A failed load keeps the old name and texture
    // (-1); else the old texture loses the stage's hold. 0.
    int32_t ReplaceStageTexture(int32_t index, const char* newName);
    // The frame the device draws for the stage at index of the current level on section: a
    // sequence's frame at the section's cursor (the first while the section is frozen), a
    // video's texture with its due frame decoded, or the stage's texture; null past the
    // stages.
    zelkTexture* GetStageTexture(const zelkMeshSection* section, int32_t index) const;

    // Levels 1 .. 3, or ZELK_CURRENT_LEVEL; other levels give 0 (null) and change nothing.
    int32_t GetFirstStage(int32_t level) const;
    void SetFirstStage(int32_t level, int32_t first);
    int32_t GetStageCount(int32_t level) const;
    void SetStageCount(int32_t level, int32_t count);
    const char* GetShaderName(int32_t level) const;
    // Level 0 is the current level.
    int32_t GetLevelShader(int32_t level) const;
    // Stores the value for the level and every higher one.
    void SetLevelShader(int32_t value, int32_t level);
    zelkMaterialLevel* GetLevel(int32_t level);
    const zelkMaterialLevel* GetLevel(int32_t level) const;

    // Colours by selector (ZELK_COLOR_*); other selectors do nothing.
    void SetColor(int32_t selector, uint32_t argb);
    // Sets the alpha to byte / 255.
    void SetColorComponent(int32_t selector, uint8_t alpha);
    void SetAlphaScale(int32_t selector, float scale);
    void GetAlpha(int32_t selector, float* alpha) const;
    void GetColor(int32_t selector, float* r, float* g, float* b) const;
    void GetColorARGB(int32_t selector, uint32_t* argb) const;
    const zelkMaterialColor* GetColorRecord(int32_t selector) const;
    zelkMaterialColor* GetColorRecord(int32_t selector);

    // Anything but ONE / ZERO marks the material blended.
    void SetBlend(int32_t src, int32_t dst);
    // Also turns the first stage of type 11 into type 13.
    void SetReflectionSource(zelkReflectionMapper* mapper);
    // The lit colours from the scene's ambient colour and the light (either may be null).
    void ApplyLight(const zelkScene* scene, const zelkLight* light);

    uint32_t mFlags = ZELK_MATERIAL_NEW_FLAGS;
    // Per render class, the sections queued with this material for the view being drawn
    // (render state, not the material's own: sections hand out their materials const). A
    // section moved to another class than its material's keeps its own class's queue.
    mutable zelkDrawQueue mDrawQueues[ZELK_RENDER_CLASSES];
    char mName[ZELK_MATERIAL_NAME_SIZE] = {};
    char mSuffix[ZELK_MATERIAL_SUFFIX_SIZE + 1] = {};
    zelkMaterialColor mDiffuse{1.0f, 1.0f, 1.0f};
    zelkMaterialColor mAmbient{1.0f, 1.0f, 1.0f};
    zelkMaterialColor mSpecular;
    zelkMaterialColor mEmissive;
    float mLitAmbient[4] = {};
    float mLitDiffuse[4] = {};
    float mLitSpecular[3] = {};
    float mLitPower = 0.0f;
    int32_t mSrcBlend = ZELK_BLEND_ONE;
    int32_t mDstBlend = ZELK_BLEND_ZERO;
    float mSpecularPower = 1.0f;
    int32_t mShaderLevel = 1;
    zelkMaterialLevel mLevels[ZELK_SHADER_LEVELS];
    uint8_t mBlock[ZELK_MATERIAL_BLOCK_SIZE] = {};
    zelkReflectionMapper* mReflectionSource = nullptr;

private:
    int32_t mStageCount = 0;
    std::unique_ptr<zelkTextureStage[]> mStages;
    mutable void* mUser[kUserValues] = {};
};
