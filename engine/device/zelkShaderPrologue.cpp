/*
 * Assembles whole GLSL shader texts and packs them into buffers of 32-bit words. Each stage's
 * prologue is built once and kept; ZelkShaderText picks one by the profile's prefix and sets it
 * between the version line and the caller's macros and source. ZelkNewShaderCode copies a text
 * into a zeroed buffer, whose length ZelkShaderCodeWords finds again from the terminating NUL.
 */
#include "engine/device/zelkShaderPrologue.h"

#include "platform/GraphicsDriver.h"

#include <cstring>

using namespace platform;

namespace
{

// zelkClip maps z from 0 .. w to -w .. w: with w = 5, z = 0 gives -5 and z = 5 gives 5.
const char kPrologueCommon[] = R"(
vec4 zelkMulRows(vec4 p, vec4 r0, vec4 r1, vec4 r2, vec4 r3)
{
    return p.x * r0 + p.y * r1 + p.z * r2 + p.w * r3;
}
vec4 zelkClip(vec4 c)
{
    return vec4(c.x, c.y, 2.0 * c.z - c.w, c.w);
}
)";

const char kPrologueVertexRegisters[] = R"(
uniform vec4 vc[256];
uniform ivec4 vi0;
out float zelkFog;
out vec4 zelkDiffuseOut;
out vec4 zelkSpecularOut;
out vec2 zelkTextureOut[4];
#define zelkMul(p, r) zelkMulRows((p), vc[(r)], vc[(r) + 1], vc[(r) + 2], vc[(r) + 3])
float zelkFogFactor(float d)
{
    return clamp(vc[9].y - d * vc[9].x, 0.0, 1.0);
}
)";

// zelkFinish tests alpha before the fog, and the fog mixes rgb alone, so alpha leaves as the
// shader gave it. A compare function outside 1-7 passes every pixel.
const char kProloguePixel[] = R"(
uniform vec4 pc[32];
uniform sampler2D s0, s1, s2, s3, s4, s5, s6, s7;
uniform samplerCube sc0, sc1, sc2, sc3, sc4, sc5, sc6, sc7;
uniform int zelkAlphaTest;
uniform int zelkAlphaFunc;
uniform float zelkAlphaRef;
uniform int zelkFogEnable;
uniform vec3 zelkFogColor;
in float zelkFog;
layout(location = 0) out vec4 zelkColor;
bool zelkAlphaPasses(float alpha)
{
    // Compared in whole steps of 1/255, as the platform compares alpha bytes.
    float a = floor(alpha * 255.0 + 0.5);
    float r = floor(zelkAlphaRef * 255.0 + 0.5);
    switch (zelkAlphaFunc)
    {
    case 1: return false;
    case 2: return a < r;
    case 3: return a == r;
    case 4: return a <= r;
    case 5: return a > r;
    case 6: return a != r;
    case 7: return a >= r;
    default: return true;
    }
}
vec4 zelkFinish(vec4 colour)
{
    if (zelkAlphaTest != 0 && !zelkAlphaPasses(colour.a))
        discard;
    if (zelkFogEnable != 0)
        colour.rgb = mix(zelkFogColor, colour.rgb, clamp(zelkFog, 0.0, 1.0));
    return colour;
}
)";

struct PrologueInput
{
    uint8_t usage;
    uint8_t usageIndex;
    const char* type;
    const char* name;
};

const PrologueInput kPrologueInputs[] = {
    {GDECLUSAGE_POSITION, 0, "vec3", "zelkPosition"},      {GDECLUSAGE_NORMAL, 0, "vec3", "zelkNormal"},
    {GDECLUSAGE_COLOR, 0, "vec4", "zelkColor0"},           {GDECLUSAGE_COLOR, 1, "vec4", "zelkColor1"},
    {GDECLUSAGE_TANGENT, 0, "vec3", "zelkTangent"},        {GDECLUSAGE_BINORMAL, 0, "vec3", "zelkBinormal"},
    {GDECLUSAGE_BLENDWEIGHT, 0, "vec3", "zelkBlendWeight"}, {GDECLUSAGE_BLENDINDICES, 0, "vec4", "zelkBlendIndices"},
    {GDECLUSAGE_TEXCOORD, 0, "vec2", "zelkTexCoord0"},     {GDECLUSAGE_TEXCOORD, 1, "vec2", "zelkTexCoord1"},
    {GDECLUSAGE_TEXCOORD, 2, "vec2", "zelkTexCoord2"},     {GDECLUSAGE_TEXCOORD, 3, "vec2", "zelkTexCoord3"},
    {GDECLUSAGE_TEXCOORD, 4, "vec2", "zelkTexCoord4"},     {GDECLUSAGE_TEXCOORD, 5, "vec2", "zelkTexCoord5"},
    {GDECLUSAGE_TEXCOORD, 6, "vec2", "zelkTexCoord6"},     {GDECLUSAGE_TEXCOORD, 7, "vec2", "zelkTexCoord7"},
};

std::string BuildVertexPrologue()
{
    std::string text = kPrologueCommon;
    for (const PrologueInput& input : kPrologueInputs)
    {
        // The location follows from the usage pair, not from the row's place, so the table's order
        // does not matter.
        text += "layout(location = " + std::to_string(GraphicsAttributeLocation(input.usage, input.usageIndex)) +
                ") in " + input.type + " " + input.name + ";\n";
    }
    return text + kPrologueVertexRegisters;
}

} // namespace

// The first call builds both texts, whichever stage it asks for; later calls return the same
// strings. Any stage but GSHADER_PIXEL gets the vertex text.
const std::string& ZelkShaderPrologue(uint32_t stage)
{
    static const std::string vertex = BuildVertexPrologue();
    static const std::string pixel = std::string(kPrologueCommon) + kProloguePixel;
    return stage == GSHADER_PIXEL ? pixel : vertex;
}

bool ZelkKnownProfile(const char* profile)
{
    static const char* const known[] = {"vs_1_1", "vs_2_0", "ps_1_1", "ps_1_2", "ps_2_0"};
    for (const char* name : known)
    {
        if (profile != nullptr && std::strcmp(profile, name) == 0)
            return true;
    }
    return false;
}

// Looks at the prefix alone: "ps_3_0" counts as pixel although ZelkKnownProfile rejects it, and
// null counts as vertex.
uint32_t ZelkProfileStage(const char* profile)
{
    return profile != nullptr && std::strncmp(profile, "ps_", 3) == 0 ? GSHADER_PIXEL : GSHADER_VERTEX;
}

std::string ZelkShaderText(const char* source, size_t length, const char* profile, const zelkShaderDefine* defines,
                           int32_t defineCount)
{
    const char* profileName = profile != nullptr ? profile : "";
    // GLSL allows only white space and comments before #version, so it must come first.
    std::string text = "#version 330 core\n";
    text += ZelkShaderPrologue(ZelkProfileStage(profileName));
    text += std::string("#define ") + profileName + " 1\n";
    for (int32_t i = 0; defines != nullptr && i < defineCount; ++i)
    {
        text += std::string("#define ") + defines[i].name;
        // Name "A" with value "2" gives "#define A 2"; with a null or empty value, "#define A".
        if (defines[i].value != nullptr && defines[i].value[0] != '\0')
            text += std::string(" ") + defines[i].value;
        text += '\n';
    }
    if (source != nullptr)
        text.append(source, length);
    return text + "\n";
}

void* ZelkNewShaderCode(const std::string& text)
{
    // The extra word leaves room for the NUL at any length: 7 bytes take 2 words with one zero
    // byte left, 8 bytes take 3 with four. The () zeroes them.
    auto* words = new uint32_t[text.size() / 4 + 1]();
    std::memcpy(words, text.data(), text.size());
    return words;
}

void ZelkFreeShaderCode(void* code)
{
    delete[] static_cast<uint32_t*>(code);
}

uint32_t ZelkShaderCodeWords(const void* code)
{
    // Matches the allocated size as long as the text holds no NUL of its own.
    return code != nullptr ? static_cast<uint32_t>(std::strlen(static_cast<const char*>(code)) / 4 + 1) : 0;
}
