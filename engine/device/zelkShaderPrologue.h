// The prologue every shader text is compiled with: the contract between our GLSL shaders and
// the graphics driver. A shader text is "#version 330 core", the prologue of its stage, a macro
// naming its profile ("#define vs_1_1 1" and the like), one "#define" per macro, then the
// source, which defines main().
//
// Both stages:
//   - the engine's clip space has z from 0 to 1 and its matrices hold their rows as stored (a
//     point is a row vector multiplied from the left); zelkMulRows(p, r0, r1, r2, r3) multiplies
//     p by the matrix of those rows and zelkClip(c) turns a clip position into GL's (z -1 .. 1);
//   - zelkFog carries the fog factor (1 no fog .. 0 all fog) from the vertex to the pixel stage.
// Vertex stage:
//   - registers "vc" (vec4[256], c0-c255) and "vi0" (ivec4, integer register i0);
//   - inputs at the locations GraphicsAttributeLocation gives (platform/GraphicsDriver.h):
//     zelkPosition, zelkNormal, zelkColor0 and zelkColor1 (r, g, b, a 0..1 from the packed
//     colours), zelkTangent, zelkBinormal, zelkBlendWeight, zelkBlendIndices, zelkTexCoord0-7;
//   - zelkMul(p, r): p times the matrix in registers r .. r + 3 (c0: the view-projection);
//   - zelkFogFactor(d): the linear fog of c9 at view distance d;
//   - zelkDiffuseOut, zelkSpecularOut and zelkTextureOut[0-3]: what the fixed-function pixel
//     stages read when a shader runs without a pixel shader (level-0 blocks); a vertex shader
//     used that way writes them.
// Pixel stage:
//   - registers "pc" (vec4[32], c0-c31); samplers "s0"-"s7" (2D) and "sc0"-"sc7" (cube) on
//     texture units 0-7 (a shader reads a unit through one of the two);
//   - the output zelkColor (location 0), written through zelkFinish(colour), the epilogue GL 3.3
//     core lacks: the alpha test ("zelkAlphaTest" 1 on, "zelkAlphaFunc" the compare function
//     1-8 of the render states, "zelkAlphaRef" 0..1) and the fog ("zelkFogEnable" 1 on,
//     "zelkFogColor"), uniforms the driver sets from its render states.
#pragma once

#include <cstdint>
#include <string>

// The prologue of a stage (platform::GSHADER_VERTEX or platform::GSHADER_PIXEL).
const std::string& ZelkShaderPrologue(uint32_t stage);

// One of "vs_1_1", "vs_2_0", "ps_1_1", "ps_1_2" and "ps_2_0".
bool ZelkKnownProfile(const char* profile);

// The stage of a profile: pixel for "ps_..." profiles, else vertex.
uint32_t ZelkProfileStage(const char* profile);

// The macro table CompileShader takes: a count, then 32 names and 32 values of 32 bytes.
constexpr int32_t ZELK_SHADER_MACROS = 32;
constexpr int32_t ZELK_SHADER_MACRO_SIZE = 32;
struct zelkShaderMacros
{
    int32_t count = 0;
    char names[ZELK_SHADER_MACROS][ZELK_SHADER_MACRO_SIZE] = {};
    char values[ZELK_SHADER_MACROS][ZELK_SHADER_MACRO_SIZE] = {};
};

// One macro of a shader text.
struct zelkShaderDefine
{
    const char* name;
    const char* value;
};

// The whole text of a shader: version, the stage's prologue, the profile macro, the macros in
// order (an empty value defines the name alone) and the source's length bytes.
std::string ZelkShaderText(const char* source, size_t length, const char* profile, const zelkShaderDefine* defines,
                           int32_t defineCount);

// Shader code: a text in whole 32-bit words, NUL-terminated within them. New code is the
// caller's, freed with ZelkFreeShaderCode.
void* ZelkNewShaderCode(const std::string& text);
void ZelkFreeShaderCode(void* code);
// The words of a code buffer.
uint32_t ZelkShaderCodeWords(const void* code);
