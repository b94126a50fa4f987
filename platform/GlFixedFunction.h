// The OpenGL driver's programs for fixed-function drawing: the vertex formats of the device
// (pre-transformed screen vertices, and positions with normal, colours and up to four texture
// sets through the world, view and projection transforms), the texture-stage cascade of four
// stages (colour and alpha operations, arguments, TEXTUREFACTOR), alpha test and vertex fog.
#pragma once

#include "platform/GraphicsDriver.h"

#include <cstdint>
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
    GlFixedFunction();
    ~GlFixedFunction();
    GlFixedFunction(const GlFixedFunction&) = delete;
    GlFixedFunction& operator=(const GlFixedFunction&) = delete;

    // Compiles and links both programs; false with the compiler's log in *error.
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
    // and zelkFog. Programs linked with it find and set its uniforms through the two calls below.
    uint32_t ShaderVertexPixelStages() const { return mShaderVertexPixelStages; }
    static void LocatePixelStages(uint32_t program, GlPixelStageUniforms* uniforms);
    // Sets the pixel-stage uniforms of the current program.
    void ApplyPixelStages(const GlPixelStageUniforms& uniforms, uint32_t boundTextures) const;

private:
    struct Program;
    Program* mPrograms[2];
    uint32_t mShaderVertexPixelStages = 0;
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
