// The device's shader library records: vertex and pixel shaders (with a pixel shader's stage
// samplers) and the named shader sets built from them, one set per name and level, each with
// one or more passes. Constructing any of them clears the engine's last error.
#pragma once

#include "engine/device/zelkDeviceStatistics.h"
#include "engine/device/zelkBucketEntry.h"
#include "engine/device/zelkSurfaceData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class GraphicsDriver;
}

constexpr int32_t ZELK_MAX_SAMPLERS = 8;
constexpr int32_t ZELK_MAX_SHADER_PASSES = 8;

// One sampler: as a pixel shader's stage description its addressing (0 wrap, 1 clamp,
// 2 mirror, -1 none), filtering, map type and blend operation; as the device's cache of a
// stage the values last sent, where every setter compares with the cache first and sends
// only a change to the driver it is bound to (none keeps the cache only).
struct zelkSamplerState
{
    zelkSamplerState();

    void Bind(platform::GraphicsDriver* driver, zelkDeviceStatistics* statistics);
    // Binds the texture's video-memory copy, or none, records the stage in the texture and
    // counts a texture binding.
    void SetTexture(zelkSurfaceData* texture);
    // Binds none when a texture is bound.
    void Unbind();
    // 0 none; 1 linear when the device filters between mip levels, else point; other codes
    // do nothing and are not stored.
    void SetMipFilter(int32_t code);
    // 0 wrap, 1 and 3 clamp, 2 mirror; -1 does nothing; other codes are stored unsent.
    void SetAddressU(int32_t code);
    void SetAddressV(int32_t code);
    void SetAddressW(int32_t code);
    void SetBorderColor(uint32_t colour);
    void SetLodBias(float bias);
    // Minification and magnification both linear, or both point.
    void SetFilter(uint8_t linear);
    // The cache as the driver starts: no texture, mip filter 0, wrapping on every axis;
    // nothing is sent.
    void Init(int32_t stage, float lodBias, uint8_t trilinear);

    int32_t mStage = 0;
    int32_t mAddressU = 0;
    int32_t mAddressV = 0;
    int32_t mAddressW = 0;
    uint8_t mLinear = 1;
    // The device filters linearly between mip levels.
    uint8_t mTrilinear = 0;
    uint8_t mCube = 0;
    int32_t mMapType = 1;
    int32_t mBlendOp = 4;
    float mLodBias = 0.0f;
    zelkSurfaceData* mTexture = nullptr;
    int32_t mMipFilter = 0;
    uint32_t mBorderColor = 0;

private:
    void SetAddress(int32_t& cached, uint32_t state, int32_t code);
    void Send(uint32_t state, uint32_t value);

    platform::GraphicsDriver* mDriver = nullptr;
    zelkDeviceStatistics* mStatistics = nullptr;
};

class zelkScene;
class zelkView;
class zelkVertexShader;
struct zelkMeshSection;

// Selectors of zelkShader::VertexShader: the pass's own shader, or its alternates.
enum zelkShaderSelector : int32_t
{
    ZELKSV_BASE = 0,
    ZELKSV_ALTERNATE1 = 1,
    ZELKSV_ALTERNATE2 = 2,
};

// Constant groups a vertex shader asks the device to feed (SHADERCONSTANTS of its definition).
enum zelkVertexConstantGroup : uint32_t
{
    ZELK_VSC_NONE = 0,
    ZELK_VSC_VIEWPROJ = 0x1,
    ZELK_VSC_WORLD = 0x2,
    ZELK_VSC_MATLIGHT = 0x4,
    ZELK_VSC_DEFAULT = 0x7,
    ZELK_VSC_SHADOWPROJECT = 0x8,
    ZELK_VSC_FOG = 0x10,
    ZELK_VSC_OMNILIGHT = 0x20,
    ZELK_VSC_SPOTLIGHT = 0x40,
    ZELK_VSC_BONES = 0x80,
    ZELK_VSC_BUMPMAP = 0x100,
    ZELK_VSC_SHADOWDRAW = 0x200,
    ZELK_VSC_USERDEFINED = 0x1000,
    ZELK_VSC_CONDITIONAL = 0x80000000,
};

// Constant groups of a pixel shader.
enum zelkPixelConstantGroup : uint32_t
{
    ZELK_PSC_NONE = 0,
    ZELK_PSC_LIGHTING = 0x10000,
    ZELK_PSC_CUBEMAPBLEND = 0x20000,
    ZELK_PSC_SHADOWPROJECT = 0x40000,
    ZELK_PSC_SPECPOWER = 0x80000,
};

// A vertex shader's own constant routine (constant groups exactly USERDEFINED); the draw item
// is drawn only when it answers non-zero.
using zelkVertexConstantCallback = int32_t (*)(zelkVertexShader* shader, zelkView* view, zelkMeshSection* item);

class zelkVertexShader
{
public:
    // name and description are cut to 63 characters.
    zelkVertexShader(const char* name, const char* description, int32_t level, uint32_t vertexFormat,
                     uint32_t constantFlags);
    ~zelkVertexShader();
    zelkVertexShader(const zelkVertexShader&) = delete;
    zelkVertexShader& operator=(const zelkVertexShader&) = delete;

    const char* GetName() const { return mName.c_str(); }
    const char* GetDescription() const { return mDescription.c_str(); }
    int32_t GetLevel() const { return mLevel; }
    void SetLevel(int32_t level) { mLevel = level; }
    // Fixed-function vertex format bits, used when there is no compiled shader.
    uint32_t GetVertexFormat() const { return mVertexFormat; }
    uint32_t GetConstantFlags() const { return mConstantFlags; }
    // Stores the flags, and the callback when they are exactly USERDEFINED.
    void SetConstantFlags(uint32_t flags, zelkVertexConstantCallback callback);
    zelkVertexConstantCallback GetCallback() const { return mCallback; }
    // Fills the shader's constant groups for one draw item through the current device's
    // constants; the item is drawn only when the answer is non-zero (1 without a device).
    int32_t ApplyConstants(zelkView* view, zelkMeshSection* item);
    // The alternate of selector 1 or 2 (owned), null when absent.
    zelkVertexShader* GetAlternate(int32_t selector) const;
    void SetAlternate(int32_t selector, zelkVertexShader* alternate);

    // The layout's element table (null: a fixed-function vertex stage), its declaration object
    // (the device's) and vertex size, and the driver's shader (0 none).
    const void* mDeclarationTable = nullptr;
    void* mDeclaration = nullptr;
    int32_t HWVertexSize = 0;
    uint32_t mHandle = 0;

private:
    std::string mName;
    std::string mDescription;
    int32_t mLevel;
    uint32_t mVertexFormat;
    uint32_t mConstantFlags;
    zelkVertexConstantCallback mCallback = nullptr;
    zelkVertexShader* mAlternates[2] = {nullptr, nullptr};
};

class zelkPixelShader
{
public:
    zelkPixelShader(const char* name, const char* description, int32_t level, uint32_t constantFlags);

    const char* GetName() const { return mName.c_str(); }
    const char* GetDescription() const { return mDescription.c_str(); }
    int32_t GetLevel() const { return mLevel; }
    void SetLevel(int32_t level) { mLevel = level; }
    uint32_t GetConstantFlags() const { return mConstantFlags; }
    void SetConstantFlags(uint32_t flags) { mConstantFlags = flags; }
    int32_t GetSamplerCount() const { return static_cast<int32_t>(mSamplers.size()); }
    // Null outside 0 .. sampler count - 1.
    zelkSamplerState* GetSampler(int32_t index);
    // Stages 0 .. count - 1 with the trilinear flag set.
    void CreateSamplers(int32_t count);
    // The cube blend of the item's material for the shader's groups; 1.
    int32_t ApplyConstants(zelkView* view, zelkMeshSection* item);

    // The stage holding the cube map or the second operand of a LERP stage.
    int32_t mCubeStage = 0;
    // The driver's shader (0: a fixed-function stage set-up).
    uint32_t mHandle = 0;

private:
    std::string mName;
    std::string mDescription;
    int32_t mLevel;
    uint32_t mConstantFlags;
    std::vector<zelkSamplerState> mSamplers;
};

class zelkShader
{
public:
    // name (upper-cased) and description are cut to 63 characters; the long description is
    // kept whole when given.
    zelkShader(const char* name, int32_t level, const char* description, const char* longDescription);

    const char* GetName() const { return mName.c_str(); }
    int32_t GetLevel() const { return mLevel; }
    int32_t GetId() const { return mId; }
    bool IsPublic() const { return mPublic; }
    int32_t GetPassCount() const { return static_cast<int32_t>(mVertexShaders.size()); }
    const char* GetDescription() const { return mDescription.c_str(); }
    const char* GetLongDescription() const { return mLongDescription.c_str(); }
    // Null for a pass outside 0 .. 7 or beyond the passes added, and for a selector other
    // than 0, 1 and 2; selectors 1 and 2 give the pass shader's alternate when it has one,
    // else the pass shader itself.
    zelkVertexShader* VertexShader(int32_t selector, int32_t pass) const;
    zelkPixelShader* PixelShader(int32_t pass) const;
    // The passes drawn: the last one alone when the scene has an enabled omni light, else
    // pass 0 alone ([first, end)).
    void GetPassRange(const zelkScene* scene, int32_t* first, int32_t* end) const;
    // Counts a scene's enabled omni lights; installed by the engine (none: no lights).
    static int32_t (*sEnabledOmniLights)(const zelkScene* scene);

    const char* GetDowngrade() const { return mDowngrade.c_str(); }
    const char* GetUpgrade() const { return mUpgrade.c_str(); }
    // Cut to 63 characters.
    void SetDowngrade(const char* name);
    void SetUpgrade(const char* name);

    // The passes are numbered in the order they are added.
    void AddPass(zelkVertexShader* vertexShader, zelkPixelShader* pixelShader);
    void SetId(int32_t id) { mId = id; }
    void SetPublic(bool value) { mPublic = value; }

    // Per bucket: the queues of the materials this set collects in the current view (the
    // material lists), and the index of its entry in the device's array of the bucket (-1
    // none). An index, not a pointer, so it stays good while the array grows.
    std::vector<zelkDrawQueue*> mMaterialLists[ZELK_RENDER_CLASSES];
    int32_t mBucketEntry[ZELK_RENDER_CLASSES] = {-1, -1, -1, -1, -1, -1, -1};

private:
    std::string mName;
    std::string mDescription;
    std::string mLongDescription;
    std::string mDowngrade;
    std::string mUpgrade;
    int32_t mLevel;
    int32_t mId = 0;
    bool mPublic = true;
    // Not owned: the device's shader lists own the shader records.
    std::vector<zelkVertexShader*> mVertexShaders;
    std::vector<zelkPixelShader*> mPixelShaders;
};

// The name a shader look-up uses: upper-cased (at most 63 characters), and a legacy code such
// as "P000" replaced by the name it stands for.
std::string ZelkShaderLookupName(const char* name);
