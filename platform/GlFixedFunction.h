// The OpenGL driver's programs for fixed-function drawing: the vertex formats of the device
// (pre-transformed screen vertices, and positions with normal, colours and up to four texture
// sets through the world, view and projection transforms), the texture-stage cascade of four
// stages (colour and alpha operations, arguments, TEXTUREFACTOR), alpha test and vertex fog.
#pragma once

#include "platform/GraphicsDriver.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace platform
{

// Where one fixed-function vertex format keeps its parts, in bytes; -1 for a part it lacks.
struct GlVertexLayout
{
    int32_t position = -1;
    int32_t positionFloats = 0;
    bool pretransformed = false;
    int32_t normal = -1;
    int32_t diffuse = -1;
    int32_t specular = -1;
    int32_t textureSets = 0;
    int32_t texture[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t size = 0;
};

// The layout of a vertex format; position -1 for one the driver cannot draw.
GlVertexLayout GlLayoutOfVertexFormat(uint32_t vertexFormat);

// The attribute locations the programs read.
enum GlAttribute : uint32_t
{
    GL_ATTRIBUTE_POSITION = 0,
    GL_ATTRIBUTE_NORMAL = 1,
    GL_ATTRIBUTE_DIFFUSE = 2,
    GL_ATTRIBUTE_SPECULAR = 3,
    GL_ATTRIBUTE_TEXTURE0 = 4,
};

constexpr int32_t GL_FIXED_FUNCTION_STAGES = 4;

// Where a program keeps the uniforms of the fixed-function pixel stages.
struct GlPixelStageUniforms
{
    int32_t colourOp = -1, alphaOp = -1, texCoord = -1, bound = -1, sampler = -1;
    int32_t textureFactor = -1, alphaTest = -1, alphaFunc = -1, alphaRef = -1;
    int32_t fogMode = -1, fogColour = -1, fog = -1;
};

class GlFixedFunction
{
public:
    // A cascade as the programs made for it know it: the vertex kind (0 transformed, 1
    // pre-transformed, 2 an engine vertex shader's), the fog mode + 1, the alpha function + 1
    // (0: no test), then per stage up to the first disabled one the six operations and
    // arguments, the texture set and whether a texture is bound.
    static constexpr int32_t kStagesKeyHeader = 3;
    static constexpr int32_t kStagesKeyStride = 8;
    using StagesKey = std::array<uint8_t, kStagesKeyHeader + kStagesKeyStride * GL_FIXED_FUNCTION_STAGES>;

    GlFixedFunction();
    ~GlFixedFunction();
    GlFixedFunction(const GlFixedFunction&) = delete;
    GlFixedFunction& operator=(const GlFixedFunction&) = delete;

    // Compiles the vertex programs and links the generic programs, whose stages are read from
    // uniforms; false with the compiler's log in *error. Each cascade in use gets a program of
    // its own on its first draw, with its stages written in: a software renderer runs every
    // branch of a choice read from a uniform for every pixel, and a flat page cost a menu
    // frame some 50 ms of CPU so.
    bool Init(std::string* error);
    // Forgets the programs without deleting them: their context is gone.
    void Abandon();

    void SetStageState(uint32_t stage, uint32_t type, uint32_t value);
    void SetTransform(uint32_t state, const float* matrix);
    // The render states the programs read (texture factor, alpha test, fog); others are
    // ignored.
    void SetRenderState(uint32_t state, uint32_t value);
    // Makes the format's program current with every value it reads; stage i samples texture
    // unit i when bit i of boundTextures is set, else reads white.
    void Use(const GlVertexLayout& layout, const GraphicsViewport& viewport, uint32_t boundTextures);

    // The pixel stages for an engine vertex shader (one without a pixel shader): a compiled
    // fragment shader reading the prologue's zelkDiffuseOut, zelkSpecularOut, zelkTextureOut[4]
    // and zelkFog, for the cascade in force (CurrentStages of kind 2), made on its first use;
    // the generic one, whose stages are uniforms, when it does not build. Programs linked with
    // it find and set its uniforms through the two calls below.
    uint32_t ShaderVertexPixelStages(const StagesKey& stages);
    // The cascade in force for a vertex kind, with the texture units bound.
    StagesKey CurrentStages(int32_t kind, uint32_t boundTextures) const;
    static void LocatePixelStages(uint32_t program, GlPixelStageUniforms* uniforms);
    // Sets the pixel-stage uniforms of the current program.
    void ApplyPixelStages(const GlPixelStageUniforms& uniforms, uint32_t boundTextures) const;

private:
    struct Program;
    Program* LinkProgram(int32_t kind, const std::string& pixelHeader, std::string* error);
    static std::string StagesHeader(const StagesKey& key);
    // The fog mode the pixel stages apply: 0 none, -1 an engine vertex shader's factor, else
    // the vertex fog mode.
    int32_t FogModeValue() const;

    uint32_t mVertexShaders[2] = {};
    Program* mGeneric[2];
    // Null for a cascade whose own program did not build.
    std::map<StagesKey, Program*> mSpecialised;
    uint32_t mShaderVertexPixelStages = 0;
    // 0 for a cascade whose own pixel stages did not build.
    std::map<StagesKey, uint32_t> mShaderVertexSpecialised;
    uint32_t mStages[GL_FIXED_FUNCTION_STAGES][6] = {};
    uint32_t mTexCoordIndex[GL_FIXED_FUNCTION_STAGES] = {};
    float mWorld[16];
    float mView[16];
    float mProjection[16];
    uint32_t mTextureFactor = 0xFFFFFFFF;
    uint32_t mAlphaTest = 0;
    uint32_t mAlphaFunc = GCMP_ALWAYS;
    uint32_t mAlphaRef = 0;
    uint32_t mFogEnable = 0;
    uint32_t mFogMode = GFOG_NONE;
    uint32_t mFogColour = 0;
    float mFogStart = 0.0f;
    float mFogEnd = 1.0f;
    float mFogDensity = 1.0f;
};

} // namespace platform
