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

private:
    struct Program;
    Program* mPrograms[2];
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
